#include "qmgl/core/math/yaw_angles.h"

#include <gtest/gtest.h>

#include "qmgl/core/math/trig.h"

namespace {

TEST(YawAngles, WrapAngleAndRotateAroundY)
{
    struct WrapCase {
        float a, b, expected;
    } wraps[] = {
        {1.0f, 0.0f, 1.0f},
        {Math::kTwoPi + 1.0f, 0.0f, 1.0f},
        {-1.0f, 0.0f, Math::kTwoPi - 1.0f},                  // negative: one turn more
        {-Math::kTwoPi - 1.0f, 0.0f, Math::kTwoPi - 1.0f},
        {3.0f * Math::kTwoPi + 0.5f, 0.0f, 0.5f},
        {-0.5f, -Math::kTwoPi, -0.5f},  // 2 pi - 0.5 is above b + 2 pi: one more off
    };
    for (const WrapCase& c : wraps)
        EXPECT_NEAR(Math::WrapAngle(c.a, c.b), c.expected, 1e-5f) << c.a << " " << c.b;

    struct TurnCase {
        Math::Vector4 v;
        float angle;
        Math::Vector4 expected;
    } turns[] = {
        {{0, 0, 1, 0}, Math::kHalfPi, {1, 0, 0, 0}},   // +Z turns to +X
        {{1, 0, 0, 0}, Math::kHalfPi, {0, 0, -1, 0}},
        {{1, 5, 2, 7}, 0.0f, {1, 5, 2, 7}},              // y and w kept
        {{0, 3, 1, 1}, Math::kPi, {0, 3, -1, 1}},
    };
    for (const TurnCase& c : turns) {
        const Math::Vector4 r = Math::RotateAroundY(c.v, c.angle);
        EXPECT_NEAR(r.x, c.expected.x, 1e-4f) << c.angle;
        EXPECT_EQ(r.y, c.expected.y) << c.angle;
        EXPECT_NEAR(r.z, c.expected.z, 1e-4f) << c.angle;
        EXPECT_EQ(r.w, c.expected.w) << c.angle;
    }
}

TEST(YawAngles, YawBetweenIsSignedAndIgnoresHeight)
{
    const Math::Vector4 forward{0.0f, 0.0f, 1.0f, 0.0f};
    EXPECT_NEAR(Math::YawBetween(forward, {1, 0, 0, 0}), -Math::kHalfPi, 1e-5f);
    EXPECT_NEAR(Math::YawBetween(forward, {-1, 0, 0, 0}), Math::kHalfPi, 1e-5f);
    EXPECT_NEAR(Math::YawBetween({0.0f, 50.0f, 4.0f, 0.0f}, {0, 0, 1, 0}), 0.0f, 1e-6f)
        << "the direction's height and length do not count";
    EXPECT_NEAR(Math::YawBetween(forward, {0, 0, -1, 0}), Math::kPi, 1e-5f);
}

}  // namespace
