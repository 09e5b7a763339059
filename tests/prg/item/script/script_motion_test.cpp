// The scripted motion: trapezoid integration in reference frames, the life
// time, the angular velocity and the pose with and without facing the motion.
#include "item/script/script_motion.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(ScriptMotionTest, GravityAndSpeedIntegrateByTheTrapezoidRule)
{
    Item::ScriptMotion motion;
    motion.gravity = 0.25f;
    motion.velocity = {0.0f, 0.0f, 2.0f, 0.0f};
    motion.acceleration = {0.5f, 0.0f, 0.0f, 0.0f};
    const float dt = 1.0f / 60.0f;
    // The same float sums, step by step: f = dt / (1/30) = 0.5.
    float ux = 0.0f, uy = 0.0f, uz = 2.0f, px = 0.0f, py = 0.0f, pz = 0.0f;
    const float f = dt / 0.033333335f;
    for (int step = 0; step < 40; ++step) {
        ASSERT_TRUE(motion.Step(dt));
        const float vx = ux + (0.5f - 0.0f * ux) * f;
        const float vy = uy + (0.0f - 0.25f - 0.0f * uy) * f;
        const float vz = uz + (0.0f - 0.0f * uz) * f;
        px += (ux + vx) * f / 2.0f;
        py += (uy + vy) * f / 2.0f;
        pz += (uz + vz) * f / 2.0f;
        ux = vx;
        uy = vy;
        uz = vz;
    }
    EXPECT_FLOAT_EQ(f, 0.5f);
    EXPECT_EQ(motion.position.x, px);
    EXPECT_EQ(motion.position.y, py);
    EXPECT_EQ(motion.position.z, pz);
    EXPECT_EQ(motion.velocity.y, uy);
    EXPECT_EQ(motion.rotation.w, 1.0f) << "no angular velocity, no turn";
}

TEST(ScriptMotionTest, TheLifeTimeRunsOutOnceThenStopsEveryStep)
{
    Item::ScriptMotion motion;
    motion.lifeTime = 0.02f;
    motion.velocity = {1.0f, 0.0f, 0.0f, 0.0f};
    EXPECT_TRUE(motion.Step(0.05f));
    EXPECT_EQ(motion.lifeTime, 0.0f);
    const float x = motion.position.x;
    EXPECT_FALSE(motion.Step(0.05f));
    EXPECT_EQ(motion.position.x, x) << "nothing moves after the end";
    Item::ScriptMotion forever;
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(forever.Step(100.0f));
    EXPECT_EQ(forever.lifeTime, Item::kScriptUnlimitedLife);
}

TEST(ScriptMotionTest, AnAngularVelocityTurnsByItsAnglePerReferenceFrame)
{
    Item::ScriptMotion motion;
    const float half = 0.5f * 0.3f;  // 0.3 rad per reference frame about y
    motion.angularVelocity = {0.0f, std::sin(half), 0.0f, std::cos(half)};
    motion.Step(2.0f * 0.033333335f);  // two reference frames
    EXPECT_NEAR(2.0f * std::atan2(motion.rotation.y, motion.rotation.w), 0.6f, 1e-5f);
    EXPECT_NEAR(motion.rotation.x, 0.0f, 1e-6f);
}

TEST(ScriptMotionTest, TheStepRotationMultipliesTheHeldRotationFromTheLeft)
{
    const float r = std::sqrt(0.5f);
    Item::ScriptMotion motion;
    motion.rotation = {r, 0.0f, 0.0f, r};         // a quarter turn about x
    motion.angularVelocity = {0.0f, r, 0.0f, r};  // a quarter turn about y per reference frame
    motion.Step(0.033333335f);
    // step * rotation = (0, r, 0, r) * (r, 0, 0, r) = (1/2, 1/2, -1/2, 1/2).
    EXPECT_NEAR(motion.rotation.x, 0.5f, 1e-5f);
    EXPECT_NEAR(motion.rotation.y, 0.5f, 1e-5f);
    EXPECT_NEAR(motion.rotation.z, -0.5f, 1e-5f);
    EXPECT_NEAR(motion.rotation.w, 0.5f, 1e-5f);
}

TEST(ScriptMotionTest, ThePoseFacesTheMotionWhenDirectional)
{
    struct Case {
        const char* name;
        Math::Vector4 velocity;
        Math::Vector4 forward;  // the pose's row 2
    };
    const Case cases[] = {
        {"along +x", {3.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}},
        {"straight up: pitch -90 degrees", {0.0f, 2.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}},
        {"at rest: the identity", {0.0f, 0.001f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        Item::ScriptMotion motion;
        motion.directional = 1;
        motion.velocity = c.velocity;
        motion.position = {1.0f, 2.0f, 3.0f, 0.0f};
        const Math::Matrix44 m = motion.GetWorldMatrix();
        for (int row = 0; row < 4; ++row)
            for (float v : {m.r[row].x, m.r[row].y, m.r[row].z, m.r[row].w})
                ASSERT_FALSE(std::isnan(v)) << c.name;
        EXPECT_NEAR(m.r[2].x, c.forward.x, 1e-5f) << c.name;
        EXPECT_NEAR(m.r[2].y, c.forward.y, 1e-5f) << c.name;
        EXPECT_NEAR(m.r[2].z, c.forward.z, 1e-5f) << c.name;
        EXPECT_EQ(m.r[3].x + m.r[3].y + m.r[3].z, 6.0f) << c.name;
        EXPECT_EQ(m.r[3].w, 1.0f) << c.name;
    }
    Item::ScriptMotion turned;
    turned.SetPose(Item::ScriptMotion{}.GetWorldMatrix());
    EXPECT_EQ(turned.rotation.w, 1.0f);
}

}  // namespace
