#include "rtm/object/rtm_flashlight_projection.h"

#include <cmath>

namespace Rtm {

namespace {

constexpr float kProjectionDegrees = 3.14159265358979f / 180.0f;

}  // namespace

const Math::Matrix44 kRtmTextureScaleBias{{
    {0.5f, 0.0f, 0.0f, 0.0f},
    {0.0f, -0.5f, 0.0f, 0.0f},
    {0.0f, 0.0f, 1.0f, 0.0f},
    {0.5f, 0.5f, 0.0f, 1.0f},
}};

Math::Vector4 RtmFlashLightDirection(const Math::Vector4& axis, const Math::Vector4& angles)
{
    const float sx = std::sin(angles.x * kProjectionDegrees);
    const float cx = std::cos(angles.x * kProjectionDegrees);
    const float sy = std::sin(angles.y * kProjectionDegrees);
    const float cy = std::cos(angles.y * kProjectionDegrees);
    const float sz = std::sin(angles.z * kProjectionDegrees);
    const float cz = std::cos(angles.z * kProjectionDegrees);
    const Math::Vector4 r0{cz * cy + sz * sx * sy, sz * cx, sz * sx * cy - cz * sy, 0.0f};
    const Math::Vector4 r1{cz * sx * sy - sz * cy, cz * cx, sz * sy + cz * sx * cy, 0.0f};
    const Math::Vector4 r2{cx * sy, -sx, cx * cy, 0.0f};
    return Math::Vector4{axis.x * r0.x + axis.y * r1.x + axis.z * r2.x, axis.x * r0.y + axis.y * r1.y + axis.z * r2.y,
                         axis.x * r0.z + axis.y * r1.z + axis.z * r2.z, 0.0f};
}

Math::Matrix44 RtmFlashLightProjection(uint16_t width, uint16_t height, float f, float halfAngleDegrees)
{
    const float a = static_cast<float>(width) / static_cast<float>(height);
    const float v = 1.0f / std::tan(halfAngleDegrees * kProjectionDegrees);
    const float depth = f / (1.0f - f);
    Math::Matrix44 m{};
    m.r[0] = Math::Vector4{v / a, 0.0f, 0.0f, 0.0f};
    m.r[1] = Math::Vector4{0.0f, v, 0.0f, 0.0f};
    m.r[2] = Math::Vector4{0.0f, 0.0f, depth, -1.0f};
    m.r[3] = Math::Vector4{0.0f, 0.0f, depth, 0.0f};
    return m;
}

}  // namespace Rtm
