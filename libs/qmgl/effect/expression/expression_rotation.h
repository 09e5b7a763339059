// The rotation primitives of the particle runtime and the routines that read
// and rewrite the constants of stored expression programs in place.
// Angles are passed as sine and cosine, never as the angle.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {

struct S_EXPRESSION;

// R(k, c, s), row-vector convention, row 3 (0, 0, 0, 1). An axis whose
// squared length is within [0.9999881, 1.0000119] is used as it is; any
// other is normalised inside the formula.
Math::Matrix44* RotationMatrix(Math::Matrix44* out, const Math::Vector4& axis, float sine, float cosine);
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
