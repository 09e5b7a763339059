// The library's random numbers: a linear congruential generator on a
// caller-held 32-bit state, giving 15-bit values 0..32767.
#pragma once
#include <cstdint>

namespace qmsl {

using RandomState = uint32_t;

// Advances the state and returns the next value, 0..32767.
uint32_t RandomRaw(RandomState* state);
// lo + floor(r x (hi - lo + 1) / 32768): lo..hi.
int32_t RandomInt(RandomState* state, int32_t lo, int32_t hi);
// a + (b - a) x r / 32767: a..b.
float RandomFloat(RandomState* state, float a, float b);
// r / 32767: 0..1.
float RandomUnit(RandomState* state);

}  // namespace qmsl
