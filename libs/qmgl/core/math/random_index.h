// Math::RandomIndex and RandomRange: one of n variants picked with one step of the global
// random generator (qmx::math::RandomFloat), f in [0, 1] with both ends
// reachable: min(int(f * n), n - 1), so f = 1.0 still picks the last one.
// Any thread, as the generator.
#pragma once
#include <cstdint>

namespace Math {

int32_t RandomIndex(int32_t n);
// The same pick for a given f.
int32_t RandomIndexOf(float f, int32_t n);
// An integer from low to high inclusive, with one step: low + min(int(f x
// (high - low + 1)), high - low); low (no step) when low >= high.
int32_t RandomRange(int32_t low, int32_t high);
// The same integer pick under the name the behaviour trees and the game
// camera use: a to b inclusive, a when a >= b.
int32_t RandomIntRange(int32_t a, int32_t b);
// A float from a to b with one step: a + f x (b - a) (b itself reachable);
// a (no step) when a >= b.
float RandomRange(float a, float b);

}  // namespace Math
