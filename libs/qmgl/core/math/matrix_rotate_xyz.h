// The rotation of event data: X first, then Y, then Z, for row vectors.
#pragma once
#include "qmgl/core/math/math_types.h"

namespace Math {

// out = in * R, R the rotation about X by angles.x, then about Y by
// angles.y, then about Z by angles.z (radians): rows (cy cz, cy sz, -sy),
// (sx sy cz - cx sz, sx sy sz + cx cz, sx cy), (cx sy cz + sx sz,
// cx sy sz - sx cz, cx cy). All four rows of `in` are rotated; their w
// column is kept. `out` may name `in`.
void RotateMatrixXYZ(Matrix44* out, const Matrix44& in, const Vector4& angles);

}  // namespace Math
