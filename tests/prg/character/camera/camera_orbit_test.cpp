#include "character/camera/camera_orbit.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

using namespace Game::Camera;

constexpr float kOrbitTestDeg = 0.017453292f;

TEST(CameraApproach, ClosesTheGapBeyondTheDeadZone)
{
    struct Case {
        const char* name;
        bool angle;
        float c, g, dz, rate, max, expected;
    } cases[] = {
        {"100 units at rate 8, dead zone 10", false, 0, 100, 10, 8, 40, 11.25f},
        {"downward by the same rule", false, 100, 0, 10, 8, 40, 88.75f},
        {"a step is capped", false, 0, 1000, 10, 2, 40, 40.0f},
        {"exactly the dead zone stays", false, 0, 10, 10, 8, 40, 0.0f},
        {"rate below 1 stays", false, 0, 100, 10, 0.5f, 40, 0.0f},
        {"distance gap 1000 at 72", false, 0, 1000, 10, 72, 60.0000038f, 13.75f},
        {"350 to 10 degrees turns through 0", true, 350 * kOrbitTestDeg, 10 * kOrbitTestDeg, 1 * kOrbitTestDeg, 1, 100, 9 * kOrbitTestDeg},
        {"10 to 350 degrees turns back", true, 10 * kOrbitTestDeg, 350 * kOrbitTestDeg, 1 * kOrbitTestDeg, 1, 100, 351 * kOrbitTestDeg},
        {"angle within the dead zone wraps only", true, -0.5f * kOrbitTestDeg, 0, 1 * kOrbitTestDeg, 1, 100, 359.5f * kOrbitTestDeg},
        {"angle rate below 1 is unchanged", true, -1.0f, 2.0f, 0, 0.5f, 1, -1.0f},
    };
    for (const Case& c : cases) {
        const float got = c.angle ? ApproachAngle(c.c, c.g, c.dz, c.rate, c.max) : Approach(c.c, c.g, c.dz, c.rate, c.max);
        EXPECT_NEAR(got, c.expected, 2e-5f) << c.name;
        if (c.angle && c.rate >= 1.0f) {
            EXPECT_GE(got, 0.0f) << c.name;
            EXPECT_LT(got, kCameraTwoPi) << c.name;
        }
    }
}

TEST(CameraOrbit, SolvingTheEyeThenTheAnglesKeepsThePitch)
{
    for (float pitch = -1.5f; pitch <= 1.5f; pitch += 0.25f) {
        CameraOrbit orbit;
        orbit.target = Math::Vector4{10, 20, 30, 1};
        orbit.pitch = pitch;
        orbit.yaw = 0.7f;
        orbit.distance = 250.0f;
        orbit.Solve(kSolveEye);
        EXPECT_EQ(orbit.eye.w, 1.0f);
        orbit.Solve(kSolveAngles);
        EXPECT_NEAR(orbit.pitch, pitch, 1e-4f) << pitch;
        EXPECT_NEAR(orbit.yaw, 0.7f, 1e-4f) << pitch;
        EXPECT_NEAR(orbit.distance, 250.0f, 1e-2f) << pitch;
    }
}

TEST(CameraOrbit, SolveKindsAndTheStraightDownCase)
{
    CameraOrbit orbit;
    orbit.eye = Math::Vector4{0, 100, 0, 1};
    orbit.Solve(kSolveAngles);
    EXPECT_TRUE(std::isfinite(orbit.pitch)) << "eye straight above";
    EXPECT_NEAR(orbit.pitch, -1.5607966f, 1e-5f) << "atan2(-100, 1)";
    EXPECT_FLOAT_EQ(orbit.distance, 100.0f);

    orbit = CameraOrbit{};
    orbit.eye = Math::Vector4{0, 0, -50, 1};
    orbit.distance = 50.0f;
    orbit.yaw = kCameraPi;
    orbit.Solve(kSolveTarget);
    EXPECT_NEAR(orbit.target.z, 0.0f, 1e-4f);
    EXPECT_EQ(orbit.target.w, 1.0f);
    const CameraOrbit before = orbit;
    orbit.Solve(7);
    EXPECT_EQ(orbit.target.z, before.target.z) << "other kinds do nothing";
}

}  // namespace
