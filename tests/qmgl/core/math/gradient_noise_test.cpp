#include "qmgl/core/math/gradient_noise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

namespace {

using qmgl::NoisePermutationTable;

bool IsPermutation(const NoisePermutationTable& table)
{
    bool seen[256] = {};
    for (uint8_t v : table) {
        if (seen[v])
            return false;
        seen[v] = true;
    }
    return true;
}

// s(f) = 6f^5 - 15f^4 + 10f^3 in double precision.
double FadeD(double f) { return f * f * f * (f * (f * 6.0 - 15.0) + 10.0); }

TEST(GradientNoise, TablesArePermutationsAndSeedsDiffer)
{
    EXPECT_TRUE(IsPermutation(qmgl::kNoisePermutation));
    NoisePermutationTable one{};
    NoisePermutationTable other{};
    qmgl::BuildNoisePermutation(one);
    qmgl::BuildNoisePermutationSeeded(other, 12345);
    EXPECT_TRUE(IsPermutation(one));
    EXPECT_TRUE(IsPermutation(other));
    EXPECT_NE(one, other);
    // The start-up table is the seed-1 shuffle, and seed 1 is the default.
    EXPECT_EQ(one, qmgl::g_noisePermutation);
    NoisePermutationTable seededOne{};
    qmgl::BuildNoisePermutationSeeded(seededOne, 1);
    EXPECT_EQ(one, seededOne);
}

TEST(GradientNoise, ZeroAtEveryLatticePoint)
{
    const NoisePermutationTable& terrain = qmgl::g_noisePermutation;
    for (int x = -300; x <= 300; x += 7) {
        for (int y = -3; y <= 3; ++y) {
            for (int z = -2; z <= 2; ++z) {
                const float fx = static_cast<float>(x);
                const float fy = static_cast<float>(y);
                const float fz = static_cast<float>(z);
                ASSERT_EQ(qmgl::GradientNoise1(fx), 0.0f) << x;
                ASSERT_EQ(qmgl::GradientNoise3(fx, fy, fz), 0.0f) << x << " " << y << " " << z;
                ASSERT_EQ(qmgl::GradientNoise4(fx, fy, fz, fy - fz), 0.0f) << x << " " << y << " " << z;
                ASSERT_EQ(qmgl::GradientNoise3(terrain, fx, fy, fz), 0.0f);
                ASSERT_EQ(qmgl::GradientNoise4(terrain, fx, fy, fz, fx + fz), 0.0f);
            }
        }
    }
}

TEST(GradientNoise, PeriodOf256OnEveryAxis)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> coord(-4.0f, 4.0f);
    const NoisePermutationTable& terrain = qmgl::g_noisePermutation;
    for (int n = 0; n < 200; ++n) {
        // Quarter steps keep x and x + 256 exactly representable with the same fraction.
        float c[4];
        for (float& v : c)
            v = std::round(coord(rng) * 64.0f) / 64.0f;
        const float s = 256.0f;
        EXPECT_EQ(qmgl::GradientNoise1(c[0] + s), qmgl::GradientNoise1(c[0]));
        const float n3 = qmgl::GradientNoise3(c[0], c[1], c[2]);
        EXPECT_EQ(qmgl::GradientNoise3(c[0] + s, c[1], c[2]), n3);
        EXPECT_EQ(qmgl::GradientNoise3(c[0], c[1] - s, c[2]), n3);
        EXPECT_EQ(qmgl::GradientNoise3(c[0], c[1], c[2] + 2 * s), n3);
        const float n4 = qmgl::GradientNoise4(c[0], c[1], c[2], c[3]);
        EXPECT_EQ(qmgl::GradientNoise4(c[0] + s, c[1], c[2], c[3]), n4);
        EXPECT_EQ(qmgl::GradientNoise4(c[0], c[1] + s, c[2], c[3]), n4);
        EXPECT_EQ(qmgl::GradientNoise4(c[0], c[1], c[2] - s, c[3]), n4);
        EXPECT_EQ(qmgl::GradientNoise4(c[0], c[1], c[2], c[3] + s), n4);
        const float t4 = qmgl::GradientNoise4(terrain, c[0], c[1], c[2], c[3]);
        EXPECT_EQ(qmgl::GradientNoise4(terrain, c[0] + s, c[1] - s, c[2] + s, c[3] - s), t4);
        EXPECT_EQ(qmgl::GradientNoise3(terrain, c[0] - s, c[1] + s, c[2] + s),
                  qmgl::GradientNoise3(terrain, c[0], c[1], c[2]));
    }
}

