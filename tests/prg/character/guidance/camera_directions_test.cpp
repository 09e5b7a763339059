#include "character/guidance/camera_directions.h"

#include <gtest/gtest.h>

#include "prg/game/player/player_rig.h"
#include "character/camera/camera_request.h"
#include "support/game/recording_camera.h"

namespace {

TEST(CameraDirections, ForwardAndRelativePointsFollowTheActiveView)
{
    testsupport::ResetPlayerSurroundings();
    const Math::Vector4 none = Character::GetCameraForward();
    EXPECT_EQ(none.z, 1.0f) << "without a view";
    EXPECT_EQ(none.x, 0.0f);
    EXPECT_EQ(Character::GetCameraRelativePoint(0.5f, 100.0f).x, 0.0f) << "without a view";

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

        // Relative points turn the view direction about the vertical.
        camera.view.SetEye(Math::Vector4{10.0f, 5.0f, 0.0f, 1.0f});
        camera.view.SetTarget(Math::Vector4{10.0f, 5.0f, 4.0f, 1.0f});
        struct Case {
            const char* name;
            float angle;
            float x, z;
        } cases[] = {
            {"straight on", 0.0f, 10.0f, 100.0f},
            {"a quarter turn", 1.5707964f, 110.0f, 0.0f},
            {"a half turn", 3.1415927f, 10.0f, -100.0f},
        };
        for (const Case& c : cases) {
            const Math::Vector4 p = Character::GetCameraRelativePoint(c.angle, 100.0f);
            EXPECT_NEAR(p.x, c.x, 1e-3f) << c.name;
            EXPECT_NEAR(p.y, 5.0f, 1e-3f) << c.name;
            EXPECT_NEAR(p.z, c.z, 1e-3f) << c.name;
        }
        // A degenerate view direction is used unnormalised.
        camera.view.SetTarget(Math::Vector4{10.001f, 5.0f, 0.0f, 1.0f});
        EXPECT_NEAR(Character::GetCameraRelativePoint(0.0f, 100.0f).x, 10.1f, 1e-3f);
    }
    testsupport::ResetPlayerSurroundings();
}

}  // namespace
