#include "qmgl/core/math/fast_trig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr float kTwoPi = 6.2831855f;

TEST(FastTrig, ExactAtZero)
{
    EXPECT_EQ(qmgl::FastCos(0.0f), 1.0f);
    EXPECT_EQ(qmgl::FastCos(-0.0f), 1.0f);
    EXPECT_EQ(qmgl::FastSin(0.0f), 0.0f);
}

TEST(FastTrig, SymmetryAndAccuracyOverHundredRadians)
{
    float worstCos = 0.0f;
    float worstSin = 0.0f;
    for (int i = -200000; i <= 200000; ++i) {
        const float x = static_cast<float>(i) * 0.0005f;
        const float c = qmgl::FastCos(x);
        const float s = qmgl::FastSin(x);
        ASSERT_EQ(c, qmgl::FastCos(-x)) << x;  // even
        ASSERT_EQ(s, -qmgl::FastSin(-x)) << x; // odd
        worstCos = std::fmax(worstCos, static_cast<float>(std::fabs(c - std::cos(double{x}))));
        worstSin = std::fmax(worstSin, static_cast<float>(std::fabs(s - std::sin(double{x}))));
    }
    EXPECT_LT(worstCos, 1e-4f);
    EXPECT_LT(worstSin, 1e-4f);
}

TEST(FastTrig, WholeTurnsAndPolynomialSeams)
{
    EXPECT_EQ(qmgl::FastCos(7.0f), qmgl::FastCos(7.0f - kTwoPi));
    EXPECT_NEAR(qmgl::FastCos(3.1415927f), -1.0f, 1e-6f);
    // Both sides of each polynomial switch agree to the approximation's accuracy.
    const float cosSplit = 0.9083185f;
    EXPECT_NEAR(qmgl::FastCos(std::nextafter(cosSplit, 0.0f)), qmgl::FastCos(cosSplit), 1e-4f);
    const float sinSplit = 0.6683185f;
    EXPECT_NEAR(qmgl::FastSin(std::nextafter(sinSplit, 0.0f)), qmgl::FastSin(sinSplit), 1e-4f);
}

TEST(FastTrig, HugeAndInfiniteAnglesReturnAtOnce)
{
    // A turn-by-turn reduction would loop for ever on infinity and for hours
    // on 1e30.
    const float huge = qmgl::FastCos(1e30f);
    EXPECT_GE(huge, -1.0001f);
    EXPECT_LE(huge, 1.0001f);
    EXPECT_TRUE(std::isnan(qmgl::FastCos(std::numeric_limits<float>::infinity())));
    EXPECT_TRUE(std::isnan(qmgl::FastCos(-std::numeric_limits<float>::infinity())));
    EXPECT_TRUE(std::isnan(qmgl::FastSin(std::numeric_limits<float>::infinity())));
}

}  // namespace
