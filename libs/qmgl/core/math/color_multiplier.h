// Colours packed into 32 bits with a brightness multiplier: red in bits
// 24-31, green 16-23, blue 8-15, and in the low byte m a factor
// 1 + m / 85 (1 to 4) for colours brighter than 1. m = 0 means factor 1.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmx::math {

// Packs c.x, c.y, c.z; the multiplier is the largest of a, b and d: at most
// 1 stores the channels as they are (negative ones as 0), above 1 stores the
// multiplier (up to 4) in the low byte and the channels clamped to [0, 1].
uint32_t PackColorWithMultiplier(const Math::Vector4& c, float a, float b, float d);

// The channels times their factor in x, y, z and `alpha` in w.
Math::Vector4* UnpackColorWithMultiplier(Math::Vector4* out, uint32_t packed, float alpha);

// Applies the multiplier to the colour bytes (saturating at 255), clears the
// low byte and ORs in `extra`; without a multiplier, packed | extra.
uint32_t ApplyColorMultiplier(uint32_t packed, uint32_t extra);

}  // namespace qmx::math
