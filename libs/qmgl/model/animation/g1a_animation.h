// A loaded G1A animation: keyframed tracks of joints, cameras, lights and
// scalars, kept as the file image and evaluated in place. The image and the
// resource object share one block ({category 7, 0}); the last release frees
// it through the allocator it came from.
//
// File: a 48-byte header ("_A1G", versions "0042"-"0045", size in 16-byte
// units, duration at 16), a group offset table from byte 32 (x16, counted
// from 32), groups {entry count, entries {id, record offset x16}}, track
// records {type, curves {key count, data offset x16}} and cubic curve data
// (g1a_curve.h). The group table ends at a zero word (a group there would
// overlap the table) or where the first group starts.
//
// The loader validates every group, entry, record and curve against the
// file size, so the evaluators read only inside the image. Read-only after
// loading: any number of threads may evaluate one animation.
#pragma once
#include <cstdint>

#include "qmgl/core/resource.h"

namespace qmgl {

class CInputStream;
class IMemoryAllocator;
class CG1MModel;
struct S_G1M_JOINT;

// What a joint sample yields: scale, rotation and translation. The joint
// evaluator's state may hold three angles; SampleJoint always answers a
// quaternion.
struct S_G1A_JOINT_TRANSFORM {
    float scale[3];
    float rotation[4];
    float translation[4];
};

// The joint evaluator's state: evaluated values, and pointers to those or
// to the joint's rest values in the skeleton.
struct S_G1A_JOINT_STATE {
    float scale[3];
    float rotation[4];
    float translation[4];  // w copied from the rest position
    const float* scalePointer;
    const float* rotationPointer;
    const float* translationPointer;
};

constexpr int32_t kG1AAllocationCategory = 7;
// The kind of an animation whose group-0 scalar tracks are morph weights.
constexpr uint8_t kG1AKindMorphWeights = 4;
constexpr uint32_t kG1AHeaderBytes = 48;
// The smallest duration a file may state; it is subtracted at load so that a
// clamped time stays strictly inside the last key.
constexpr float kG1AMinimumDuration = 1.1920929e-05f;
// The group table is read no further than this many groups.
constexpr uint32_t kG1AMaxGroups = 1024;
// Files above this are refused before allocating.
constexpr uint64_t kG1AMaxFileBytes = uint64_t{256} << 20;

// Fills the state from a validated joint track record (types 0-8) at the
// time; `rest` is the joint's bind record. True when the rotation is a
// quaternion, false for three angles. A type above 8 points every result at
// the rest values and answers false.
bool EvaluateJointTrack(S_G1A_JOINT_STATE* state, const uint8_t* trackRecord, const S_G1M_JOINT* rest, float time);

class CG1AAnimation final : public CResource {
public:
    CG1AAnimation(IMemoryAllocator* allocator, uint8_t* image, uint64_t imageSize, uint32_t groupCount);
    void Destroy() override;

    const uint8_t* GetImage() const { return m_image; }
    uint64_t GetImageSize() const { return m_imageSize; }
    uint32_t GetGroupCount() const { return m_groupCount; }
    // The duration as stored: the file's minus kG1AMinimumDuration.
    float GetDuration() const;
    // The time clamped to [0, duration]; NaN gives 0.
    float ClampTime(float time) const;
    uint8_t GetKind() const { return m_image[12]; }
    // Of a morph-weight animation: the morph part its channels drive.
    uint8_t GetTargetIndex() const { return m_image[15]; }
    // Of a morph-weight animation: its weight channels, the entries of group 0.
    uint32_t GetWeightChannelCount() const { return GetEntryCount(0); }

    // Entry count of a group (0 beyond the table).
    uint32_t GetEntryCount(uint32_t group) const;
    // The entry's identifier and its track record (null beyond the group).
    int32_t GetEntryId(uint32_t group, uint32_t entry) const;
    const uint8_t* GetTrackRecord(uint32_t group, uint32_t entry) const;

    // The first entry of the group carrying the joint id, evaluated at the
    // time clamped to [0, duration] for the joint the skeleton maps the id
    // to; a track of angles answers their quaternion. False when no entry
    // carries it, the skeleton does not map it, or the track is not a joint
    // track (out is then the rest values).
    bool SampleJoint(S_G1A_JOINT_TRANSFORM* out, const CG1MModel* model, uint32_t skeletonIndex, uint32_t group,
                     float time, int32_t jointId) const;

    // The evaluators below take times their callers have clamped, and write
    // nothing when the record has another type than they expect.
    // Types 101 and 102 (the additional value only for 102).
    void EvaluateCamera(uint32_t group, float* eye3, float* target3, float* roll, float* fieldOfView,
                        float* additional, uint32_t entry, float time) const;
    // Type 201 (32-byte record), 202 (64-byte record), 203 (96-byte record).
    void EvaluateDirectionalLight(uint32_t group, float* record32, uint32_t entry, float time) const;
    void EvaluateLight64(uint32_t group, float* record64, uint32_t entry, float time) const;
    void EvaluateLight96(uint32_t group, float* record96, uint32_t entry, float time) const;
    // Type 401 of group 0.
    void EvaluateScalar(float* out, uint32_t entry, float time) const;

private:
    const uint8_t* Group(uint32_t group) const;
    const uint8_t* TrackOfType(uint32_t group, uint32_t entry, int32_t type) const;

    IMemoryAllocator* m_allocator;
    uint8_t* m_image;
    uint64_t m_imageSize;
    uint32_t m_groupCount;
};

// Reads a G1A file from the stream's position. A null allocator is the
// engine context's. Null, with nothing left allocated, on a short read, bad
// magic or version, a duration below the minimum, a size field below the
// header, a failed allocation, or any group, entry, record or curve that
// does not lie inside the file.
CG1AAnimation* LoadG1AAnimation(CInputStream* stream, IMemoryAllocator* allocator);

}  // namespace qmgl
