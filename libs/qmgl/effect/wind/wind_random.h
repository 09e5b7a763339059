// The gust generator and the noise table shared by every wind object of the
// process: the first wind constructed seeds the generator with 12345 and
// reshuffles g_noisePermutation from the same seed; later winds draw on from
// where the earlier ones left off.
//
// Thread rules: the update thread only (the winds' owners); the state is
// process-wide and unguarded.
#pragma once
#include <cstdint>

namespace qmx::math {
struct Lcg;
}

namespace qmgl {

// The seed of the gust generator and of the wind's noise table.
constexpr uint32_t kWindRandomSeed = 12345;

// Seeds the generator and the noise table once per process (or once after
// ResetWindRandomForTests).
void EnsureWindRandomSeeded();
// One draw in [0, 1]: the generator's value divided by 65535.
float DrawWindRandom();
// The generator itself (tests compare its state).
qmx::math::Lcg& GetWindRandom();
// Forgets the seeding, so the next wind seeds the generator and the noise
// table again. For tests only.
void ResetWindRandomForTests();

}  // namespace qmgl
