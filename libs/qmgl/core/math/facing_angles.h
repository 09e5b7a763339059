// Math::FacingAngles: how far a direction lies off a forward axis, in
// degrees, unsigned and signed. The behaviour passes measure every angle
// between characters, their targets and the camera with it.
#pragma once
#include "qmgl/core/math/math_types.h"

namespace Math {

struct FacingAngle {
    float unsignedDegrees;  // 0 to 180
    float signedDegrees;    // negative when the direction lies to the right
};

// Over the (x, y, z) parts: a = acos(clamp(f.v / (|f| |v|), -1, 1)) in
// degrees, clamped to [0, 180]; both 0 when |f| |v| is below 0.0011920929.
// The signed angle is a when a is 0 or v.x f.z - v.z f.x < 0, else -a.
// Callers that want horizontal angles pass vectors with y = 0.
FacingAngle FacingAngles(const Vector4& forward, const Vector4& direction);

}  // namespace Math
