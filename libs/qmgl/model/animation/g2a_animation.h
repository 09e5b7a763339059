// A loaded G2A animation: per-entry cubic curves of rotation vectors,
// translations and scales (or, for kind 2, morph weights), sampled at 16.16
// fixed-point frame positions into joint records in buffer layout.
//
// File: "_A2G", versions "0100"-"0500" (28-byte header; 32 from "0400" with
// the morph target index at 28), frame rate at 12, frame count at 16, the
// packed {kind, entry count} word at 18 (the plain count before "0300"), the
// curve-area size at 20 and the coefficient-record count at 24. Then the
// entries {curve count:4, joint id:12, first curve in 4-byte units:16}, the
// curve area (curves {kind, key count n, first record, n ascending key
// frames, padding}) and n 32-byte records of four packed terms per curve.
// "0500" is refused once its entry table is read.
//
// The loader validates every entry and curve: curves inside the curve area,
// at most three of them, their records inside the record table, key frames
// strictly ascending and below the frame count. Sampling therefore stays in
// the allocation and never divides by a zero span. Read-only after loading:
// any number of threads may sample one animation.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "qmgl/core/resource.h"
#include "qmgl/model/pose/joint_record.h"

namespace qmgl {

class CInputStream;
class IMemoryAllocator;

constexpr int32_t kG2AAllocationCategory = 7;
// Kind of a morph-weight animation: three weights per entry.
constexpr uint16_t kG2AKindMorphWeights = 2;
// Curve-area and record bytes above this are refused before allocating.
constexpr uint64_t kG2AMaxBodyBytes = uint64_t{64} << 20;
// The most frames whose end still fits the signed 16.16 frame position the
// samplers take; longer animations are refused.
constexpr uint32_t kG2AMaxFrames = 0x7FFF;

// 2 for "0100", "0200", "0300" and "0500", 0 for "0400", 1 for any other word.
int32_t ClassifyG2AVersion(uint32_t versionWord);

// Decodes one packed term word: component 0 (x, bits 40-59), 1 (y, 20-39)
// or 2 (z, 0-19), a 20-bit signed value times 2^(e - 15), e in bits 60-63.
float DecodeG2ATerm(uint64_t word, int32_t component);

class CG2AAnimation final : public CResource {
public:
    void Destroy() override;
    // Bracket a walk over the tracks. An animation never changes after
    // loading, so there is nothing to guard: both do nothing.
    void Lock() const {}
    void Unlock() const {}

    float GetFrameRate() const { return m_frameRate; }
    uint16_t GetFrameCount() const { return m_frameCount; }
    uint16_t GetKind() const { return m_kind; }
    uint16_t GetEntryCount() const { return m_entryCount; }
    // 0x7FFFFFFF when entry ids go through the skeleton's id table, else 0.
    uint32_t GetRemapFlag() const { return m_kind != 0 ? 0x7FFFFFFFu : 0u; }
    uint16_t GetTargetIndex() const { return m_targetIndex; }
    int32_t GetEntryJointId(int32_t entry) const;
    int32_t GetEntryCurveCount(int32_t entry) const;

    // Seconds to a 16.16 frame position, clamped to [0, frame count].
    int32_t PositionFromSeconds(float seconds) const;

    // Every curve of the entry; null outputs are skipped. Rotation and
    // translation get 1.0 in their fourth lane. The entry's curve count, 0
    // for an entry outside the table.
    int32_t EvaluateEntry(Math::Vector4* rotationVector, Math::Vector4* translation, float* scaleX, float* scaleY,
                          float* scaleZ, int32_t entry, int32_t position) const;
    // The first curve of entries 0 .. count - 1, three floats each (zeros
    // for an entry without curves); count is cut to the entry count.
    void EvaluateFirstCurves(float* out, int32_t count, int32_t position) const;
    void EvaluateFirstCurve(float* out3, int32_t entry, int32_t position) const;

