// A natural cubic spline through float4 points at uniform parameter spacing,
// kept in one block: this header, then the points and the coefficient
// arrays. Particle trails smooth their point rings with it.
//
// Block for capacity n: 32 n + 36 (n - 1) + 72 bytes; the points start at
// the first 16-byte boundary at or after byte 56. Owners set points and the
// dirty flag, then Solve; the evaluations never solve.
//
// Thread rules: one owner thread per spline.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {

struct S_CUBIC_SPLINE4 {
    uint32_t capacity;
    uint32_t count;  // points in use, at most capacity
    uint8_t laidOut;
    uint8_t dirty;  // the coefficients must be recomputed
    uint8_t padding[6];
    Math::Vector4* points;     // n
    Math::Vector4* linear;     // A, n - 1
    Math::Vector4* quadratic;  // B, n
    Math::Vector4* cubic;      // C, n - 1
    float* scratch;            // n - 1
};
static_assert(sizeof(S_CUBIC_SPLINE4) == 56, "the arrays follow byte 56");

// Bytes a block for `capacity` points needs (capacity at least 2).
uint64_t CubicSpline4BlockSize(uint32_t capacity);
// No arrays: capacity and count 0.
void InitCubicSpline4Empty(S_CUBIC_SPLINE4* spline);
// Lays out `block` (CubicSpline4BlockSize(capacity) bytes) for `capacity`
// points and returns its header; null for a capacity below 2, which no
// spline can use.
S_CUBIC_SPLINE4* InitCubicSpline4(void* block, uint32_t capacity);

// Recomputes the coefficients when dirty (and clears the flag). Fewer than
// two points, or more than the capacity, leave everything as it was.
void SolveCubicSpline4(S_CUBIC_SPLINE4* spline);
// Segment k (0 .. count - 2) at t in [0, 1].
void EvaluateCubicSpline4Segment(const S_CUBIC_SPLINE4* spline, uint32_t k, float t, Math::Vector4* out);
// At a global parameter: segment min(count - 2, integer part) at the
// fractional part, so x = count - 1 gives the point count - 2. Negative and
// NaN parameters use segment 0; fewer than two points give the first point
// (or zero with none).
void EvaluateCubicSpline4(const S_CUBIC_SPLINE4* spline, float x, Math::Vector4* out);

}  // namespace qmgl
