#include "qmgl/core/math/facing_angles.h"

#include <algorithm>
#include <cmath>

namespace Math {
namespace {

// Products of lengths below this give no angle.
constexpr float kFacingLengthFloor = 0.0011920929f;
constexpr float kFacingDegreesPerRadian = 57.295776f;
constexpr float kFacingHalfTurnDegrees = 180.0f;

}  // namespace

FacingAngle FacingAngles(const Vector4& forward, const Vector4& direction)
{
    const Vector4& f = forward;
    const Vector4& v = direction;
    const float lengths = std::sqrt(f.x * f.x + f.y * f.y + f.z * f.z) * std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (lengths < kFacingLengthFloor)
        return FacingAngle{0.0f, 0.0f};
    const float cosine = std::clamp((f.x * v.x + f.y * v.y + f.z * v.z) / lengths, -1.0f, 1.0f);
    const float a = std::clamp(std::acos(cosine) * kFacingDegreesPerRadian, 0.0f, kFacingHalfTurnDegrees);
    const bool keepsSign = a == 0.0f || v.x * f.z - v.z * f.x < 0.0f;
    return FacingAngle{a, keepsSign ? a : -a};
}

}  // namespace Math
