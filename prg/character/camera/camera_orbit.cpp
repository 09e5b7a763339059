#include "character/camera/camera_orbit.h"

#include <algorithm>
#include <cmath>

namespace Game::Camera {
namespace {

// Below this squared length a direction is used as it is.
constexpr float kOrbitShortDirection = 1.1920929e-05f;

float OrbitFloorLikeTruncation(float v)
{
    // Truncation toward zero, one less for negative values: an exact
    // negative multiple of 2pi therefore lands one turn lower.
    const float t = std::trunc(v);
    return v < 0.0f ? t - 1.0f : t;
}

}  // namespace

float WrapAngle(float a)
{
    return a - OrbitFloorLikeTruncation(a / kCameraTwoPi) * kCameraTwoPi;
}

Math::Vector4 CameraOrbit::Direction() const
{
    const float cp = std::cos(pitch);
    return Math::Vector4{std::sin(yaw) * cp, -std::sin(pitch), std::cos(yaw) * cp, 0.0f};
}

void CameraOrbit::Solve(int32_t kind)
{
    if (kind == kSolveAngles) {
        const float dx = eye.x - target.x;
        const float dy = eye.y - target.y;
        const float dz = eye.z - target.z;
        yaw = std::atan2(dx, dz);
        float h2 = dz * dz + dx * dx;
        if (h2 == 0.0f)
            h2 = 1.0f;  // straight above or below: keep the pitch finite
        pitch = WrapAngle(std::atan2(-dy, std::sqrt(h2)) + kCameraPi) - kCameraPi;
        distance = std::sqrt(dy * dy + dx * dx + dz * dz);
        return;
    }
    if (kind != kSolveEye && kind != kSolveTarget)
        return;
    Math::Vector4 dir = Direction();
    const float squared = dir.x * dir.x + dir.y * dir.y + dir.z * dir.z;
    if (squared >= kOrbitShortDirection) {
        const float length = std::sqrt(squared);
        dir = Math::Vector4{dir.x / length, dir.y / length, dir.z / length, 0.0f};
    }
    if (kind == kSolveEye) {
        eye = Math::Vector4{target.x + dir.x * distance, target.y + dir.y * distance, target.z + dir.z * distance,
                            target.w};
    } else {
        target = Math::Vector4{eye.x - dir.x * distance, eye.y - dir.y * distance, eye.z - dir.z * distance, eye.w};
    }
}

float Approach(float c, float g, float dz, float rate, float max)
{
    if (rate < 1.0f || c == g)
        return c;
    const float d = g - c;
    if (d > dz)
        return c + std::min(std::max((d - dz) / rate, 0.0f), max);
    if (d < -dz)
        return c + std::max(std::min((d + dz) / rate, 0.0f), -max);
    return c;
}

float ApproachAngle(float c, float g, float dz, float rate, float max)
{
    if (rate < 1.0f || c == g)
        return c;
    const float d = WrapAngle(g - c);
    if (d != 0.0f && dz < d && d < kCameraTwoPi - dz) {
        if (d <= kCameraPi)
            c = c + std::min(std::max((d - dz) / rate, 0.0f), max);
        else
            c = c - std::min(std::max((kCameraTwoPi - dz - d) / rate, 0.0f), max);
    }
    return WrapAngle(c);
}

}  // namespace Game::Camera
