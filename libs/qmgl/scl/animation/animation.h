// An animation instance: the playback position of one animation resource.
// Each update the layout calls Apply (write the current frame into the
// panes; the instance kinds implement it) and then Advance, which moves the
// frame by the step and decides whether the instance loops, holds on the
// boundary for one call or stops.
//
// Frames are floats in the resource's frame numbers; the played range is
// [first, last] within the resource's full range.
//
// Thread rules: the layout's thread; plain counts.
#pragma once
#include <cstdint>

#include "qmgl/core/resource.h"
#include "qmgl/scl/container/layout_arena.h"

namespace qmgl::scl {

class CAllocatorHolder;
class CAnimationData;

class CAnimation : public CResource {
public:
    // State bits.
    static constexpr uint32_t kPlayOnce = 0x1;
    static constexpr uint32_t kPlayLoop = 0x2;
    static constexpr uint32_t kTimeScaled = 0x4;   // step = elapsed / (1/60 s) x rate
    static constexpr uint32_t kFrameChanged = 0x8;
    static constexpr uint32_t kEndReached = 0x10;  // cleared on entry to every Advance
    static constexpr uint32_t kFrameSetFree = 0x20;  // SetFrame without hold
    static constexpr uint32_t kEndReachedHeld = 0x40;  // as 0x10; SetFrame leaves it

    // Counts on the holder and the resource; the frame starts on `first`.
    // `owner` (may be null) is where Destroy returns the memory, with `ownerMode`.
    CAnimation(const LayoutArena* owner, int32_t ownerMode, CAllocatorHolder* holder, int32_t id,
               CAnimationData* resource, float first, float last);
    ~CAnimation() override;

    void Destroy() override;
    // Writes the current frame into the instance's panes.
    virtual void Apply() = 0;
    // Drops holder and resource (when owned) and zeroes the state; id -1.
    virtual void Reset();

    // Ignored while playing. Mode 0 once, 1 looped, others leave the
    // instance stopped. A negative step plays backwards; rewind puts the
    // frame on the end it starts from.
    void Play(int32_t mode, float step, bool rewind);
    void Stop();
    void SetFrame(float frame, bool hold);
    void SetFirstFrame(float frame);
    void SetLastFrame(float frame);
    void ResetRange();
    void Advance(float elapsedSeconds);
    void SetTimeScaled(bool on);
    // Back on the first frame of the range with every state bit clear
    // (stopped, no marks); the kind bits stay.
    void Rewind();

    bool IsPlaying() const { return (m_flags & (kPlayOnce | kPlayLoop)) != 0; }
    uint32_t GetFlags() const { return m_flags; }
    float GetFrame() const { return m_frame; }
    float GetStep() const { return m_step; }
    float GetRate() const { return m_rate; }
    float GetFirstFrame() const { return m_firstFrame; }
    float GetLastFrame() const { return m_lastFrame; }
    int32_t GetId() const { return m_id; }
    CAnimationData* GetResource() const { return m_resource; }

protected:
    // Bits 0x80 and above belong to the instance kinds: replaces them all.
    void SetKindBits(uint32_t bits) { m_flags = (m_flags & kBaseBits) | (bits & ~kBaseBits); }
    void ClearFlags(uint32_t mask) { m_flags &= ~mask; }

private:
    static constexpr uint32_t kBaseBits = 0x7F;

    int32_t m_id = -1;
    LayoutArena m_owner;  // uncounted copy
    bool m_hasOwner = false;
    int32_t m_ownerMode = 0;
    CAllocatorHolder* m_holder = nullptr;  // counted
    uint32_t m_flags = 0;
    float m_frame = 0.0f;
    float m_step = 0.0f;
    float m_firstFrame = 0.0f;
    float m_lastFrame = 0.0f;
    float m_rate = 1.0f;
    CAnimationData* m_resource = nullptr;  // counted
};

}  // namespace qmgl::scl
