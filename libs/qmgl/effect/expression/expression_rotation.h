// The rotation primitives of the particle runtime and the routines that read
// and rewrite the constants of stored expression programs in place.
// Angles are passed as sine and cosine, never as the angle.
#pragma once
#include <cmath>
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {

struct S_EXPRESSION;

// R(k, c, s), row-vector convention, row 3 (0, 0, 0, 1). An axis whose
// squared length is within [0.9999881, 1.0000119] is used as it is; any
// other is normalised inside the formula. Inline: the spins build one per
// particle.
constexpr float kRotationUnitLow = 0.999988079f;
constexpr float kRotationUnitHigh = 1.00001192f;
inline Math::Matrix44* RotationMatrix(Math::Matrix44* out, const Math::Vector4& k, float s, float c)
{
    const float q = k.x * k.x + k.y * k.y + k.z * k.z;
    float xx = k.x * k.x, yy = k.y * k.y, zz = k.z * k.z;
    float xy = k.x * k.y, xz = k.x * k.z, yz = k.y * k.z;
    float sx = k.x * s, sy = k.y * s, sz = k.z * s;
    if (!(q >= kRotationUnitLow && q <= kRotationUnitHigh)) {
        const float r = 1.0f / std::sqrt(q);
        xx /= q, yy /= q, zz /= q, xy /= q, xz /= q, yz /= q;
        sx *= r, sy *= r, sz *= r;
    }
    const float t = 1.0f - c;
    out->r[0] = {xx * t + c, xy * t + sz, xz * t - sy, 0.0f};
    out->r[1] = {xy * t - sz, yy * t + c, yz * t + sx, 0.0f};
    out->r[2] = {xz * t + sy, yz * t - sx, zz * t + c, 0.0f};
    out->r[3] = {0.0f, 0.0f, 0.0f, 1.0f};
    return out;
}
// v.xyz c + (k x v) s + k (k . v)(1 - c), w kept; k is not normalised.
Math::Vector4* RotateVector(Math::Vector4* out, const Math::Vector4& v, const Math::Vector4& axis, float sine,
                            float cosine);

// A matrix program that is a constant: result type 2, `Copy` of `Immediate`.
bool IsConstantMatrixProgram(const S_EXPRESSION* program);
// The immediate matrix of such a program (its offset word at byte 20).
Math::Matrix44* ConstantMatrixOf(S_EXPRESSION* program);

// The four scalar shapes whose constants the spawner's messages read and
// rewrite: Const c; RandomRange c h; Mul(Load off, Const c);
// Mul(Load off, RandomRange c h). Range is 0 and the field offset -1 where
// the shape has none. Any other shape: false, nothing written.
bool ReadProgramConstant(const S_EXPRESSION* program, float* value, float* range, int32_t* fieldOffset);
// Writes c (and h for the random shapes) in place; false for other shapes.
bool WriteProgramConstant(S_EXPRESSION* program, float value, float range);

}  // namespace qmgl
