#include "qmgl/core/math/random_index.h"

#include <algorithm>

#include "qmx/math/random.h"

namespace Math {

int32_t RandomIndexOf(float f, int32_t n)
{
    return std::min(static_cast<int32_t>(f * static_cast<float>(n)), n - 1);
}

int32_t RandomIndex(int32_t n) { return RandomIndexOf(qmx::math::RandomFloat(), n); }

int32_t RandomRange(int32_t low, int32_t high)
{
    if (low >= high)
        return low;
    const int64_t span = int64_t{high} - low;
    const int64_t pick = static_cast<int64_t>(qmx::math::RandomFloat() * static_cast<float>(span + 1));
    return static_cast<int32_t>(low + std::min(pick, span));
}

int32_t RandomIntRange(int32_t a, int32_t b) { return RandomRange(a, b); }

float RandomRange(float a, float b)
{
    if (!(a < b))
        return a;
    return a + qmx::math::RandomFloat() * (b - a);
}

}  // namespace Math
