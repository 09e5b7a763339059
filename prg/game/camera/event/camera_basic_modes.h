// The Fixed, Scene and Test cameras. Fixed (mode 2) holds a requested view,
// in the space of a matrix or of an attached character that it follows,
// with an optional wall check. Scene (mode 3) moves from one view to
// another over a time with an easing curve. Test (mode 1) is a free orbit
// around the player on the right stick, dollied with actions 7 and 8.
//
// Thread rules: update thread only.
#pragma once

#include "game/camera/camera_collision_check.h"
#include "game/camera/camera_game_camera.h"

namespace Game::Camera {

class GameCameraFixed : public GameCamera, public Decorator::SimpleCollisionCheck {
public:
    GameCameraFixed() : GameCamera(2) {}
    void Enter(const qmgl::CCamera* previous, const CameraRequest& request) override;
    void Leave(GameCamera* next) override;
    void Update(bool paused) override;
    void PostCollision() override;
    void ApplyView() override;
    bool IsEventCamera() const override { return true; }

    Math::Vector4 localEye;
    Math::Vector4 localTarget;
    Math::Vector4 localProbeOrigin;
    Math::Vector4 probeOrigin;
    bool collisionCheck = false;

private:
    void PlaceGoal(const Math::Matrix44& m);
};

class GameCameraScene : public GameCamera {
public:
    GameCameraScene() : GameCamera(3) {}
    void Enter(const qmgl::CCamera* previous, const CameraRequest& request) override;
    void Update(bool paused) override;
    bool IsEventCamera() const override { return true; }

    CameraOrbit startOrbit;
    Math::Vector4 eyeDelta;
    Math::Vector4 targetDelta;
    float fovDelta = 0.0f;
    float rollDelta = 0.0f;
    float ease = 0.0f;
    float duration = 0.0f;  // seconds
    float elapsed = 0.0f;   // seconds
};

class GameCameraTest : public GameCamera {
public:
    GameCameraTest() : GameCamera(1) {}
    void Enter(const qmgl::CCamera* previous, const CameraRequest& request) override;
    void Update(bool paused) override;
};

}  // namespace Game::Camera
