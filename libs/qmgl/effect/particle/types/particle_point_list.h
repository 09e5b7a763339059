// qmgl::ParticlePointList: the point list a type-8 emitter fills from its
// children's particles for drawing. One block holds the list header, the
// 16-byte entries and a natural cubic spline through them.
//
// Header: 0 entry count (32-bit), 4 dirty flag, 5 more-than-one flag,
// 6 capacity (16-bit), 8 the entries, then the spline's per-segment arrays
// A (the points), B, C and D behind pointers at 16, 24, 32 and 40, so that
// segment i at t is ((D[i] t + C[i]) t + B[i]) t + A[i], the layout
// EvaluateSegmentCurve reads; 48 the spline block. This layout is this
// module's own.
//
// Thread rules: the owning emitter's.
#pragma once
#include <cstddef>
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {

struct S_CUBIC_SPLINE4;

struct ParticlePointList {
    uint32_t count;
    uint8_t dirty;
    uint8_t moreThanOne;
    uint16_t capacity;
    Math::Vector4* entries;
    const Math::Vector4* segmentA;
    const Math::Vector4* segmentB;
    const Math::Vector4* segmentC;
    const Math::Vector4* segmentD;
    S_CUBIC_SPLINE4* spline;
    uint8_t reserved56[8];
};
static_assert(offsetof(ParticlePointList, segmentA) == 16, "segment arrays at 16");
static_assert(offsetof(ParticlePointList, segmentD) == 40, "segment D at 40");
static_assert(sizeof(ParticlePointList) == 64, "the header is 64 bytes");

// Bytes of a list for `capacity` entries (16-byte aligned).
uint64_t ParticlePointListBytes(uint16_t capacity);
// Lays out `block` (ParticlePointListBytes(capacity) bytes, 16-byte aligned):
// empty, dirty, the arrays in place.
ParticlePointList* InitParticlePointList(void* block, uint16_t capacity);
// Empties the list (count 0, flags kept).
void ClearParticlePointList(ParticlePointList* list);
// Appends one entry; false when the capacity is reached.
bool AppendParticlePoint(ParticlePointList* list, const float entry[4]);
// Fits the spline through the entries (two or more) and points the segment
// arrays at its coefficients; with fewer than two entries they stay null.
void UploadParticlePointList(ParticlePointList* list);

}  // namespace qmgl
