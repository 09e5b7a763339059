// Scripts the global random generator: sets its state so that the next
// draw yields a chosen 16-bit step value (RandomFloat then gives
// value / 65535, so 65535 is exactly 1.0). The generator is a plain linear
// congruential one, so the state before a wanted step is found by
// stepping back through the inverse multiplier.
//
// Header-only; for test programs that link the engine core.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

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

// The generator state from which the next step lands on `state`.
inline uint32_t LcgStateBefore(uint32_t state)
{
    return (state - qmx::math::Lcg::kIncrement) * LcgInverseMultiplier();
}

// The next RandomFloat (or any one-step draw) yields `value`.
inline void ScriptNextRandomValue(uint16_t value)
{
    qmx::math::SetRandomSeed(static_cast<int32_t>(LcgStateBefore(static_cast<uint32_t>(value) << 16)));
}

// An inclusive range of step values for one draw; low == high is exact.
struct DrawRange {
    uint16_t low;
    uint16_t high;
};

// Sets the generator so that its next draws fall in `ranges`, in order, and
// answers true; false (generator untouched) when no state within the search
// bound does. Tests assert the answer: a chain of exact values past the
// first may have no state at all.
inline bool FindDraws(std::span<const DrawRange> ranges)
{
    // States tried at most (a few seconds under the sanitizers).
    constexpr uint64_t kSearchLimit = uint64_t{1} << 24;
    if (ranges.size() == 0)
        return true;
    const DrawRange first = *ranges.begin();
    uint64_t tried = 0;
    for (uint32_t value = first.low; value <= first.high && tried < kSearchLimit; ++value) {
        for (uint32_t low = 0; low <= 0xFFFFu && tried < kSearchLimit; ++low, ++tried) {
            const uint32_t start = (value << 16) | low;
            uint32_t state = start;
            bool fits = true;
            for (auto it = ranges.begin() + 1; it != ranges.end() && fits; ++it) {
                state = qmx::math::Lcg::Step(state);
                const uint32_t step = qmx::math::Lcg::ValueOf(state);
                fits = step >= it->low && step <= it->high;
            }
            if (fits) {
                qmx::math::SetRandomSeed(static_cast<int32_t>(LcgStateBefore(start)));
                return true;
            }
        }
    }
    return false;
}

// The same for a braced list of ranges.
inline bool FindDraws(std::initializer_list<DrawRange> ranges)
{
    return FindDraws(std::span<const DrawRange>(ranges.begin(), ranges.size()));
}

// The step values of the next `count` draws, leaving the generator as it is.
inline std::vector<uint16_t> PeekDraws(int32_t count)
{
    std::vector<uint16_t> values;
    uint32_t state = qmx::math::GetRandomSeed();
    for (int32_t i = 0; i < count; ++i) {
        state = qmx::math::Lcg::Step(state);
        values.push_back(static_cast<uint16_t>(qmx::math::Lcg::ValueOf(state)));
    }
    return values;
}

// How many draws were taken since the generator stood at `state` (from
// GetRandomSeed); -1 when more than the bound.
inline int32_t DrawsSince(uint32_t state)
{
    // Draws counted at most.
    constexpr int32_t kCountLimit = 1 << 20;
    const uint32_t now = qmx::math::GetRandomSeed();
    for (int32_t n = 0; n <= kCountLimit; ++n) {
        if (state == now)
            return n;
        state = qmx::math::Lcg::Step(state);
    }
    return -1;
}

// The value RandomFloat gives for step value v.
inline float DrawValueOf(uint16_t v) { return static_cast<float>(v) / 65535.0f; }

// Step values for the fractions the tests name.
constexpr uint16_t kRandomOne = 65535;   // f = 1.0
constexpr uint16_t kRandomHalf = 32768;  // f just above 0.5
constexpr uint16_t kRandomZero = 0;      // f = 0.0

}  // namespace testsupport
