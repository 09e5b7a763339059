#include "qmgl/core/math/vector_slerp.h"

#include <cmath>

namespace Math {

namespace {

// Above this cosine the angle is too small for sin(t x angle) / sin(angle).
constexpr float kSlerpLinearCosine = 0.9f;

float SlerpDot(const Vector4& a, const Vector4& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

}  // namespace

Vector4* Vector4Slerp(Vector4* out, const Vector4& a, const Vector4& b, float t)
{
    const float cosine = SlerpDot(a, b);
    float wa = 1.0f - t;
    float wb = t;
    const bool linear = cosine <= -1.0f || cosine >= kSlerpLinearCosine;
    if (!linear) {
        const float angle = std::acos(cosine);
        const float sine = std::sin(angle);
        wa = std::sin((1.0f - t) * angle) / sine;
        wb = std::sin(t * angle) / sine;
    }
    Vector4 r{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
    if (linear) {
        const float length = std::sqrt(SlerpDot(r, r));
        r = Vector4{r.x / length, r.y / length, r.z / length, r.w / length};
    }
    *out = r;
    return out;
}

}  // namespace Math
