#include "character/camera_directions.h"

#include <gtest/gtest.h>

#include "../game/player/player_rig.h"
#include "game/camera/camera_request.h"
#include "support/recording_camera.h"

namespace {

TEST(CameraDirections, CameraForwardIsTheViewsUnitDirection)
{
    testsupport::ResetPlayerSurroundings();
    const Math::Vector4 none = Character::GetCameraForward();
    EXPECT_EQ(none.z, 1.0f) << "without a view";
    EXPECT_EQ(none.x, 0.0f);

    {
        testsupport::RecordingCamera camera(Game::Camera::kCameraModeFps);
        testsupport::ModeCameraScope scope(Game::Camera::kCameraModeFps, &camera);
        Game::Camera::CameraRequest request;
        request.InitFps();
        testsupport::EnterCamera(request);
        ASSERT_NE(Game::Camera::CameraManager::GetActiveView(), nullptr);
        camera.view.SetEye(Math::Vector4{10.0f, 0.0f, 0.0f, 1.0f});
        camera.view.SetTarget(Math::Vector4{10.0f, 0.0f, -4.0f, 1.0f});
        const Math::Vector4 forward = Character::GetCameraForward();
        EXPECT_FLOAT_EQ(forward.z, -1.0f);
        EXPECT_FLOAT_EQ(forward.x, 0.0f);
        EXPECT_FLOAT_EQ(forward.w, 0.0f);
    }
    testsupport::ResetPlayerSurroundings();
}

}  // namespace
