#include "qmgl/cloth/cloth_fixed_step.h"

#include <cmath>

namespace qmgl {
namespace {

// More sub-steps than this in one update are not simulated (and would not
// fit the count).
constexpr float kMaximumSteps = 1048576.0f;

}  // namespace

uint32_t ClothFixedStepCount(float rate, float* accumulator, float dt)
{
    // A zero, negative or non-finite rate would make floor(rate x acc + 0.5)
    // NaN, and its conversion to an integer undefined.
    if (!(rate > 0.0f) || !std::isfinite(rate))
        return 0;
    const float acc = *accumulator + dt;
    const float steps = std::floor(rate * acc + 0.5f);
    if (!(steps >= 1.0f)) {
        if (std::isfinite(acc))
            *accumulator = acc - steps / rate;
        return 0;
    }
    if (!(steps <= kMaximumSteps))
        return 0;
    *accumulator = acc - steps / rate;
    return static_cast<uint32_t>(steps);
}

}  // namespace qmgl
