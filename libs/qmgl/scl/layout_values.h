// Small value helpers of the layout library: colour conversions, the default
// texture quad, rotations and axis scales of pane matrices, the categories
// of animated properties, and the choice between two allocator holders.
//
// Thread rules: pure functions.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl::scl {

class CAllocatorHolder;

// Animated property ids run from 0 to this count - 1.
constexpr int32_t kPropertyCount = 77;

struct S_TEXCOORD {
    float u = 0.0f;
    float v = 0.0f;
};

// (byte 0, byte 1, byte 2, byte 3) / 255.
void UnpackColour(float out[4], uint32_t colour);
// Each of the three low bytes becomes trunc(255 * (b / 255)^(1 / 2.2)); the
// top byte (alpha) is kept.
uint32_t GammaEncodeColour(uint32_t colour);
// (0, 0), (1, 0), (0, 1), (1, 1).
void GetDefaultTextureQuad(S_TEXCOORD* topLeft, S_TEXCOORD* topRight, S_TEXCOORD* bottomLeft,
                           S_TEXCOORD* bottomRight);
// The unit quaternion of Euler angles in degrees (x, y, z of `degrees`),
// through the engine's Euler-angle matrix: X first, then Y, then Z.
void EulerDegreesToQuaternion(Math::Quaternion* out, const Math::Vector4& degrees);
// Lengths of the x, y, z of rows 0 and 1.
void GetAxisScales2D(float out[2], const Math::Matrix44& m);
// Lengths of the x, y, z of rows 0, 1 and 2, then 1.
void GetAxisScales3D(float out[4], const Math::Matrix44& m);
// Exchanges pair[0] and pair[1].
void SwapPairHalves(Math::Vector4 pair[2]);
// The category (0-10) of an animated property; -1 for an id outside 0-76.
int32_t GetPropertyCategory(int32_t propertyId);
// The first of the two holders whose allocator has a free block larger than
// `size`; null when neither has (or both are null).
CAllocatorHolder* ChooseAllocatorHolder(CAllocatorHolder* holder, CAllocatorHolder* other, uint64_t size);

}  // namespace qmgl::scl
