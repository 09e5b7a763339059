#include "qmgl/core/math/vector_slerp.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(VectorSlerpTest, BlendsAlongTheCircleAndLinearlyWhenClose)
{
    const Math::Vector4 x{1, 0, 0, 0}, y{0, 1, 0, 0};
    Math::Vector4 out;
    EXPECT_EQ(Math::Vector4Slerp(&out, x, y, 0.5f), &out);
    EXPECT_NEAR(out.x, std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(out.y, std::sqrt(0.5f), 1e-6f);
    Math::Vector4Slerp(&out, x, y, 1.0f / 3.0f);
    EXPECT_NEAR(out.x, std::cos(3.14159265f / 6.0f), 1e-6f);
    EXPECT_NEAR(out.y, std::sin(3.14159265f / 6.0f), 1e-6f);
    // Dot product 0.9 or more: the normalised linear blend, which is not of
    // unit length only through rounding.
    const Math::Vector4 near{0.95f, std::sqrt(1.0f - 0.95f * 0.95f), 0, 0};
    Math::Vector4Slerp(&out, x, near, 0.5f);
    const float lx = 0.5f * (1.0f + 0.95f), ly = 0.5f * near.y;
    const float length = std::sqrt(lx * lx + ly * ly);
    EXPECT_FLOAT_EQ(out.x, lx / length);
    EXPECT_FLOAT_EQ(out.y, ly / length);
}

}  // namespace
