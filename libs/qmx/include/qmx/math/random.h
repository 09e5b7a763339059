// The one process-wide random generator (an Lcg, initial state 1). The
// cutscene player reseeds it at every cut, so sequences are reproducible.
//
// Thread rules: any thread may draw. The state is one atomic word and each
// call advances it in one atomic step (the four-value forms by four steps at
// once), so concurrent callers never lose or tear a step; the order in which
// they interleave is whatever the threads make it.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmx::math {

void SetRandomSeed(int32_t seed);
// The current state (for tests and for saving a sequence position).
uint32_t GetRandomSeed();

// One step; u / 65535 in [0, 1] (1.0 when u is 65535).
float RandomFloat();
// One step; u / 65535 x 2 - 1 in [-1, 1].
float RandomSignedFloat();
// One step; u / 65536 in [0, 1).
float RandomUnitFraction();
// One step; the new 32-bit state itself, for callers that use its bits.
uint32_t RandomStep();

// Four steps; x from the fourth, y the third, z the second, w the first.
Math::Vector4* RandomFloat4(Math::Vector4* out);
Math::Vector4* RandomSignedFloat4(Math::Vector4* out);
// As RandomSignedFloat4, then x, y, z times pi and w times 0.
Math::Vector4* RandomAngles(Math::Vector4* out);

}  // namespace qmx::math
