// Game::Camera::GameCameraPhotoMode: the free camera of photo mode, run by
// the camera manager beside the running camera (it answers mode 13 there,
// though it is built with mode 7). The left stick and two buttons fly the
// eye, the right stick turns the view in fixed steps, two buttons roll it,
// action 13 toggles slow mode and action 3 returns to the starting view.
// Every move of the eye passes the limits fixed at Enter: a height band and
// a radius around an origin 140 cm above the player character, optional
// zone and keep-out circles from the photo-mode limit tables, and a probe
// that pulls the eye back to the origin when the line to it is blocked.
//
// Thread rules: update thread only, driven by the camera manager.
#pragma once
#include <cstdint>

#include "game/camera/camera_collision_check.h"
#include "game/camera/camera_game_camera.h"

namespace Game::Camera {

class GameCameraPhotoMode : public GameCamera, public Decorator::SimpleCollisionCheck {
public:
    GameCameraPhotoMode();
    void Enter(const qmgl::CCamera* previous, const CameraRequest& request) override;
    void Leave(GameCamera* next) override;
    void Update(bool paused) override;
    void PostCollision() override;
    void ApplyView() override;

    // Applies the limits to a proposed eye and makes it the current eye.
    void MoveEye(const Math::Vector4& target, const Math::Vector4& eye);

    float pitch = 0.0f;
    float yaw = 0.0f;  // in [0, 2pi]
    bool slowMode = false;
    Math::Vector4 startTarget;
    Math::Vector4 startEye;
    Math::Vector4 origin;
    float heightMax = 0.0f;
    float heightMin = 0.0f;
    float distanceMax = 500.0f;
    float probeRadius = 0.0f;
    float sweepRadius = 5.0f;
    bool skipSweep = false;
    bool useSweepRadius = false;
    bool zoneLimitActive = false;
    Math::Vector4 zoneLimitCenter;
    float zoneLimitRadius = 0.0f;
    bool blockedAreaActive = false;
    Math::Vector4 blockedAreaCenter;
    float blockedAreaRadius = 0.0f;

private:
    void ApplyLimitTables();
    void PhotoProbe(const Math::Vector4& eye);
};

}  // namespace Game::Camera
