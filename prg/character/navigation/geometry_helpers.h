// Angles between directions, for the movement roots of the behaviour trees.
//
// Thread rules: update thread only.
#pragma once

#include "qmgl/core/math/facing_angles.h"
#include "qmgl/core/math/math_types.h"

namespace Character {

// Degrees between the (x, y, z) parts, in [0, 180]; 0 when |a||b| is
// below 0.0011920929.
float AngleBetween(const Math::Vector4& a, const Math::Vector4& b);
// Math::FacingAngles(a, b): the signed angle is negative when b lies to the
// right of a.
using SignedAngle = Math::FacingAngle;
SignedAngle AngleBetweenSigned(const Math::Vector4& a, const Math::Vector4& b);
bool IsLeftOf(const Math::Vector4& a, const Math::Vector4& b);
// AngleBetweenSigned of the horizontal parts.
float HorizontalAngle(const Math::Vector4& a, const Math::Vector4& b, bool signedAngle);

}  // namespace Character
