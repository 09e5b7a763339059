// Angles about the vertical axis: the signed yaw between two horizontal
// directions, a turn of a vector about +Y, and an angle wrapped into one
// turn. Radians throughout.
#pragma once
#include "qmgl/core/math/math_types.h"

namespace Math {

// The signed angle between the horizontal part of `direction` (normalised
// here) and the unit vector `v`: acos of their horizontal dot product
// (clamped to [-1, 1]), negative when v.x * d.z - v.z * d.x is positive.
float YawBetween(const Vector4& direction, const Vector4& v);
// x' = x cos + z sin, z' = z cos - x sin; y and w unchanged.
Vector4 RotateAroundY(const Vector4& v, float angle);
// `a` less whole turns (one more for a negative `a`), so that ordinary
// inputs land in [0, 2 pi]; one turn more off when the result is still
// above b + 2 pi.
float WrapAngle(float a, float b);

}  // namespace Math
