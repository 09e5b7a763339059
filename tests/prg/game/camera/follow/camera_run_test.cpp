#include "game/camera/follow/camera_run.h"

#include <cmath>

#include <gtest/gtest.h>

#include "prg/game/camera/camera_player_rig.h"
#include "game/camera/camera_tuning.h"

namespace {

using Game::Camera::CameraManager;
using Game::Camera::CameraShake;
using Game::Camera::GameCameraRun;
using Game::Camera::kDegToRad;

constexpr float kRunTestPi = 3.1415927f;

class RunCameraTest : public cameratest::CameraPlayerTest {
protected:
    GameCameraRun& Run()
    {
        return *static_cast<GameCameraRun*>(CameraManager::GetCameraForMode(Game::Camera::kCameraModeRun));
    }
    GameCameraRun& Start(bool paused = false)
    {
        Game::Camera::CameraRequest request;
        request.InitRun(false);
        testsupport::EnterCamera(request, paused);
        return Run();
    }
};

TEST(RunCameraRecords, WetWinsOverTheZoneFlag)
{
    EXPECT_EQ(Game::Camera::ChooseRunRecord(false, false), 0);
    EXPECT_EQ(Game::Camera::ChooseRunRecord(true, true), 1);
    EXPECT_EQ(Game::Camera::ChooseRunRecord(false, true), 2);
}

TEST_F(RunCameraTest, EnterStartsAnEndlessShakeAndLeaveStopsEveryShake)
{
    MakePlayer(0, Math::Vector4{0, 0, 0, 1});
    Start();
    EXPECT_TRUE(CameraShake::IsAnyActive());
    EXPECT_LT(CameraShake::GetSlot(0).remaining, 0.0f) << "duration -1: until stopped";
    Step(600);
    EXPECT_LT(CameraShake::GetSlot(0).remaining, 0.0f);
    ASSERT_TRUE(CameraShake::Start(3, 100));  // someone else's shake
    testsupport::EnterCamera(Game::Camera::CameraRequest(Game::Camera::kCameraModeFixed));
    EXPECT_FALSE(CameraShake::IsAnyActive());
}

TEST_F(RunCameraTest, EnterLeavesTheGoalToTheFirstUpdate)
{
    MakePlayer(0, Math::Vector4{1000, 0, 0, 1});
    GameCameraRun& run = Start(true);  // the entering frame is paused
    EXPECT_EQ(run.goal.eye.x, Game::Camera::kBaseCameraEye.x) << "the base's goal";
    EXPECT_FLOAT_EQ(run.center.x, 1000.0f);
    EXPECT_NEAR(run.yaw, -kRunTestPi / 2, 1e-5f);
    Step();
    EXPECT_NEAR(run.goal.target.y, 100.0f, 1e-3f) << "record 0's centre height";
    EXPECT_LT(run.goal.eye.z, 0.0f) << "behind the character";
}

TEST_F(RunCameraTest, TheHeadingSwingsAfterTheFacingByTheSineOfTheError)
{
    MakePlayer(0, Math::Vector4{0, 0, 0, 1});
    GameCameraRun& run = Start();
    EXPECT_NEAR(run.yaw, -kRunTestPi / 2, 1e-5f) << "settled: facing +Z";
    Place(Math::Vector4{0, 0, 0, 1}, Math::Vector4{1, 0, 0, 0});  // turned by 90 degrees
    const float before = run.yaw;
    Step();
    EXPECT_NEAR(run.yaw - before, -0.1f, 1e-5f) << "0.1 rad a frame at a 90-degree error";
    Step(200);
    EXPECT_NEAR(std::fabs(run.yaw), kRunTestPi, 1e-2f) << "behind a character facing +X";
}

TEST_F(RunCameraTest, TheStickTurnsAtFullSpeedFromTheFirstFrameAndStopsAtOnce)
{
    MakePlayer(0, Math::Vector4{0, 0, 0, 1});
    GameCameraRun& run = Start();
    Pad(1.0f, 0.0f);
    const float step = 1.7f * kDegToRad * RightX();
    float before = run.yaw;
    Step();
    EXPECT_NEAR(run.yaw - before, step, 1e-4f);
    EXPECT_TRUE(run.IsManualControl());
    Pad(0.0f, 0.0f);
    before = run.yaw;
    Step();
    // Only the swing back toward the facing remains.
    EXPECT_NEAR(run.yaw - before, 0.1f * (std::sin(before) * 0.0f - std::cos(before) * 1.0f), 1e-4f);
    EXPECT_FALSE(run.IsManualControl());
    EXPECT_EQ(run.followRate.fov, 8.0f);
}

}  // namespace