TEST(GradientNoise, OneDimensionIsThreeDimensionsOnTheXAxis)
{
    for (int i = -2000; i <= 2000; ++i) {
        const float x = static_cast<float>(i) * 0.0137f;
        ASSERT_EQ(qmgl::GradientNoise1(x), qmgl::GradientNoise3(x, 0.0f, 0.0f)) << x;
    }
    // Floor, not truncation, picks the cell: -0.25 lies in cell -1 (255) at
    // fraction 0.75, so the upper corner is cell 0.
    const NoisePermutationTable& p = qmgl::kNoisePermutation;
    const auto term = [](int h, double d) {
        const int g = h % 12;
        return g >= 8 ? 0.0 : ((g & 1) ? -d : d);
    };
    const double lower = term(p[p[p[255]]], 0.75);
    const double upper = term(p[p[p[0]]], -0.25);
    const double expected = lower + (upper - lower) * FadeD(0.75);
    EXPECT_NEAR(qmgl::GradientNoise1(-0.25f), expected, 1e-6);
}

TEST(GradientNoise, BothFamiliesAgreeInThreeDimensionsOnOneTable)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> coord(-300.0f, 300.0f);
    for (int n = 0; n < 2000; ++n) {
        const float x = coord(rng);
        const float y = coord(rng);
        const float z = coord(rng);
        const float cloth = qmgl::GradientNoise3(x, y, z);
        const float terrain = qmgl::GradientNoise3(qmgl::kNoisePermutation, x, y, z);
        ASSERT_EQ(std::memcmp(&cloth, &terrain, sizeof(float)), 0) << x << " " << y << " " << z;
    }
}

// With every hash equal, every corner has the same gradient G and the noise
// is sum_i G_i (f_i - s(f_i)): a closed form that pins each family's rule.
TEST(GradientNoise, FourDimensionalGradientRulesOfEachFamily)
{
    struct Case {
        const char* name;
        uint8_t hash;
        double clothGradient[4];    // dy below 16
        double terrainGradient[4];  // dy below 12
    };
    const Case cases[] = {
        // g = 13: bits 0 and 2 set. Cloth (-dx, +dy, -dw); terrain (-dx, +dz, -dw).
        {"g13", 13, {-1, 1, 0, -1}, {-1, 0, 1, -1}},
        // g = 14: bits 1 and 2. Cloth (dx, -dy, -dw); terrain (dx, -dz, -dw).
        {"g14", 14, {1, -1, 0, -1}, {1, 0, -1, -1}},
        // g = 11 agrees: (-dx, -dy, +dw).
        {"g11", 11, {-1, -1, 0, 1}, {-1, -1, 0, 1}},
        // g = 16 agrees: (dx, dz, dw).
        {"g16", 16, {1, 0, 1, 1}, {1, 0, 1, 1}},
        // g = 29 (bits 3, 4 and signs 0, 2): (-dy, dz, -dw).
        {"g29", 29 + 32, {0, -1, 1, -1}, {0, -1, 1, -1}},
        // g = 3: (-dx, -dy, +dz).
        {"g3", 3, {-1, -1, 1, 0}, {-1, -1, 1, 0}},
    };
    const float point[4] = {3.25f, -1.625f, 7.875f, 0.375f};
    double fraction[4];
    for (int i = 0; i < 4; ++i)
        fraction[i] = point[i] - std::floor(static_cast<double>(point[i]));
    for (const Case& c : cases) {
        NoisePermutationTable flat{};
        flat.fill(c.hash);
        double cloth = 0.0;
        double terrain = 0.0;
        for (int i = 0; i < 4; ++i) {
            cloth += c.clothGradient[i] * (fraction[i] - FadeD(fraction[i]));
            terrain += c.terrainGradient[i] * (fraction[i] - FadeD(fraction[i]));
        }
        EXPECT_NEAR(qmgl::LatticeNoise4(flat, qmgl::NoiseGradient4Rule::kDyBelow16, point[0], point[1], point[2],
                                        point[3]),
                    cloth, 1e-6)
            << c.name;
        EXPECT_NEAR(qmgl::GradientNoise4(flat, point[0], point[1], point[2], point[3]), terrain, 1e-6) << c.name;
    }
    // The table-less form is the cloth rule over the constant table.
    for (int n = 0; n < 100; ++n) {
        const float x = 0.37f * static_cast<float>(n) - 11.0f;
        EXPECT_EQ(qmgl::GradientNoise4(x, x * 0.5f, 2.0f - x, x * 1.5f),
                  qmgl::LatticeNoise4(qmgl::kNoisePermutation, qmgl::NoiseGradient4Rule::kDyBelow16, x, x * 0.5f,
                                      2.0f - x, x * 1.5f));
    }
}

