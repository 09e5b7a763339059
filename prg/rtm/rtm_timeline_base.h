// Rtm::RtmTimelineBase: the base of every track of a cutscene event. The
// event player owns its timelines in one list and drives them through
// these operations: Prepare before a step (IsReady, with OnStart once at
// the beginning of every period in which the timeline is not ready),
// Update for the step window (frame, step), QueueDraw once a frame, Reset
// before a development seek, Release to drop what was loaded.
//
// Frames are floats at 30 per second; a key at frame f belongs to the
// window (frame, step) when frame + 0.1 <= f < frame + step + 0.1.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace qmgl {
class IMemoryAllocator;
}

namespace Rtm {

// How far past the update's frame a key's window starts (and ends).
constexpr float kRtmWindowSlack = 0.1f;

// Whether a key at `at` falls into the window (frame, step).
inline bool IsInRtmWindow(float at, float frame, float step)
{
    return frame + kRtmWindowSlack <= at && at < frame + step + kRtmWindowSlack;
}

class RtmTimelineBase {
public:
    explicit RtmTimelineBase(qmgl::IMemoryAllocator* allocator) : m_allocator(allocator) {}
    virtual ~RtmTimelineBase() = default;
    RtmTimelineBase(const RtmTimelineBase&) = delete;
    RtmTimelineBase& operator=(const RtmTimelineBase&) = delete;

    virtual void Release() = 0;
    virtual void Reset() {}
    virtual void Update(float frame, float step) = 0;
    // `frameRecord`: the update-side frame record.
    virtual void QueueDraw(void* /*frameRecord*/) {}
    // True when IsReady answers non-zero; otherwise OnStart runs, once per
    // not-ready period.
    bool Prepare(float frame, float step);
    virtual int32_t IsReady(float frame, float step) = 0;
    virtual void OnStart(float frame, float step) = 0;

    qmgl::IMemoryAllocator* GetAllocator() const { return m_allocator; }
    bool IsPreparing() const { return m_preparing != 0; }

protected:
    // Release of a timeline ends any not-ready period.
    void ClearPreparing() { m_preparing = 0; }

private:
    qmgl::IMemoryAllocator* m_allocator;
    int32_t m_preparing = 0;
};

}  // namespace Rtm
