// The spherical blend of two 4-vectors.
#pragma once
#include "qmgl/core/math/math_types.h"

namespace Math {

// From a (t = 0) to b (t = 1) along the great circle; when their dot
// product is at most -1 or at least 0.9 (opposite, or too close for the
// sine ratio to be accurate) the linear blend divided by its length.
Vector4* Vector4Slerp(Vector4* out, const Vector4& a, const Vector4& b, float t);

}  // namespace Math
