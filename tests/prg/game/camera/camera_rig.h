// The camera manager put back to its start state around each test: no
// camera, default mode 1, no shake, the post-effect camera flag off.
#pragma once
#include <gtest/gtest.h>

#include "game/camera/camera_manager.h"
#include "character/camera/camera_request.h"
#include "game/camera/shake/camera_shake.h"
#include "graphics/postfx/post_effect_builtin_requests.h"
#include "graphics/postfx/post_effect_manager.h"
#include "support/game/recording_camera.h"

namespace cameratest {

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override { Restore(); }
    void TearDown() override { Restore(); }

    static void Restore()
    {
        Game::Camera::CameraManager::Reset();
        Game::Camera::CameraManager::SetViewer(false, false, nullptr);
        Game::Camera::CameraShake::StopAll();
        Game::Camera::CameraShake::ResetRandom();
        Graphics::PostEffect::SetDepthOfFieldSuppressed(false);
    }

    static Game::Camera::CameraRequest FixedAt(const Math::Vector4& eye, const Math::Vector4& target)
    {
        Game::Camera::CameraRequest request;
        int32_t id = Game::Camera::kAutomaticRequestId;
        request.InitFixed(id);
        request.orbit.eye = eye;
        request.orbit.target = target;
        return request;
    }
};

}  // namespace cameratest
