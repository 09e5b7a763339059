// Counts the steps a piece of code takes from the effect random stream:
// where each unit of work (a burst, a spawn) draws once, the count is how
// many ran, even when they make nothing one could see.
#pragma once
#include <cstdint>

#include "qmgl/effect/effect_random.h"

namespace testsupport {

// The draws `run` makes from seed 1; ~0u when more than `most`.
template <typename Run>
uint32_t CountEffectRandomSteps(Run run, uint32_t most)
{
    qmgl::SetEffectRandomSeed(1);
    run();
    const uint32_t after = qmgl::GetEffectRandomState();
    qmgl::SetEffectRandomSeed(1);
    for (uint32_t n = 0; n <= most; ++n) {
        if (qmgl::GetEffectRandomState() == after)
            return n;
        qmgl::EffectRandom();
    }
    return ~0u;
}

}  // namespace testsupport
