// The flashlight's light geometry as pure functions: the beam direction
// turned by the script's angles, and the projection of its texture.
//
// Thread rules: pure functions.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace Rtm {

// Texture coordinates from clip space: (0.5, -0.5) scale, (0.5, 0.5) bias.
extern const Math::Matrix44 kRtmTextureScaleBias;

// `axis` (w ignored) times R, the rotation of pitch x, yaw y and roll z in
// degrees (roll, then pitch, then yaw); unnormalised.
Math::Vector4 RtmFlashLightDirection(const Math::Vector4& axis, const Math::Vector4& angles);
// Rows (v / a, 0, 0, 0), (0, v, 0, 0), (0, 0, f / (1 - f), -1),
// (0, 0, f / (1 - f), 0) with a = width / height and v = 1 / tan(half
// angle in degrees).
Math::Matrix44 RtmFlashLightProjection(uint16_t width, uint16_t height, float f, float halfAngleDegrees);

}  // namespace Rtm
