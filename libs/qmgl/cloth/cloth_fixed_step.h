// The fixed-step driver the part kinds share: each kind keeps a rate and an
// accumulator and simulates whole sub-steps of 1 / rate seconds.
#pragma once
#include <cstdint>

namespace qmgl {

// acc += dt; steps = floor(rate x acc + 0.5); acc -= steps / rate; returns
// the steps (0: nothing is simulated). The accumulator may go negative by up
// to half a sub-step: that is the rounding. A rate that is not positive and
// finite (it comes from the model file) gives no steps and leaves the
// accumulator unchanged, as does a step count too large to count.
uint32_t ClothFixedStepCount(float rate, float* accumulator, float dt);

}  // namespace qmgl
