#include "qmgl/core/math/color_multiplier.h"

#include <gtest/gtest.h>

#include <limits>

#include "math_test_util.h"

namespace {

using Math::Vector4;

TEST(ColorMultiplier, PackPlacesChannelsAndTheMultiplierByte)
{
    struct Case {
        const char* name;
        Vector4 color;
        float a, b, d;
        uint32_t expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"plain", {1.0f, 0.5f, 0.0f, 0.0f}, 1.0f, 0.5f, 0.0f, 0xFF800000u},
        {"negative channel", {-0.5f, 0.2f, 1.0f, 0.0f}, 0.2f, 0.0f, 1.0f, 0x0033FF00u},
        {"double", {1.0f, 0.5f, 0.25f, 0.0f}, 2.0f, 1.0f, 0.5f, 0xFF804055u},
        {"four", {1.0f, 1.0f, 1.0f, 0.0f}, 1.0f, 4.0f, 1.0f, 0xFFFFFFFFu},
        {"above four", {0.5f, 0.5f, 0.5f, 0.0f}, 9.0f, 0.0f, 0.0f, 0x808080FFu},
        {"clamped with multiplier", {3.0f, 0.0f, 0.0f, 0.0f}, 3.0f, 0.0f, 0.0f, 0xFF0000AAu},
        // Without a multiplier a channel above 1 would spill into the next
        // byte; it is capped instead.
        {"capped without multiplier", {1.5f, 0.0f, 0.0f, 0.0f}, 1.0f, 0.0f, 0.0f, 0xFF000000u},
        {"NaN channel", {nan, 1.0f, 0.0f, 0.0f}, 1.0f, 0.0f, 0.0f, 0x00FF0000u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qmx::math::PackColorWithMultiplier(c.color, c.a, c.b, c.d), c.expected) << c.name;
}

TEST(ColorMultiplier, UnpackAppliesTheFactor)
{
    Vector4 out;
    EXPECT_EQ(qmx::math::UnpackColorWithMultiplier(&out, 0xFF800000u, 0.5f), &out);
    EXPECT_TRUE(mathtest::Near(out, Vector4{1.0f, 128.0f / 255.0f, 0.0f, 0.5f}, 1e-6f));
    qmx::math::UnpackColorWithMultiplier(&out, 0xFF804055u, 1.0f);  // factor 2
    EXPECT_TRUE(mathtest::Near(out, Vector4{2.0f, 256.0f / 255.0f, 128.0f / 255.0f, 1.0f}, 1e-6f));
    qmx::math::UnpackColorWithMultiplier(&out, 0x808080FFu, 1.0f);  // factor 4
    EXPECT_TRUE(mathtest::Near(out, Vector4{512.0f / 255.0f, 512.0f / 255.0f, 512.0f / 255.0f, 1.0f}, 1e-6f));
}

TEST(ColorMultiplier, ApplySaturatesAndClearsTheMultiplier)
{
    EXPECT_EQ(qmx::math::ApplyColorMultiplier(0x10203000u, 0x7Fu), 0x1020307Fu);
    // Factor 2: 0x10 -> 0x20, 0x64 -> 0xC8, 0xC8 -> 400 saturates to 0xFF.
    EXPECT_EQ(qmx::math::ApplyColorMultiplier(0x1064C855u, 0x00u), 0x20C8FF00u);
    EXPECT_EQ(qmx::math::ApplyColorMultiplier(0x1064C855u, 0x11u), 0x20C8FF11u);
}

}  // namespace
