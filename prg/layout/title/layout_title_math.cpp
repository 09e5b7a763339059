#include "layout/title/layout_title_math.h"

#include <algorithm>
#include <cmath>

#include "qmgl/core/math/vector_ops.h"

namespace Layout {

// An empty range would divide by zero: a value past its start counts as
// the end of the range.
float InverseLerpClamped(int32_t value, int32_t from, int32_t to)
{
    const int64_t past = std::max<int64_t>(int64_t{value} - from, 0);
    const int64_t range = int64_t{to} - from;
    if (range == 0)
        return past > 0 ? 1.0f : 0.0f;
    return std::min(static_cast<float>(past) / static_cast<float>(range), 1.0f);
}

float InverseLerpClampedAnyOrder(int32_t value, int32_t a, int32_t b)
{
    const int32_t low = std::min(a, b);
    const int64_t distance = std::abs(int64_t{a} - b);
    return InverseLerpClamped(value, low, static_cast<int32_t>(std::min<int64_t>(low + distance, INT32_MAX)));
}

float SignedAngleY(const Math::Vector4& a, const Math::Vector4& b)
{
    Math::Vector4 na;
    Math::Vector4 nb;
    Math::Vector3NormalizeSafe(&na, a);
    Math::Vector3NormalizeSafe(&nb, b);
    const float dot = std::clamp(na.x * nb.x + na.y * nb.y + na.z * nb.z, -1.0f, 1.0f);
    const float angle = std::acos(dot);
    return a.z * b.x - a.x * b.z < 0.0f ? angle : -angle;
}

Math::Vector4 FlattenY(Math::Vector4* v)
{
    v->y = 0.0f;
    return *v;
}

Math::Vector4 FlattenZ(Math::Vector4* v)
{
    v->z = 0.0f;
    return *v;
}

}  // namespace Layout
