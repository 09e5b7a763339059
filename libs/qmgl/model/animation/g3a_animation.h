// A loaded G3A animation: tracks of block-coded channels (g3a_blocks.h),
// one joint per track, sampled at 60 frames a second into joint records in
// buffer layout. Parts a track type lacks come from the joint's bind record.
//
// File: "_A3G", version "0100", a 56-byte header (track type at 8, total
// size at 12, a time scale at 16 and frame limit at 20, the id mode at 28,
// track count n at 32, blocks per channel k at 36, block length N at 40),
// then n tracks {joint id, b channel start offsets, b x k descriptors
// {base, coefficient count, -, quality}} and the coefficient area.
//
// The loader refuses a coefficient area that the tracks overrun, N or k of
// 0 (with tracks), N above 65,536, more than N coefficients in a block, a
// non-finite quality, and any block whose bytes leave the coefficient area,
// so decoding stays inside the allocation; the block index is clamped to
// k - 1 and the frame to N - 1. Read-only after loading.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "qmgl/core/resource.h"
#include "qmgl/model/pose/joint_record.h"

namespace qmgl {

class CInputStream;
class IMemoryAllocator;
struct S_G1M_SKELETON;

constexpr uint64_t kG3AHeaderBytes = 56;
constexpr int32_t kG3AMaxBlockLength = 65536;
constexpr uint64_t kG3AMaxFileBytes = uint64_t{256} << 20;

#pragma pack(push, 1)
struct S_G3A_DESCRIPTOR {
    float base;
    uint16_t count;
    uint16_t unused;
    float quality;
};
#pragma pack(pop)
static_assert(sizeof(S_G3A_DESCRIPTOR) == 12);

// The decoded parts of one track at one time.
struct S_G3A_TRACK_SAMPLE {
    Math::Vector4 scale;
    Math::Quaternion rotation;
    Math::Vector4 translation;
};

struct G3ATrack {
    int32_t jointId;
    uint32_t* offsets;  // b x k block starts in the coefficient area
    const S_G3A_DESCRIPTOR* descriptors;
    int32_t blockLength;  // N
    int32_t blockCount;   // k
    int32_t channelCount;  // b
    int32_t type;

    // Frame `frame` of block `block` of channel `channel`.
    float DecodeChannel(const uint8_t* area, int32_t channel, int32_t block, int32_t frame) const;
    // Fills `sample` and points the three outputs into it or at the bind
    // record's vectors; false for a type outside 1-8.
    bool Evaluate(S_G3A_TRACK_SAMPLE* sample, const uint8_t* area, const S_JOINT_RECORD& bind, float seconds,
                  const Math::Vector4** scale, const Math::Quaternion** rotation,
                  const Math::Vector4** translation) const;
};

class CG3AAnimation final : public CResource {
public:
    void Destroy() override;
    // Bracket a walk over the tracks. An animation never changes after
    // loading, so there is nothing to guard: both do nothing.
    void Lock() const {}
    void Unlock() const {}

    const uint8_t* GetHeader() const { return m_header; }
    int32_t GetTrackCount() const { return m_trackCount; }
    const G3ATrack* GetTrack(int32_t index) const;
    const uint8_t* GetCoefficients() const { return m_area; }
    int32_t GetIdMode() const;
    // The time the samplers hand the track decoder: the time itself while
    // max(time, 0) x the rate value lies within [0, frame limit]; the frame
    // limit (as a float) past it, and 0 below it (a negative rate). The
    // decoder then reads the time as seconds at 60 frames a second, so the
    // limit is compared in the rate's unit and passed on in seconds: the
    // files name no unit, and this keeps what the decoder has always seen.
    float SampleTime(float time) const;
    // The joint of the skeleton a track drives: in id mode 0 its id when
    // below the joint count, in mode 1 the skeleton's mapping of it; -1 for
    // no joint (an id past the joints, an unmapped id, another id mode).
    int32_t TrackJoint(const S_G1M_SKELETON& skeleton, int32_t track) const;

    // Every track in order must belong to `joint` (its id taken as is in id
    // mode 0, through the skeleton's id table in mode 1); each is sampled
    // into `out` over the bind record. False for a negative joint, at the
    // first track of another joint, or for another id mode.
    bool SampleJoint(S_JOINT_RECORD* out, float seconds, const S_JOINT_RECORD* bind, int32_t joint,
                     const S_G1M_SKELETON* skeleton) const;

private:
    friend CG3AAnimation* LoadG3AAnimation(CInputStream* stream, IMemoryAllocator* allocator);
    CG3AAnimation() = default;
    ~CG3AAnimation() override = default;

    IMemoryAllocator* m_allocator = nullptr;
    uint8_t m_header[kG3AHeaderBytes] = {};
    G3ATrack* m_tracks = nullptr;
    int32_t m_trackCount = 0;
    const uint8_t* m_area = nullptr;
    uint64_t m_areaBytes = 0;
};

// Null, with nothing left allocated, on a short read, a bad magic or
// version, a failed allocation or a file that does not validate.
CG3AAnimation* LoadG3AAnimation(CInputStream* stream, IMemoryAllocator* allocator);

}  // namespace qmgl
