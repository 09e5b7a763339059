#include "qmgl/effect/cubic_spline4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Math::Vector4;

struct Spline {
    explicit Spline(uint32_t n) : block(qmgl::CubicSpline4BlockSize(n) / 8 + 2)
    {
        // A start 8 bytes past a 16-byte boundary: the points must still
        // land on one.
        spline = qmgl::InitCubicSpline4(block.data() + 1, n);
    }
    std::vector<uint64_t> block;
    qmgl::S_CUBIC_SPLINE4* spline = nullptr;
};

TEST(CubicSpline4, LayoutFitsTheBlock)
{
    Spline s(5);
    ASSERT_NE(s.spline, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(s.spline->points) % 16, 0u);
    EXPECT_GE(reinterpret_cast<uint8_t*>(s.spline->points), reinterpret_cast<uint8_t*>(s.spline) + 56);
    const uint8_t* end = reinterpret_cast<uint8_t*>(s.spline->scratch + 4);
    EXPECT_LE(end, reinterpret_cast<uint8_t*>(s.spline) + qmgl::CubicSpline4BlockSize(5));
    EXPECT_EQ(qmgl::CubicSpline4BlockSize(5), 32u * 5 + 36 * 4 + 72);
    EXPECT_EQ(s.spline->laidOut, 1);
    EXPECT_EQ(qmgl::InitCubicSpline4(s.block.data(), 1), nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(s.spline) % 16, 8u);
    qmgl::S_CUBIC_SPLINE4 empty;
    qmgl::InitCubicSpline4Empty(&empty);
    EXPECT_EQ(empty.capacity, 0u);
    Vector4 out{1, 1, 1, 1};
    qmgl::EvaluateCubicSpline4(&empty, 0.5f, &out);
    EXPECT_EQ(out.x, 0.0f);
}

TEST(CubicSpline4, SolveMatchesDenseNaturalSpline)
{
    const uint32_t m = 7;
    Spline s(m);
    const float xs[m] = {0, 2, -1, 4, 4.5f, 0, 3};
    for (uint32_t i = 0; i < m; ++i)
        s.spline->points[i] = {xs[i], xs[i] * 0.5f, -xs[i], 1};
    s.spline->count = m;
    s.spline->dirty = 1;
    qmgl::SolveCubicSpline4(s.spline);
    EXPECT_EQ(s.spline->dirty, 0);

    // Dense solve of B[i-1] + 4 B[i] + B[i+1] = 3 (P[i-1] - 2 P[i] + P[i+1]),
    // B[0] = B[m-1] = 0, by Gaussian elimination in double.
    const int n = m - 2;
    std::vector<std::vector<double>> a(n, std::vector<double>(n + 1, 0.0));
    for (int r = 0; r < n; ++r) {
        const int i = r + 1;
        a[r][r] = 4;
        if (r > 0)
            a[r][r - 1] = 1;
        if (r + 1 < n)
            a[r][r + 1] = 1;
        a[r][n] = 3.0 * (xs[i - 1] - 2.0 * xs[i] + xs[i + 1]);
    }
    for (int c = 0; c < n; ++c)
        for (int r = c + 1; r < n; ++r) {
            const double f = a[r][c] / a[c][c];
            for (int k = c; k <= n; ++k)
                a[r][k] -= f * a[c][k];
        }
    std::vector<double> b(m, 0.0);
    for (int r = n - 1; r >= 0; --r) {
        double v = a[r][n];
        for (int k = r + 1; k < n; ++k)
            v -= a[r][k] * b[k + 1];
        b[r + 1] = v / a[r][r];
    }
    for (uint32_t i = 0; i < m; ++i) {
        EXPECT_NEAR(s.spline->quadratic[i].x, b[i], 1e-4) << i;
        EXPECT_NEAR(s.spline->quadratic[i].z, -b[i], 1e-4) << i;
        EXPECT_EQ(s.spline->quadratic[i].w, 0.0f);
    }
    // The curve passes through every point, and x = m - 1 evaluates the last
    // segment at t = 0, that is P[m - 2].
    Vector4 out;
    for (uint32_t i = 0; i + 1 < m; ++i) {
        qmgl::EvaluateCubicSpline4(s.spline, static_cast<float>(i), &out);
        EXPECT_NEAR(out.x, xs[i], 1e-5f) << i;
        qmgl::EvaluateCubicSpline4Segment(s.spline, i, 1.0f, &out);
        EXPECT_NEAR(out.x, xs[i + 1], 1e-4f) << i;
    }
    qmgl::EvaluateCubicSpline4(s.spline, static_cast<float>(m - 1), &out);
    EXPECT_NEAR(out.x, xs[m - 2], 1e-5f);
    // Outside the range: no segment beyond the ends is read.
    qmgl::EvaluateCubicSpline4(s.spline, -3.5f, &out);
    qmgl::EvaluateCubicSpline4(s.spline, 1e30f, &out);
    qmgl::EvaluateCubicSpline4(s.spline, NAN, &out);

    // New points without the dirty flag keep the old coefficients.
    const float before = s.spline->linear[2].x;
    s.spline->points[3].x = 100;
    qmgl::SolveCubicSpline4(s.spline);
    EXPECT_EQ(s.spline->linear[2].x, before);
}

TEST(CubicSpline4, TwoPointsAreAStraightSegment)
{
    Spline s(4);
    s.spline->points[0] = {1, 2, 3, 4};
    s.spline->points[1] = {3, -2, 3, 0};
    s.spline->count = 2;
    s.spline->dirty = 1;
    qmgl::SolveCubicSpline4(s.spline);
    for (float t : {0.0f, 0.25f, 0.5f, 0.9f}) {
        Vector4 out;
        qmgl::EvaluateCubicSpline4(s.spline, t, &out);
        EXPECT_FLOAT_EQ(out.x, 1 + 2 * t);
        EXPECT_FLOAT_EQ(out.y, 2 - 4 * t);
        EXPECT_FLOAT_EQ(out.w, 4 - 4 * t);
    }
}

}  // namespace