// The value and its first two derivatives along an axis are continuous at a
// cell border: one-sided finite differences from each side agree.
TEST(GradientNoise, SecondOrderSmoothAcrossCellBorders)
{
    const double h = 1.0 / 256.0;
    const auto check = [&](const char* name, auto&& noise) {
        for (int border = -3; border <= 3; ++border) {
            const double b = border;
            const auto at = [&](double offset) { return static_cast<double>(noise(static_cast<float>(b + offset))); };
            const double left1 = (at(0.0) - at(-h)) / h;
            const double right1 = (at(h) - at(0.0)) / h;
            const double left2 = (at(0.0) - 2.0 * at(-h) + at(-2.0 * h)) / (h * h);
            const double right2 = (at(2.0 * h) - 2.0 * at(h) + at(0.0)) / (h * h);
            EXPECT_NEAR(left1, right1, 0.05) << name << " " << border;
            EXPECT_NEAR(left2, right2, 0.5) << name << " " << border;
        }
    };
    // Along x with the other coordinates off the lattice, so the border is not a zero plane only.
    check("1d", [](float x) { return qmgl::GradientNoise1(x); });
    check("3d-x", [](float x) { return qmgl::GradientNoise3(x, 0.3f, 0.7f); });
    check("4d-w", [](float w) {
        return qmgl::GradientNoise4(0.4f, 1.6f, 2.2f, w);
    });
}

TEST(GradientNoise, OctaveSums)
{
    const NoisePermutationTable& p = qmgl::g_noisePermutation;
    EXPECT_EQ(qmgl::FractalNoise3(p, 1.3f, 2.7f, -0.4f, 0, 0.5f), 0.0f);
    EXPECT_EQ(qmgl::FractalNoise4(p, 1.3f, 2.7f, -0.4f, 5.1f, 0, 0.5f), 0.0f);
    EXPECT_EQ(qmgl::FractalNoise3(p, 1.3f, 2.7f, -0.4f, 1, 0.5f), qmgl::GradientNoise3(p, 1.3f, 2.7f, -0.4f));
    EXPECT_EQ(qmgl::FractalNoise4(p, 1.3f, 2.7f, -0.4f, 5.1f, 1, 0.5f),
              qmgl::GradientNoise4(p, 1.3f, 2.7f, -0.4f, 5.1f));
    const float three = qmgl::GradientNoise3(p, 1.3f, 2.7f, -0.4f) +
                        0.5f * qmgl::GradientNoise3(p, 2.6f, 5.4f, -0.8f) +
                        0.25f * qmgl::GradientNoise3(p, 5.2f, 10.8f, -1.6f);
    EXPECT_FLOAT_EQ(qmgl::FractalNoise3(p, 1.3f, 2.7f, -0.4f, 3, 0.5f), three);
    const float four = qmgl::GradientNoise4(p, 0.3f, 0.1f, 0.9f, 1.7f) +
                       0.75f * qmgl::GradientNoise4(p, 0.6f, 0.2f, 1.8f, 3.4f);
    EXPECT_FLOAT_EQ(qmgl::FractalNoise4(p, 0.3f, 0.1f, 0.9f, 1.7f, 2, 0.75f), four);
}

TEST(GradientNoise, ReshuffledTableChangesTheTerrainValues)
{
    NoisePermutationTable seeded{};
    qmgl::BuildNoisePermutationSeeded(seeded, 12345);
    int differing = 0;
    for (int n = 0; n < 50; ++n) {
        const float x = 0.61f * static_cast<float>(n) + 0.1f;
        if (qmgl::GradientNoise3(seeded, x, 0.3f, 0.6f) != qmgl::GradientNoise3(qmgl::g_noisePermutation, x, 0.3f, 0.6f))
            ++differing;
    }
    EXPECT_GT(differing, 25);
}

TEST(GradientNoise, NonFiniteAndHugeInputsStayDefined)
{
    EXPECT_TRUE(std::isnan(qmgl::GradientNoise3(NAN, 0.5f, 0.5f)));
    EXPECT_TRUE(std::isnan(qmgl::GradientNoise1(INFINITY)));
    // Beyond 2^24 every float is an integer: a lattice point.
    EXPECT_EQ(qmgl::GradientNoise3(3.0e9f, -5.0e12f, 1.0e30f), 0.0f);
    EXPECT_EQ(qmgl::GradientNoise4(3.0e9f, 0.0f, 7.0f, -1.0e20f), 0.0f);
}

TEST(GradientNoise, StepFraction)
{
    struct Case {
        float a;
        float b;
        float expected;
    };
    const Case cases[] = {
        {0.3f, 1.0f, 0.3f}, {0.7f, 1.0f, 0.7f}, {0.3f, 0.0f, 0.0f}, {1.0f, 2.5f, 1.0f},
        {1.0f, 0.5f, 1.0f}, {0.5f, 2.0f, 0.75f}, {0.0f, 3.0f, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(qmgl::StepFraction(c.a, c.b), c.expected) << c.a << " " << c.b;
    // Two half steps compound to one whole step.
    const float half = qmgl::StepFraction(0.2f, 0.5f);
    EXPECT_NEAR(1.0f - (1.0f - half) * (1.0f - half), 0.2f, 1e-6f);
}

}  // namespace
