// Game::Camera::GameCameraFps (mode 4): the first-person view through the
// raised Finder. The right stick turns the player character (horizontal)
// and tilts the view (vertical) with an acceleration ramp; two buttons roll
// the Finder frame; the field of view narrows while the Finder's lock-on is
// engaged; an aim request or the Finder's aim assist pulls the view onto a
// point. The eye sits at a joint offset of the character, so the view
// follows the body frame by frame. Three tuning records (camera_tuning.h).
//
// Thread rules: update thread only, driven by the camera manager.
#pragma once
#include <cstdint>

#include "game/camera/camera_collision_check.h"
#include "game/camera/first_person/camera_first_person.h"
#include "game/camera/camera_game_camera.h"

namespace Game::Camera {

// Record 2 for player kind 3, else 1 during a special-shot chain, else 0.
int32_t ChooseFpsRecord(const Player::PlayerObject* object);

class GameCameraFps : public GameCamera,
                      public Decorator::SimpleCollisionCheck,
                      public CameraSensorPad,
                      public FirstPersonTurnState {
public:
    GameCameraFps();
    void Enter(const qmgl::CCamera* previous, const CameraRequest& request) override;
    void Leave(GameCamera* next) override;
    void Update(bool paused) override;
    void PostCollision() override;
    void ApplyView() override;

    // Aims at `point` from the next update on (smooth: glide there).
    void SetAimTarget(const Math::Vector4& point, bool smooth);
    void ClearAimTarget();
    bool IsAimRequested() const { return resetRequest; }
    // True while the view looks fully down (record 0's pitch limit).
    bool IsPitchAtLimit() const;
    // The heading and pitch that put the laterally offset eye of `world` on
    // a line through `aim` (record 1 during a special chain, else 0).
    static void ComputeAimAngles(const Math::Matrix44& world, const Math::Vector4& position, const Math::Vector4& aim,
                                 float* heading, float* pitch);

    Math::Vector4 aimPoint;
    bool aimSmooth = false;

private:
    void AimAt(Character::CharacterObject* c, Player::PlayerObject* o, const Math::Vector4& point);
};

}  // namespace Game::Camera
