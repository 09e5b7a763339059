// Facing angles: the unsigned angle, its sign rule and the floor below
// which no angle is measured.
#include "qmgl/core/math/facing_angles.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Math::Vector4;

TEST(FacingAngles, UnsignedAngleAndSignFollowTheSideOfTheDirection)
{
    const Vector4 ahead{0, 0, 1, 0};
    struct Case {
        const char* name;
        Vector4 forward;
        Vector4 direction;
        float unsignedDegrees;
        float signedDegrees;
    } cases[] = {
        {"straight ahead", ahead, {0, 0, 5, 0}, 0.0f, 0.0f},
        {"to +x is to the right", ahead, {5, 0, 0, 0}, 90.0f, -90.0f},
        {"to -x is to the left", ahead, {-5, 0, 0, 0}, 90.0f, 90.0f},
        {"behind counts as the right", ahead, {0, 0, -5, 0}, 180.0f, -180.0f},
        {"45 degrees to the left", ahead, {-3, 0, 3, 0}, 45.0f, 45.0f},
        {"forward +x, direction +z is to the left", {2, 0, 0, 0}, {0, 0, 7, 0}, 90.0f, 90.0f},
        {"the w lanes are ignored", {0, 0, 1, 9}, {1, 0, 0, -4}, 90.0f, -90.0f},
        // Straight up off the axis has no side: the rule gives the negative.
        {"the y lanes count in the angle, not in the side", ahead, {0, 1, 1, 0}, 45.0f, -45.0f},
    };
    for (const Case& c : cases) {
        const Math::FacingAngle a = Math::FacingAngles(c.forward, c.direction);
        EXPECT_NEAR(a.unsignedDegrees, c.unsignedDegrees, 1e-3f) << c.name;
        EXPECT_NEAR(a.signedDegrees, c.signedDegrees, 1e-3f) << c.name;
    }
}

TEST(FacingAngles, ShortVectorsGiveNoAngle)
{
    // |f| |v| just below and just above the floor of 0.0011920929.
    const Math::FacingAngle below = Math::FacingAngles(Vector4{0, 0, 0.001f, 0}, Vector4{-1.19f, 0, 0, 0});
    EXPECT_EQ(below.unsignedDegrees, 0.0f);
    EXPECT_EQ(below.signedDegrees, 0.0f);
    const Math::FacingAngle above = Math::FacingAngles(Vector4{0, 0, 0.001f, 0}, Vector4{-1.2f, 0, 0, 0});
    EXPECT_NEAR(above.signedDegrees, 90.0f, 1e-3f);
    const Math::FacingAngle zero = Math::FacingAngles(Vector4{0, 0, 1, 0}, Vector4{0, 0, 0, 0});
    EXPECT_EQ(zero.unsignedDegrees, 0.0f);
}

TEST(FacingAngles, RoundingBeyondOneStillGivesAnAngle)
{
    // Parallel vectors whose normalised dot rounds above 1 are clamped: no NaN.
    const Math::FacingAngle a = Math::FacingAngles(Vector4{0.1f, 0.2f, 0.3f, 0}, Vector4{0.3f, 0.6f, 0.9f, 0});
    EXPECT_FALSE(std::isnan(a.unsignedDegrees));
    EXPECT_NEAR(a.unsignedDegrees, 0.0f, 0.05f);
    const Math::FacingAngle opposite =
        Math::FacingAngles(Vector4{0.1f, 0.2f, 0.3f, 0}, Vector4{-0.3f, -0.6f, -0.9f, 0});
    EXPECT_NEAR(opposite.unsignedDegrees, 180.0f, 0.05f);
}

}  // namespace