    // Joint records in buffer layout. The bind forms take the missing
    // curves' whole vectors from bind[joint]; the others leave those parts
    // as they were. Entries outside the table change nothing.
    void SampleWithBind(S_JOINT_RECORD* record, int32_t entry, int32_t position, const S_JOINT_RECORD* bind,
                        int32_t joint) const;
    void SampleVectorWithBind(S_JOINT_RECORD* record, int32_t entry, int32_t position, const S_JOINT_RECORD* bind,
                              int32_t joint) const;
    void BlendSampleWithBind(S_JOINT_RECORD* record, int32_t entry, int32_t position, float weight,
                             const S_JOINT_RECORD* bind, int32_t joint) const;
    void BlendSampleVectorWithBind(S_JOINT_RECORD* record, int32_t entry, int32_t position, float weight,
                                   const S_JOINT_RECORD* bind, int32_t joint) const;
    void AddSample(S_JOINT_RECORD* record, int32_t entry, int32_t position, float weight) const;
    void AddSampleRelative(S_JOINT_RECORD* record, int32_t entry, int32_t position, float weight,
                           const S_JOINT_RECORD* bind, int32_t joint) const;
    void SampleMatrixWithBind(Math::Matrix44* out, int32_t entry, int32_t position, const S_JOINT_RECORD* bind,
                              int32_t joint) const;
    void Sample(S_JOINT_RECORD* record, int32_t entry, int32_t position) const;
    void SampleVector(S_JOINT_RECORD* record, int32_t entry, int32_t position) const;
    void BlendSample(S_JOINT_RECORD* record, int32_t entry, int32_t position, float weight) const;
    void BlendSampleVector(S_JOINT_RECORD* record, int32_t entry, int32_t position, float weight) const;
    void SampleMatrix(Math::Matrix44* out, int32_t entry, int32_t position) const;

    // By joint id (the first entry carrying it) and time in seconds; false
    // without such an entry or without the curve asked for.
    bool GetJointMatrix(Math::Matrix44* out, int32_t jointId, float seconds) const;
    bool GetJointRotation(Math::Quaternion* out, int32_t jointId, float seconds) const;
    bool GetJointTranslation(Math::Vector4* out, int32_t jointId, float seconds) const;

    // The curves of one entry as sampled: which are present and their values.
    struct S_SAMPLE {
        bool hasRotation = false, hasTranslation = false, hasScale = false;
        Math::Vector4 rotation;  // a rotation vector
        Math::Vector4 translation;
        Math::Vector4 scale;
    };
    // False for an entry outside the table.
    bool SampleEntry(S_SAMPLE* out, int32_t entry, int32_t position) const;

private:
    friend CG2AAnimation* LoadG2AAnimation(CInputStream* stream, IMemoryAllocator* allocator);
    CG2AAnimation() = default;
    ~CG2AAnimation() override = default;

    // The curve at a byte offset of the curve area, evaluated at the position.
    void EvaluateCurveAt(float out[3], uint32_t curveOffset, int32_t position) const;
    int32_t FindEntry(int32_t jointId) const;

    IMemoryAllocator* m_allocator = nullptr;
    float m_frameRate = 0.0f;
    uint16_t m_frameCount = 0;
    uint16_t m_kind = 0;
    uint16_t m_entryCount = 0;
    uint16_t m_targetIndex = 0;
    const uint32_t* m_entries = nullptr;
    const uint8_t* m_curves = nullptr;
    uint32_t m_curveBytes = 0;
    const uint64_t* m_records = nullptr;  // four words per record
    uint32_t m_recordCount = 0;
};

// Reads a G2A file from the stream's position. A null allocator is the
// engine context's. Null, with nothing left allocated, on a short read, a
// bad magic or version, a "0500" file, a failed allocation, or an entry or
// curve that does not pass validation.
CG2AAnimation* LoadG2AAnimation(CInputStream* stream, IMemoryAllocator* allocator);

// The G1A weight-channel kernel: a float table holding per curve {knot
// count k, first knot f} (as 32-bit integers) at 2 index + 1 and
// 2 index + 2, knot end-times from 4 (k + f) and four coefficients per
// segment from 4 (segment + f). The segment is the first whose knot is
// above the time, clamped into the knots; a zero-length span is read at u 0.
float EvaluateCubicCurve(const float* table, int32_t curveIndex, float time);

}  // namespace qmgl
