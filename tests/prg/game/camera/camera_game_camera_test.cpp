#include "game/camera/camera_game_camera.h"

#include <cmath>

#include <gtest/gtest.h>

#include "camera_rig.h"

namespace {

using Game::Camera::CameraManager;
using Game::Camera::CameraRequest;
using testsupport::RecordingCamera;

class GameCameraTest : public cameratest::CameraTest {};

TEST_F(GameCameraTest, FollowGlidesEachComponentByItsOwnRate)
{
    RecordingCamera camera(7);
    camera.Enter(nullptr, CameraRequest(7));
    camera.snapToGoal = false;
    camera.current.eye = Math::Vector4{0, 0, 0, 1};
    camera.current.target = Math::Vector4{0, 0, 100, 1};
    camera.goal = camera.current;
    camera.goal.eye.x = 100.0f;  // beyond the dead zone of 10
    camera.goal.eye.y = 10.0f;   // exactly the dead zone
    camera.followRate.eye.z = 0.5f;
    camera.goal.eye.z = 50.0f;  // a rate below 1 leaves it
    camera.Follow(false);
    EXPECT_FLOAT_EQ(camera.current.eye.x, 11.25f);
    EXPECT_EQ(camera.current.eye.y, 0.0f);
    EXPECT_EQ(camera.current.eye.z, 0.0f);
    EXPECT_FLOAT_EQ(camera.current.distance, std::sqrt(11.25f * 11.25f + 100.0f * 100.0f)) << "solved";

    // Around the target: the distance closes by at most 60 a frame.
    camera.followKind = Game::Camera::kFollowAroundTarget;
    camera.current.distance = 0.0f;
    camera.goal = camera.current;
    camera.goal.distance = 1000.0f;
    camera.Follow(false);
    EXPECT_FLOAT_EQ(camera.current.distance, 13.75f);

    // A paused frame takes a pending snap but does not glide.
    camera.goal.distance = 2000.0f;
    camera.Follow(true);
    EXPECT_FLOAT_EQ(camera.current.distance, 13.75f);
    camera.snapToGoal = true;
    camera.Follow(true);
    EXPECT_EQ(camera.current.distance, 2000.0f);
    EXPECT_FALSE(camera.snapToGoal);
}

TEST_F(GameCameraTest, CommitViewKeepsAViewWhoseTargetIsItsEye)
{
    RecordingCamera camera(7);
    camera.output.eye = camera.output.target = Math::Vector4{5, 6, 7, 1};
    camera.output.fov = 1.0f;
    camera.output.roll = 0.5f;
    camera.CommitView();
    EXPECT_FLOAT_EQ(camera.view.target.z, 7.01f);
    EXPECT_EQ(camera.view.eye.z, 7.0f);
    EXPECT_EQ(camera.view.fieldOfView, 1.0f);
    EXPECT_EQ(camera.view.roll, 0.5f);
    EXPECT_FALSE(camera.view.IsViewDirty()) << "recomputed";
    for (int32_t r = 0; r < 4; ++r) {
        EXPECT_TRUE(std::isfinite(camera.view.view.r[r].x) && std::isfinite(camera.view.view.r[r].y) &&
                    std::isfinite(camera.view.view.r[r].z))
            << r;
    }
}

TEST_F(GameCameraTest, BaseEnterRestoresRatesDeadZonesAndTheViewSetUp)
{
    RecordingCamera camera(7);
    const Game::Camera::CameraOrbit rates = camera.followRate;
    const Game::Camera::CameraOrbit zones = camera.deadZone;
    camera.followRate.eye.x = 1.0f;
    camera.followRate.roll = 1.0f;
    camera.deadZone.pitch = 3.0f;
    camera.playbackSpeed = 2.0f;
    camera.followKind = 2;
    camera.view.SetAspect(1.0f);
    camera.view.SetClipPlanes(1.0f, 2.0f);
    CameraManager::SetClipRange(3.0f, 4000.0f);

    CameraRequest request(7);
    request.postEffectFlag = true;
    camera.Enter(nullptr, request);
    EXPECT_EQ(camera.requestId, request.requestId);
    EXPECT_EQ(camera.followRate.eye.x, rates.eye.x);
    EXPECT_EQ(camera.followRate.roll, rates.roll);
    EXPECT_EQ(camera.deadZone.pitch, zones.pitch);
    EXPECT_EQ(camera.playbackSpeed, 1.0f);
    EXPECT_EQ(camera.followKind, 0);
    EXPECT_FLOAT_EQ(camera.view.aspect, 1.7777778f);
    EXPECT_EQ(camera.view.nearPlane, 3.0f) << "the manager's clip range";
    EXPECT_EQ(camera.view.farPlane, 4000.0f);
    EXPECT_EQ(camera.view.eye.z, -500.0f);
    EXPECT_EQ(camera.current.eye.y, 200.0f);
    EXPECT_EQ(camera.output.target.y, 130.0f);
    EXPECT_TRUE(Graphics::PostEffect::IsDepthOfFieldSuppressed());
    camera.Leave(nullptr);
    EXPECT_FALSE(Graphics::PostEffect::IsDepthOfFieldSuppressed()) << "the owner clears it";
}

}  // namespace
