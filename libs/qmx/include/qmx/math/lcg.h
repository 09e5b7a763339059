// The 32-bit linear congruential generator behind every random draw of the
// game: state = state x 69069 + 1 (mod 2^32), the value of a step the upper
// 16 bits of the new state. The global generator (random.h), the effect
// system's and the weather simulations' each keep their own state in one of
// these; the draw order of each is part of the behaviour.
#pragma once
#include <cstdint>

namespace qmx::math {

struct Lcg {
    static constexpr uint32_t kMultiplier = 69069u;
    static constexpr uint32_t kIncrement = 1u;
    // The largest step value: the divisor that makes 1.0 reachable.
    static constexpr float kMaximumValue = 65535.0f;
    // The number of step values: the divisor that keeps fractions below 1.
    static constexpr float kValueCount = 65536.0f;

    static constexpr uint32_t Step(uint32_t state) { return state * kMultiplier + kIncrement; }
    static constexpr uint32_t ValueOf(uint32_t state) { return state >> 16; }

    // One step: the new state's upper 16 bits (0-65535).
    uint32_t Next()
    {
        state = Step(state);
        return ValueOf(state);
    }
    // One step scaled to [0, 1], both ends reachable.
    float NextFloat() { return static_cast<float>(Next()) / kMaximumValue; }
    // One step scaled to [-1, 1].
    float NextSignedFloat() { return NextFloat() * 2.0f - 1.0f; }
    // One step scaled to [0, 1): for picking uniformly between two bounds.
    float NextUnitFraction() { return static_cast<float>(Next()) / kValueCount; }

    uint32_t state = 1;
};

}  // namespace qmx::math
