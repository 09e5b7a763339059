// Game::Camera::GameCameraRun (mode 9): the follow camera of the running
// player. It shares the Walk camera's geometry but turns directly with the
// stick (no ramp), swings toward the back of the character's facing in
// proportion to the sine of the heading error, and runs camera shake preset
// 15 from Enter until Leave stops every shake.
//
// Thread rules: update thread only, driven by the camera manager.
#pragma once
#include <cstdint>

#include "game/camera/camera_collision_check.h"
#include "game/camera/follow/camera_follow.h"
#include "game/camera/camera_game_camera.h"

namespace Game::Camera {

// Record 1 when wet, else 2 with the zone camera flag, else 0.
int32_t ChooseRunRecord(bool wet, bool zoneCameraFlag);

class GameCameraRun : public GameCamera, public Decorator::SimpleCollisionCheck {
public:
    GameCameraRun();
    void Enter(const qmgl::CCamera* previous, const CameraRequest& request) override;
    void Leave(GameCamera* next) override;
    void Update(bool paused) override;
    void PostCollision() override;
    void ApplyView() override;
    bool IsManualControl() const override { return manualControl; }

    Math::Vector4 center{0.0f, 0.0f, 0.0f, 1.0f};
    Math::Vector4 previousCenter{0.0f, 0.0f, 0.0f, 1.0f};
    float radius = 0.0f;
    float pitch = 0.0f;
    float yaw = 0.0f;
    bool manualControl = false;
    FollowStickReport stickReport;
};

}  // namespace Game::Camera
