#include "layout/photo/photo_mode_random.h"

#include "qmx/math/random.h"

namespace Layout {
namespace {

// The scale range of a phenomenon: 0.3 up to 1.
constexpr float kScaleSpan = 0.7f;
constexpr float kScaleMin = 0.3f;
// Horizontal and vertical places, centred on the screen.
constexpr int32_t kPlaceSpanX = 1381;
constexpr int32_t kPlaceHalfX = 690;
constexpr int32_t kPlaceSpanY = 721;
constexpr int32_t kPlaceHalfY = 360;

}  // namespace

int32_t PhotoModeRandomIndex(int32_t count)
{
    const int32_t drawn = static_cast<int32_t>(qmx::math::RandomFloat() * static_cast<float>(count));
    return drawn < count - 1 ? drawn : count - 1;
}

float PhotoModeRandomScale() { return qmx::math::RandomFloat() * kScaleSpan + kScaleMin; }

void PhotoModeRandomPosition(int32_t* x, int32_t* y)
{
    *x = PhotoModeRandomIndex(kPlaceSpanX) - kPlaceHalfX;
    *y = PhotoModeRandomIndex(kPlaceSpanY) - kPlaceHalfY;
}

}  // namespace Layout
