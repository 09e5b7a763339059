#include "game/camera/follow/camera_walk.h"

#include <cmath>

#include <gtest/gtest.h>

#include "prg/game/camera/camera_player_rig.h"
#include "character/camera/camera_orbit.h"
#include "game/camera/camera_tuning.h"

namespace {

using Game::Camera::CameraManager;
using Game::Camera::GameCameraWalk;
using Game::Camera::kDegToRad;

constexpr float kWalkTestPi = 3.1415927f;

class WalkCameraTest : public cameratest::CameraPlayerTest {
protected:
    GameCameraWalk& Walk()
    {
        return *static_cast<GameCameraWalk*>(CameraManager::GetCameraForMode(Game::Camera::kCameraModeWalk));
    }
    GameCameraWalk& Start()
    {
        testsupport::EnterCamera(Game::Camera::CameraRequest(Game::Camera::kCameraModeWalk));
        return Walk();
    }
};

TEST(WalkCameraRecords, TheRecordFollowsWetnessMotionAndZone)
{
    using Game::Camera::CameraMotionClass;
    struct Case {
        bool wet;
        CameraMotionClass motion;
        bool zone;
        int32_t record;
    } cases[] = {
        {true, Game::Camera::kMotionClassStand, false, 2},  {true, Game::Camera::kMotionClassStand, true, 2},
        {true, Game::Camera::kMotionClassLow, false, 3},    {true, Game::Camera::kMotionClassNone, true, 3},
        {false, Game::Camera::kMotionClassStand, false, 0}, {false, Game::Camera::kMotionClassStand, true, 4},
        {false, Game::Camera::kMotionClassLow, true, 6},    {false, Game::Camera::kMotionClassFrozen, true, 7},
        {false, Game::Camera::kMotionClassNone, false, 1},  {false, Game::Camera::kMotionClassNone, true, 5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Game::Camera::ChooseWalkRecord(c.wet, c.motion, c.zone), c.record)
            << c.wet << " " << c.motion << " " << c.zone;
    }
}

TEST(WalkCameraPlacement, RadiusLiftAndSideShiftRunLinearlyBetweenTheLimits)
{
    const Game::Camera::WalkCameraParam& r = Game::Camera::GetWalkCameraParam(0);
    const Game::Camera::FollowShape shape = Game::Camera::ShapeOf(r);
    const Math::Vector4 center{100, 200, 300, 1};
    const float yaw = 0.3f;
    struct Case {
        const char* name;
        float pitchDegrees;
        float radius, lift, horizon;
    } cases[] = {
        {"default", 12, 180, 60, 40},
        {"max", 60, 90, 60, 35},
        {"halfway up", 36, 135, 60, 37.5f},
        {"min", -65, 80, -30, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game::Camera::CameraOrbit goal;
        const float pitch = c.pitchDegrees * kDegToRad;
        const float radius = Game::Camera::PlaceFollowGoal(center, pitch, yaw, shape, &goal);
        EXPECT_NEAR(radius, c.radius, 1e-3f);
        const Math::Vector4 d = Game::Camera::OrbitDirection(pitch, yaw);
        const Math::Vector4 d0 = Game::Camera::OrbitDirection(r.pitchDefault * kDegToRad, yaw);
        // Undo the side shift: it is horizontal and perpendicular to d.
        Math::Vector4 side{-(-d.z), 0.0f, -d.x, 0.0f};
        const float sl = std::sqrt(side.x * side.x + side.z * side.z);
        side = Math::Vector4{side.x / sl, 0, side.z / sl, 0};
        const Math::Vector4 target{center.x - c.lift * d0.x + c.lift * d.x + c.horizon * side.x,
                                   center.y - c.lift * d0.y + c.lift * d.y,
                                   center.z - c.lift * d0.z + c.lift * d.z + c.horizon * side.z, 1};
        EXPECT_NEAR(goal.target.x, target.x, 1e-2f);
        EXPECT_NEAR(goal.target.y, target.y, 1e-2f);
        EXPECT_NEAR(goal.target.z, target.z, 1e-2f);
        EXPECT_NEAR(goal.eye.x, target.x + c.radius * d.x, 1e-2f);
        EXPECT_NEAR(goal.eye.y, target.y + c.radius * d.y, 1e-2f);
        EXPECT_NEAR(goal.eye.z, target.z + c.radius * d.z, 1e-2f);
    }
}

TEST(WalkCameraPlacement, ALimitOnTheDefaultPitchGivesTheDefaultValues)
{
    // The pages let a limit equal the default: t is then 0, never 0/0.
    Game::Camera::FollowShape shape = Game::Camera::ShapeOf(Game::Camera::GetWalkCameraParam(0));
    shape.pitchMax = shape.pitchDefault;
    shape.pitchMin = shape.pitchDefault;
    Game::Camera::CameraOrbit goal;
    const float radius =
        Game::Camera::PlaceFollowGoal(Math::Vector4{0, 0, 0, 1}, shape.pitchDefault * kDegToRad, 0.0f, shape, &goal);
    EXPECT_EQ(radius, shape.cameraRadius);
    EXPECT_FALSE(std::isnan(goal.eye.x));
    const float below = Game::Camera::PlaceFollowGoal(Math::Vector4{0, 0, 0, 1}, 0.0f, 0.0f, shape, &goal);
    EXPECT_EQ(below, shape.cameraRadius);
    EXPECT_FALSE(std::isnan(goal.eye.y));
}

TEST(WalkCameraPlacement, HeightChangesMoveTheDefaultPitchOnlyWhileTravelling)
{
    const Game::Camera::WalkCameraParam& r = Game::Camera::GetWalkCameraParam(0);
    const Game::Camera::FollowHeightRule rule{r.pitchDefault,     r.pitchDefaultOffsetMin, r.pitchDefaultOffsetMax,
                                              r.moveUpPitchOffset, r.moveDownPitchOffset,   r.GetPitchSpeed()};
    const float start = 12.0f * kDegToRad;
    const float q = 0.25f * r.GetPitchSpeed();
    struct Case {
        const char* name;
        Math::Vector4 d;
        float limitDegrees;  // NAN: no change
    } cases[] = {
        {"climb 1 cm: 12 - 20 floors at 3", {2, 1, 0, 0}, 3},
        {"descend 1 cm: 12 + 5", {2, -1, 0, 0}, 17},
        {"descend 4 cm: capped at 25", {0, -4, 2, 0}, 25},
        {"climb in place", {0.5f, 1, 0.5f, 0}, NAN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float pitch = Game::Camera::FollowHeightPitch(start, c.d, rule);
        if (std::isnan(c.limitDegrees)) {
            EXPECT_EQ(pitch, start);
            continue;
        }
        EXPECT_FLOAT_EQ(pitch, Game::Camera::Approach(start, c.limitDegrees * kDegToRad, q, 16.0f, q));
        EXPECT_NE(pitch, start);
    }
}

TEST_F(WalkCameraTest, EnteringPlacesTheCameraBehindTheCharacterAtTheDefaultPitch)
{
    MakePlayer(0, Math::Vector4{0, 0, 0, 1});
    GameCameraWalk& walk = Start();
    // Record 1 (no motion table): centre 105 above, radius 180, pitch 12.
    EXPECT_FLOAT_EQ(walk.center.y, 105.0f);
    EXPECT_NEAR(walk.yaw, -kWalkTestPi / 2, 1e-5f) << "on the -Z side";
    EXPECT_FLOAT_EQ(walk.pitch, 12.0f * kDegToRad);
    EXPECT_EQ(CameraManager::GetActiveView()->eye.z < 0.0f, true);
    // The first update places the goal with the side shift of 40.
    EXPECT_NEAR(walk.goal.target.x, -40.0f, 1e-3f) << "shifted sideways together with the eye";
    EXPECT_NEAR(walk.goal.target.y, 105.0f, 1e-3f);
    EXPECT_NEAR(walk.goal.eye.z, -180.0f * std::cos(12.0f * kDegToRad), 1e-2f);
}

TEST_F(WalkCameraTest, TheStickRampsAtTheFirstRateThenAtTheSecond)
{
    MakePlayer(0, Math::Vector4{0, 0, 0, 1});
    GameCameraWalk& walk = Start();
    Pad(1.0f, 0.0f);
    const float x = RightX();
    ASSERT_GT(x, 0.9f);
    const float target = 1.8f * kDegToRad * x;  // record 1
    for (int frame = 1; frame <= 20; ++frame) {
        Step();
        EXPECT_NEAR(walk.yawVelocity, 0.04f * target * frame, 1e-6f) << frame;
    }
    EXPECT_NEAR(walk.yawVelocity, 0.8f * target, 1e-6f);
    Step();
    EXPECT_FLOAT_EQ(walk.yawVelocity, target) << "the second rate reaches the target";
    EXPECT_TRUE(walk.IsManualControl());
    Pad(-1.0f, 0.0f);
    Step();
    // Reversing restarts from 0; the count still stands, so the second rate.
    EXPECT_NEAR(walk.yawVelocity, 0.3f * 1.8f * kDegToRad * RightX(), 1e-6f);
    Pad(0.5f, 0.0f);
    for (int frame = 0; frame < 30; ++frame)
        Step();
    EXPECT_EQ(walk.accelCounter, 0) << "below 0.9 the count stays at 0";
    Pad(0.0f, 0.0f);
    Step();
    EXPECT_EQ(walk.yawVelocity, 0.0f);
    EXPECT_FALSE(walk.IsManualControl());
}

TEST_F(WalkCameraTest, TravelAcrossTheViewTurnsTheCameraTravelAwayDoesNot)
{
    MakePlayer(0, Math::Vector4{0, 0, 0, 1});
    GameCameraWalk& walk = Start();
    const float before = walk.yaw;
    Place(Math::Vector4{0, 0, 10, 1}, Math::Vector4{0, 0, 1, 0});
    Step();
    EXPECT_NEAR(walk.yaw, before, 1e-5f) << "straight away from the camera";
    Place(Math::Vector4{10, 0, 10, 1}, Math::Vector4{0, 0, 1, 0});
    Step();
    EXPECT_NEAR(walk.yaw, before - 0.005f * 10.0f, 1e-5f) << "yawRevision of record 1 per cm sideways";
}

TEST_F(WalkCameraTest, AYawStepAcrossPiWraps)
{
    MakePlayer(0, Math::Vector4{0, 0, 0, 1}, Math::Vector4{1, 0, 0, 0});
    GameCameraWalk& walk = Start();
    EXPECT_NEAR(std::fabs(walk.yaw), kWalkTestPi, 1e-5f) << "behind a character facing +X";
    Pad(1.0f, 0.0f);
    for (int frame = 0; frame < 3; ++frame) {
        Step();
        EXPECT_GT(walk.yaw, -kWalkTestPi);
        EXPECT_LE(walk.yaw, kWalkTestPi);
    }
}

TEST_F(WalkCameraTest, AResetRunsToTheBackOfTheFacingAndIsNotRestartedMidway)
{
    Game::Player::PlayerObject* o = MakePlayer(0, Math::Vector4{0, 0, 0, 1});
    GameCameraWalk& walk = Start();
    Pad(1.0f, 1.0f);
    Step(40);
    Pad(0.0f, 0.0f);
    const float turned = walk.yaw;
    ASSERT_GT(std::fabs(turned + kWalkTestPi / 2), 0.5f);
    o->SetCameraResetRequest(1);
    Step();
    EXPECT_EQ(walk.resetting, 1);
    EXPECT_FALSE(o->GetCameraResetRequest()) << "the camera clears the request";
    EXPECT_NEAR(walk.resetYaw, -kWalkTestPi / 2, 1e-5f);
    // A second request with another facing does not move the targets.
    o->SetTurnTarget(Math::Vector4{1, 0, 0, 0});
    o->SetCameraResetRequest(1);
    Step();
    EXPECT_NEAR(walk.resetYaw, -kWalkTestPi / 2, 1e-5f);
    Step(20);
    EXPECT_EQ(walk.resetting, 0) << "15 degrees a frame reaches the back";
    EXPECT_NEAR(walk.yaw, -kWalkTestPi / 2, 1e-5f);
    EXPECT_FLOAT_EQ(walk.pitch, 12.0f * kDegToRad);
}

TEST_F(WalkCameraTest, AHeadingLockHoldsTheYawWhileThePitchFollowsTheStick)
{
    Game::Player::PlayerObject* o = MakePlayer(0, Math::Vector4{0, 0, 0, 1});
    GameCameraWalk& walk = Start();
    o->SetTurnTarget(Math::Vector4{1, 0, 0, 0});
    o->SetLookActionActive(true);
    Pad(1.0f, 1.0f);
    const float pitch = walk.pitch;
    Step(5);
    EXPECT_NEAR(std::fabs(walk.yaw), kWalkTestPi, 1e-5f) << "held behind the facing (-X)";
    EXPECT_EQ(walk.yawVelocity, 0.0f);
    EXPECT_LT(walk.pitch, pitch) << "stick up lowers the pitch";
}

TEST_F(WalkCameraTest, KindThreeLowersTheCentreWhileSearchingIsBlocked)
{
    Game::Player::PlayerObject* o = MakePlayer(3, Math::Vector4{0, 0, 0, 1});
    ASSERT_EQ(player->GetType(), 5);
    GameCameraWalk& walk = Start();
    EXPECT_FLOAT_EQ(walk.center.y, 105.0f * 0.98f) << "the type's stand height alone";
    o->SetSearchBlocked(true);
    Step();
    EXPECT_FLOAT_EQ(walk.center.y, 105.0f * 0.98f * 0.88f);
    o->SetZoneCameraFlag(true);
    Step();
    EXPECT_FLOAT_EQ(walk.center.y, 140.0f * 0.98f * 0.75f) << "record 5 with the zone flag";
    o->SetSearchBlocked(false);
    o->SetLookActionActive(true);
    o->SetActionCode(35);
    Step();
    EXPECT_FLOAT_EQ(walk.center.y, 140.0f * 0.98f) << "an action code above 34 keeps the full height";
    EXPECT_FLOAT_EQ(walk.goal.fov, 35.0f * kDegToRad) << "an action code takes the look-at fov";
    EXPECT_EQ(walk.followRate.fov, 20.0f);
}

}  // namespace
