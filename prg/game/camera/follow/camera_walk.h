// Game::Camera::GameCameraWalk (mode 7): the in-game default camera. It
// orbits a centre above the walking player character; the right stick
// turns it with an acceleration ramp, it swings behind the direction of
// travel, tilts with climbs and descents, resets behind the character on
// action 38 or the player's reset request, and holds its heading behind the
// character while the player's look action runs. Eight tuning records,
// chosen each frame from wetness, motion and the zone camera flag.
//
// Thread rules: update thread only, driven by the camera manager.
#pragma once
#include <cstdint>

#include "game/camera/camera_collision_check.h"
#include "game/camera/follow/camera_follow.h"
#include "game/camera/camera_game_camera.h"

namespace Game::Camera {

// The record of the situation (wet: any wet level of the player object).
int32_t ChooseWalkRecord(bool wet, CameraMotionClass motion, bool zoneCameraFlag);
// The centre-height factor: 1, or for player kind 3 while searching is
// blocked or the look action runs (action code not above 34) 0.88, 0.75
// with the zone camera flag.
float WalkCenterHeightFactor(const Player::PlayerObject* object);

class GameCameraWalk : public GameCamera, public Decorator::SimpleCollisionCheck {
public:
    GameCameraWalk();
    void Enter(const qmgl::CCamera* previous, const CameraRequest& request) override;
    void Leave(GameCamera* next) override;
    void Update(bool paused) override;
    void PostCollision() override;
    void ApplyView() override;
    bool IsManualControl() const override { return manualControl; }

    Math::Vector4 center{0.0f, 0.0f, 0.0f, 1.0f};
    Math::Vector4 previousCenter{0.0f, 0.0f, 0.0f, 1.0f};
    float radius = 0.0f;
    float pitch = 0.0f;  // positive: eye above the centre
    float yaw = 0.0f;    // from +X toward +Z, in (-pi, pi]
    int32_t resetting = 0;
    float resetPitch = 0.0f;
    float resetYaw = 0.0f;
    bool manualControl = false;
    FollowStickReport stickReport;
    int32_t accelCounter = 0;
    float yawVelocity = 0.0f;
    float pitchVelocity = 0.0f;

private:
    void UpdateFieldOfView();
};

}  // namespace Game::Camera
