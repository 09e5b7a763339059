#include "qmgl/core/math/yaw_angles.h"

#include <algorithm>
#include <cmath>

#include "qmgl/core/math/trig.h"

namespace Math {

float YawBetween(const Vector4& direction, const Vector4& v)
{
    float dx = direction.x;
    float dz = direction.z;
    const float length = std::sqrt(dx * dx + dz * dz);
    if (length > 0.0f) {
        dx /= length;
        dz /= length;
    }
    const float angle = std::acos(std::clamp(dx * v.x + dz * v.z, -1.0f, 1.0f));
    return v.x * dz - v.z * dx > 0.0f ? -angle : angle;
}

Vector4 RotateAroundY(const Vector4& v, float angle)
{
    float s = 0.0f;
    float c = 1.0f;
    SinCos(angle, &s, &c);
    return Vector4{v.x * c + v.z * s, v.y, v.z * c - v.x * s, v.w};
}

float WrapAngle(float a, float b)
{
    float turns = std::trunc(a / kTwoPi);
    if (a < 0.0f)
        turns -= 1.0f;
    float wrapped = a - turns * kTwoPi;
    if (wrapped > b + kTwoPi)
        wrapped -= kTwoPi;
    return wrapped;
}

}  // namespace Math
