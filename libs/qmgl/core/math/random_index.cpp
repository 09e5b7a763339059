#include "qmgl/core/math/random_index.h"

#include <algorithm>

#include "qmx/math/random.h"

namespace Math {

int32_t RandomIndexOf(float f, int32_t n)
{
    return std::min(static_cast<int32_t>(f * static_cast<float>(n)), n - 1);
}

int32_t RandomIndex(int32_t n) { return RandomIndexOf(qmx::math::RandomFloat(), n); }

}  // namespace Math
