#include "qmgl/effect/cubic_spline4.h"

#include <cmath>
#include <cstring>

namespace qmgl {
namespace {

constexpr uint64_t kHeaderBytes = 56;

float& SplineComponent(Math::Vector4& v, int c) { return (&v.x)[c]; }
float SplineComponent(const Math::Vector4& v, int c) { return (&v.x)[c]; }

}  // namespace

uint64_t CubicSpline4BlockSize(uint32_t capacity)
{
    const uint64_t n = capacity < 2 ? 2 : capacity;
    return 32 * n + 36 * (n - 1) + 72;
}

void InitCubicSpline4Empty(S_CUBIC_SPLINE4* spline)
{
    std::memset(spline, 0, sizeof(*spline));
    spline->laidOut = 1;
}

S_CUBIC_SPLINE4* InitCubicSpline4(void* block, uint32_t capacity)
{
    if (block == nullptr || capacity < 2)
        return nullptr;
    auto* spline = static_cast<S_CUBIC_SPLINE4*>(block);
    const uintptr_t start = reinterpret_cast<uintptr_t>(block) + kHeaderBytes;
    auto* points = reinterpret_cast<Math::Vector4*>((start + 15) & ~uintptr_t{15});
    spline->capacity = capacity;
    spline->count = 0;
    spline->laidOut = 1;
    spline->dirty = 0;
    spline->points = points;
    spline->linear = points + capacity;
    spline->quadratic = spline->linear + (capacity - 1);
    spline->cubic = spline->quadratic + capacity;
    spline->scratch = reinterpret_cast<float*>(spline->cubic + (capacity - 1));
    return spline;
}

void SolveCubicSpline4(S_CUBIC_SPLINE4* spline)
{
    if (spline->dirty == 0)
        return;
    const uint32_t m = spline->count;
    if (m < 2 || m > spline->capacity)
        return;
    spline->dirty = 0;
    const Math::Vector4* p = spline->points;
    Math::Vector4* a = spline->linear;
    Math::Vector4* b = spline->quadratic;
    Math::Vector4* cc = spline->cubic;
    float* w = spline->scratch;
    for (int c = 0; c < 4; ++c) {
        SplineComponent(b[0], c) = 0.0f;
        SplineComponent(b[m - 1], c) = 0.0f;
        for (uint32_t i = 1; i + 1 < m; ++i)
            SplineComponent(b[i], c) = 3.0f * (SplineComponent(p[i - 1], c) - 2.0f * SplineComponent(p[i], c) + SplineComponent(p[i + 1], c));
        // Forward sweep of the 1-4-1 system, then back substitution.
        w[0] = 0.0f;
        for (uint32_t j = 1; j + 1 < m; ++j) {
            w[j] = 1.0f / (4.0f - w[j - 1]);
            SplineComponent(b[j], c) = (SplineComponent(b[j], c) - SplineComponent(b[j - 1], c)) * w[j];
        }
        for (uint32_t i = m - 2; i >= 1; --i)
            SplineComponent(b[i], c) = SplineComponent(b[i], c) - w[i] * SplineComponent(b[i + 1], c);
        for (uint32_t k = 0; k + 1 < m; ++k) {
            SplineComponent(cc[k], c) = (SplineComponent(b[k + 1], c) - SplineComponent(b[k], c)) / 3.0f;
            SplineComponent(a[k], c) = SplineComponent(p[k + 1], c) - SplineComponent(p[k], c) - SplineComponent(b[k], c) - SplineComponent(cc[k], c);
        }
    }
}

void EvaluateCubicSpline4Segment(const S_CUBIC_SPLINE4* spline, uint32_t k, float t, Math::Vector4* out)
{
    const Math::Vector4& p = spline->points[k];
    const Math::Vector4& a = spline->linear[k];
    const Math::Vector4& b = spline->quadratic[k];
    const Math::Vector4& c = spline->cubic[k];
    for (int i = 0; i < 4; ++i)
        SplineComponent(*out, i) = ((SplineComponent(c, i) * t + SplineComponent(b, i)) * t + SplineComponent(a, i)) * t + SplineComponent(p, i);
}

void EvaluateCubicSpline4(const S_CUBIC_SPLINE4* spline, float x, Math::Vector4* out)
{
    const uint32_t m = spline->count;
    if (m < 2 || m > spline->capacity) {
        *out = m > 0 && spline->points != nullptr ? spline->points[0] : Math::Vector4{};
        return;
    }
    float whole = 0.0f;
    const float fraction = std::modf(x, &whole);
    // Only whole >= 1 moves past segment 0; the comparison keeps huge
    // parameters from converting out of range.
    uint32_t k = 0;
    if (whole >= 1.0f)
        k = whole >= static_cast<float>(m - 2) ? m - 2 : static_cast<uint32_t>(whole);
    EvaluateCubicSpline4Segment(spline, k, fraction, out);
}

}  // namespace qmgl
