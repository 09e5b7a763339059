// Scripts the global random generator: sets its state so that the next
// draw yields a chosen 16-bit step value (RandomFloat then gives
// value / 65535, so 65535 is exactly 1.0). The generator is a plain linear
// congruential one, so the state before a wanted step is found by
// stepping back through the inverse multiplier.
//
// Header-only; for test programs that link the engine core.
#pragma once
#include <cstdint>

#include "qmx/math/lcg.h"
#include "qmx/math/random.h"

namespace testsupport {

// The multiplicative inverse of the generator's multiplier mod 2^32
// (Newton's iteration doubles the correct low bits each round).
constexpr uint32_t LcgInverseMultiplier()
{
    uint32_t inverse = qmx::math::Lcg::kMultiplier;
    for (int i = 0; i < 5; ++i)
        inverse *= 2u - qmx::math::Lcg::kMultiplier * inverse;
    return inverse;
}
static_assert(LcgInverseMultiplier() * qmx::math::Lcg::kMultiplier == 1u);

// The next RandomFloat (or any one-step draw) yields `value`.
inline void ScriptNextRandomValue(uint16_t value)
{
    const uint32_t wanted = static_cast<uint32_t>(value) << 16;
    qmx::math::SetRandomSeed(static_cast<int32_t>((wanted - qmx::math::Lcg::kIncrement) * LcgInverseMultiplier()));
}

// Step values for the fractions the tests name.
constexpr uint16_t kRandomOne = 65535;   // f = 1.0
constexpr uint16_t kRandomHalf = 32768;  // f just above 0.5
constexpr uint16_t kRandomZero = 0;      // f = 0.0

}  // namespace testsupport
