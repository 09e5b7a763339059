// The random draws of the photo-mode phenomena, each one step of the
// shared generator (qmx::math::RandomFloat), so that a seed fixes them.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Layout {

// min(trunc(r x count), count - 1): 0 to count - 1, the top value only
// for r = 1.
int32_t PhotoModeRandomIndex(int32_t count);
// r x 0.7 + 0.3: a scale from 0.3 to 1.
float PhotoModeRandomScale();
// A place on the screen: x from -690 to 690, then y from -360 to 360.
void PhotoModeRandomPosition(int32_t* x, int32_t* y);

}  // namespace Layout
