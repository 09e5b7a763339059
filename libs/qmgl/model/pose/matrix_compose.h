// The matrix composition functions of the joint code, the animation readers,
// cloth and particles (row vectors, translation in row 3, rows 0-2 the
// axes). ComposeMatrix34 itself lives with the shared math
// (core/math/matrix_ops.h) and is the one every form here builds on.
#pragma once
#include "qmgl/core/math/math_types.h"

namespace qmgl {

// The rotation of the unit quaternion with `translation` in row 3 (w 1).
void ComposeMatrix(Math::Matrix44* out, const Math::Quaternion& rotation, const Math::Vector4& translation);
// Scale and translation lerped, the rotation the math module's slerp (not
// normalised, so the rows use 2 / |q|^2 in place of 2), rows scaled.
void ComposeMatrixInterpolated(Math::Matrix44* out, const Math::Vector4& scaleA, const Math::Vector4& scaleB,
                               const Math::Quaternion& rotationA, const Math::Quaternion& rotationB,
                               const Math::Vector4& translationA, const Math::Vector4& translationB, float t);
// RotationX(a.x) x RotationY(a.y) x RotationZ(a.z), translation in row 3.
void ComposeEulerMatrix(Math::Matrix44* out, const Math::Vector4& angles, const Math::Vector4& translation);
void ComposeEulerMatrix34(Math::Matrix44* out, const Math::Vector4& scale, const Math::Vector4& angles,
                          const Math::Vector4& translation);
// Scale, angles and translation lerped component by component.
void ComposeEulerMatrixInterpolated(Math::Matrix44* out, const Math::Vector4& scaleA, const Math::Vector4& scaleB,
                                    const Math::Vector4& anglesA, const Math::Vector4& anglesB,
                                    const Math::Vector4& translationA, const Math::Vector4& translationB, float t);
// 3x3 part = b's 3x3 x a's 3x3; w column 0; row 3 (0, 0, 0, 1). `out` may
// name an input.
void MultiplyMatrix34(Math::Matrix44* out, const Math::Matrix44& a, const Math::Matrix44& b);
// The rigid inverse: rows (a.x, b.x, c.x, 0), (a.y, b.y, c.y, 0),
// (a.z, b.z, c.z, 0) and (-d.a, -d.b, -d.c, 1) for axes a, b, c and
// translation d (three-lane dots); scaled axes are not divided by their
// lengths. `out` may name `m`.
void RigidInverse(Math::Matrix44* out, const Math::Matrix44& m);

}  // namespace qmgl
