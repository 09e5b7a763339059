// A PAC0 pose-key clip: up to three channels of keys, each naming a pose of
// a caller's pose library, a weight (0-127) of that pose over the channel's
// base pose and a duration in frames. Sampling blends the previous and the
// current key's poses of every channel and writes the joints those poses
// cover, as matrices or as joint records in buffer layout; later channels
// overwrite the joints they share with earlier ones.
//
// File: "PAC0", version "2_00", length in frames at 12, three key counts at
// 16, a rate code at 22 (60: 60 frames a second, else 30), three base poses
// at 28 and 3-byte keys {pose, weight, duration} from 32.
//
// Pose library: pose block pointers; a block holds its record count at 4
// and records from 16, of kind 12 (48 bytes: scale, id, kind, translation,
// rotation) or 13 (32 bytes: translation, id, kind, rotation), told by byte
// 15 of the first record. Record ids go through the skeleton's id table.
// A pose index outside the library skips that channel's blend; a key of
// duration 0 is taken as reached.
//
// The clip is immutable; the cursors belong to the caller (one thread).
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "qmgl/core/resource.h"
#include "qmgl/model/pose/joint_record.h"

namespace qmgl {

class CInputStream;
class IMemoryAllocator;
struct S_G1M_SKELETON;

constexpr int32_t kPAC0AllocationCategory = 7;
constexpr int32_t kPAC0ChannelCount = 3;
constexpr uint8_t kPAC0MaxWeight = 127;
constexpr uint8_t kPoseRecordScaled = 12;    // 48-byte records with scale
constexpr uint8_t kPoseRecordUnscaled = 13;  // 32-byte records

// One channel's place: its current key and the frame that key ends at.
struct S_PAC0_CURSOR {
    uint16_t key = 0;
    uint32_t end = 0;
};
static_assert(sizeof(S_PAC0_CURSOR) == 8);

// The caller's pose blocks.
struct S_POSE_LIBRARY {
    const uint8_t* const* poses = nullptr;
    int32_t count = 0;
};

class CPAC0Animation final : public CResource {
public:
    void Destroy() override;

    void InitCursors(S_PAC0_CURSOR cursors[kPAC0ChannelCount]) const;
    float GetDuration() const;
    float GetFramesPerSecond() const { return m_framesPerSecond; }
    uint16_t GetKeyCount(int32_t channel) const;

    // Writes skeleton->jointCount matrices or records at most (by joint
    // index); joints no pose covers are left as they were.
    void SampleMatrices(S_PAC0_CURSOR cursors[kPAC0ChannelCount], Math::Matrix44* matrices,
                        const S_G1M_SKELETON* skeleton, const S_POSE_LIBRARY& library, float seconds) const;
    void SampleJoints(S_PAC0_CURSOR cursors[kPAC0ChannelCount], S_JOINT_RECORD* records,
                      const S_G1M_SKELETON* skeleton, const S_POSE_LIBRARY& library, float seconds) const;

private:
    friend CPAC0Animation* LoadPAC0(CInputStream* stream, IMemoryAllocator* allocator);
    CPAC0Animation() = default;
    ~CPAC0Animation() override = default;
    void SampleInto(S_PAC0_CURSOR cursors[kPAC0ChannelCount], Math::Matrix44* matrices, S_JOINT_RECORD* records,
                    const S_G1M_SKELETON* skeleton, const S_POSE_LIBRARY& library, float seconds) const;

    IMemoryAllocator* m_allocator = nullptr;
    const uint8_t* m_data = nullptr;  // the 32 header bytes, then the keys
    float m_framesPerSecond = 30.0f;
};

// Null on a short read, a bad magic or version, or a failed allocation. A
// null allocator is the engine context's.
CPAC0Animation* LoadPAC0(CInputStream* stream, IMemoryAllocator* allocator);

// The pose writers and blenders, one record list at a time (poses of one
// kind and record count; the output is indexed by the joint each record's
// id maps to). Matrices or buffer-layout records: exactly one is non-null.
struct S_POSE_OUTPUT {
    Math::Matrix44* matrices = nullptr;
    S_JOINT_RECORD* records = nullptr;
    const S_G1M_SKELETON* skeleton = nullptr;
};
// Previous pose A and current pose B over base H by weights wa, wb, at
// progress u from A to B.
void BlendPoseKeys(const S_POSE_OUTPUT& out, const uint8_t* a, const uint8_t* b, const uint8_t* h, float wa,
                   float wb, float u);
// Pose P over base H by weight w.
void BlendPoseTo(const S_POSE_OUTPUT& out, const uint8_t* h, const uint8_t* p, float w);
// Pose P as it is.
void WritePose(const S_POSE_OUTPUT& out, const uint8_t* p);

}  // namespace qmgl
