#include "qmgl/core/math/trig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(Trig, ExactAtZeroAndQuarterTurn)
{
    EXPECT_EQ(Math::Sin(0.0f), 0.0f);
    EXPECT_EQ(Math::Cos(0.0f), 1.0f);
    float s = -1.0f;
    float c = -1.0f;
    Math::SinCos(0.0f, &s, &c);
    EXPECT_EQ(s, 0.0f);
    EXPECT_EQ(c, 1.0f);
    EXPECT_EQ(Math::Sin(Math::kHalfPi), 1.0f);
    EXPECT_EQ(Math::Cos(Math::kHalfPi), 0.0f);
}

TEST(Trig, PolynomialErrorBelowTwoHundredThousandthOverHundredRadians)
{
    float worstSine = 0.0f;
    float worstCosine = 0.0f;
    for (int i = -200000; i <= 200000; ++i) {
        const float angle = static_cast<float>(i) * 0.0005f;
        float s = 0.0f;
        float c = 0.0f;
        Math::SinCos(angle, &s, &c);
        ASSERT_EQ(s, Math::Sin(angle));
        ASSERT_EQ(c, Math::Cos(angle));
        worstSine = std::max(worstSine, static_cast<float>(std::fabs(s - std::sin(double{angle}))));
        worstCosine = std::max(worstCosine, static_cast<float>(std::fabs(c - std::cos(double{angle}))));
    }
    EXPECT_LT(worstSine, 2e-5f);
    EXPECT_LT(worstCosine, 2e-5f);
}

// Far from zero the angle is reduced by whole float quarter turns (the turn
// the callers' own angles are built from) and then evaluated exactly: the
// reference does the same in double precision, on both sides of the switch
// from the single-precision split to the double one.
TEST(Trig, WideAnglesStayWithinTwoHundredThousandthsOfTheReducedReference)
{
    struct Range {
        const char* name;
        float from;
        float step;
        int count;
    };
    const Range ranges[] = {
        {"one thousand radians either side", -1000.0f, 0.0137f, 146000},
        {"around the switch to double precision", 4090.0f, 0.0009765625f, 12288},
        {"negative side of the switch", -4102.0f, 0.0009765625f, 12288},
        {"far out", 1.0e6f, 0.0625f, 20000},
    };
    for (const Range& range : ranges) {
        float worst = 0.0f;
        for (int i = 0; i < range.count; ++i) {
            const float angle = range.from + static_cast<float>(i) * range.step;
            const double turns = std::nearbyint(double{angle} / double{Math::kHalfPi});
            const double r = double{angle} - turns * double{Math::kHalfPi};
            const int quadrant = static_cast<int>(std::fmod(turns, 4.0) + 4.0) % 4;
            const double sines[4] = {std::sin(r), std::cos(r), -std::sin(r), -std::cos(r)};
            const double expectedSine = sines[quadrant];
            const double expectedCosine = sines[(quadrant + 1) % 4];
            float s = 0.0f;
            float c = 0.0f;
            Math::SinCos(angle, &s, &c);
            worst = std::max(worst, static_cast<float>(std::fabs(s - expectedSine)));
            worst = std::max(worst, static_cast<float>(std::fabs(c - expectedCosine)));
        }
        EXPECT_LT(worst, 2e-5f) << range.name;
    }
}

TEST(Trig, SineIsOddCosineIsEvenAndBothRepeatEveryTurn)
{
    for (float x : {0.1f, 0.6683185f, 1.0f, 2.5f, 3.1415927f, 4.0f, 7.5f, 40.0f}) {
        EXPECT_EQ(Math::Sin(-x), -Math::Sin(x)) << x;
        EXPECT_EQ(Math::Cos(-x), Math::Cos(x)) << x;
        // Two evaluations on either side of a polynomial switch may differ
        // by both polynomials' errors.
        EXPECT_NEAR(Math::Cos(x + Math::kTwoPi), Math::Cos(x), 4e-5f) << x;
        EXPECT_NEAR(Math::Sin(x + Math::kTwoPi), Math::Sin(x), 4e-5f) << x;
    }
}

TEST(Trig, HugeAndNonFiniteAngles)
{
    // Angles so large that subtracting a turn no longer changes them are
    // reduced by remainder instead of looping.
    for (float x : {1.0e7f, 3.0e20f, -3.0e38f}) {
        const float s = Math::Sin(x);
        const float c = Math::Cos(x);
        EXPECT_LE(std::fabs(s), 1.0f) << x;
        EXPECT_LE(std::fabs(c), 1.0f) << x;
        EXPECT_NEAR(s * s + c * c, 1.0f, 1e-4f) << x;
    }
    EXPECT_TRUE(std::isnan(Math::Sin(std::numeric_limits<float>::infinity())));
    EXPECT_TRUE(std::isnan(Math::Cos(std::numeric_limits<float>::quiet_NaN())));
}

TEST(Trig, WrapAnglePiLandsInHalfOpenRange)
{
    struct Case {
        float angle;
        float expected;
    };
    const Case cases[] = {
        {0.0f, 0.0f},
        {Math::kPi, Math::kPi},
        {-Math::kPi, Math::kPi},
        {1.5f * Math::kPi, -0.5f * Math::kPi},
        {-1.5f * Math::kPi, 0.5f * Math::kPi},
        {7.0f, 7.0f - Math::kTwoPi},
        {-20.0f, -20.0f + 3.0f * Math::kTwoPi},
    };
    for (const Case& c : cases) {
        const float wrapped = Math::WrapAnglePi(c.angle);
        EXPECT_NEAR(wrapped, c.expected, 2e-6f) << c.angle;
        EXPECT_GT(wrapped, -Math::kPi) << c.angle;
        EXPECT_LE(wrapped, Math::kPi) << c.angle;
    }
}

}  // namespace
