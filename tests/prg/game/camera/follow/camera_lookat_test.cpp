#include "game/camera/follow/camera_lookat.h"

#include <cmath>

#include <gtest/gtest.h>

#include "prg/game/camera/camera_player_rig.h"
#include "game/camera/camera_tuning.h"

namespace {

using Game::Camera::CameraManager;
using Game::Camera::CameraRequest;
using Game::Camera::GameCameraLookat;
using Game::Camera::kDegToRad;

constexpr float kLookatTestPi = 3.1415927f;

class LookatCameraTest : public cameratest::CameraPlayerTest {
protected:
    GameCameraLookat& Lookat()
    {
        return *static_cast<GameCameraLookat*>(CameraManager::GetCameraForMode(Game::Camera::kCameraModeLookat));
    }
};

TEST(LookatCameraRecords, TypeFiveHasItsOwnPair)
{
    EXPECT_EQ(Game::Camera::ChooseLookatRecord(5, true), 2);
    EXPECT_EQ(Game::Camera::ChooseLookatRecord(5, false), 3);
    EXPECT_EQ(Game::Camera::ChooseLookatRecord(1, true), 0);
    EXPECT_EQ(Game::Camera::ChooseLookatRecord(4, false), 1);
}

TEST_F(LookatCameraTest, TheHeadingSwingsTheShortWayOntoTheLineThroughTheCharacter)
{
    MakePlayer(0, Math::Vector4{0, 0, 0, 1});
    CameraManager::SetLookPoint(Math::Vector4{-500, 0, 0, 1});  // due -X
    CameraRequest request;
    request.InitLookatManagerTarget(true, false);
    testsupport::EnterCamera(request);
    GameCameraLookat& lookat = Lookat();
    EXPECT_NEAR(lookat.yaw, 0.0f, 1e-6f) << "the eye on the +X side";
    CameraManager::SetLookPoint(Math::Vector4{500, 0, 10, 1});  // now due +X, a little toward +Z
    float before = lookat.yaw;
    for (int frame = 0; frame < 11; ++frame) {
        Step();
        EXPECT_NEAR(std::fabs(lookat.yaw - before), 15.0f * kDegToRad, 1e-5f) << frame;
        before = lookat.yaw;
    }
    Step(2);
    EXPECT_NEAR(lookat.yaw, lookat.pointHeading, 1e-6f) << "stops on the heading";
    EXPECT_LT(lookat.yaw, -kLookatTestPi / 2) << "the short way: through -Z";
    EXPECT_FLOAT_EQ(lookat.pitch, 15.0f * kDegToRad) << "the pitch stays at the default";
    EXPECT_LT(lookat.goal.eye.x, 0.0f) << "the eye on the -X side";
}

TEST_F(LookatCameraTest, TheViewAimsOverTheShoulderFromTheOrbit)
{
    MakePlayer(0, Math::Vector4{0, 0, 0, 1});
    CameraRequest request;
    request.InitLookat(Math::Vector4{0, 0, 1000, 1}, true, false);  // ahead
    testsupport::EnterCamera(request);
    GameCameraLookat& lookat = Lookat();
    // Record 1: aim (0, 148, 0), centre 133 up, radius 100, side 30.
    EXPECT_NEAR(lookat.yaw, -kLookatTestPi / 2, 1e-5f);
    const float cp = std::cos(15.0f * kDegToRad), sp = std::sin(15.0f * kDegToRad);
    EXPECT_NEAR(lookat.goal.eye.z, -100.0f * cp, 1e-3f);
    EXPECT_NEAR(lookat.goal.eye.y, 133.0f + 100.0f * sp, 1e-3f);
    EXPECT_NEAR(lookat.goal.target.y, 148.0f, 1e-3f);
    EXPECT_NEAR(std::fabs(lookat.goal.eye.x), 30.0f, 1e-3f);
    EXPECT_NEAR(lookat.goal.eye.x, lookat.goal.target.x, 1e-3f) << "eye and aim shifted together";
    EXPECT_EQ(lookat.followRate.eye.x, 3.0f);
    EXPECT_EQ(lookat.deadZone.eye.x, 20.0f);
    EXPECT_FALSE(lookat.IsManualControl());
}

TEST_F(LookatCameraTest, ARequestWithoutRestartKeepsTheLastRun)
{
    MakePlayer(0, Math::Vector4{0, 0, 0, 1});
    CameraRequest first;
    first.InitLookat(Math::Vector4{-500, 0, 0, 1}, true, false);
    testsupport::EnterCamera(first);
    GameCameraLookat& lookat = Lookat();
    const Game::Camera::CameraOrbit goal = lookat.goal;
    const Math::Vector4 center = lookat.center;
    const float yaw = lookat.yaw;
    testsupport::EnterCamera(CameraRequest(Game::Camera::kCameraModeFixed));
    CameraRequest again;
    again.InitLookat(Math::Vector4{0, 0, 800, 1}, false, false);
    CameraManager::PostRequest(again);
    CameraManager::ApplyPendingRequest(true);  // the entering frame only
    EXPECT_EQ(lookat.lookPoint.x, -500.0f) << "the look point stays";
    EXPECT_EQ(lookat.yaw, yaw);
    EXPECT_EQ(lookat.center.y, center.y);
    EXPECT_EQ(lookat.goal.eye.x, goal.eye.x);
    EXPECT_EQ(lookat.goal.target.z, goal.target.z);
}

}  // namespace
