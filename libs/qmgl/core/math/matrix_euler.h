// Euler angles of a rotation matrix, the inverse of Math::MatrixFromEulerAngles:
// the rotation that turns a row vector about X first, then Y, then Z
// (Rx * Ry * Rz). Used where a transform held as a matrix must be stored
// back as angles (re-parenting a layout pane without moving it).
//
// Thread rules: pure function.
#pragma once
#include "qmgl/core/math/math_types.h"

namespace qmgl {

// Angles in radians (x, y, z of *out; w 0) of the rotation in the upper 3x3
// of `m`, which must hold no scale. y = asin(-m[0][2]) (clamped to [-1, 1]);
// near +-90 degrees of y, z is 0 and x comes from elements (2, 1) and (1, 1);
// otherwise z = atan2(m[0][1], m[0][0]) and x = atan2(m[1][2], m[2][2]),
// each +-90 degrees when its denominator is about 0.
void MatrixToEulerXYZ(Math::Vector4* out, const Math::Matrix44& m);

}  // namespace qmgl
