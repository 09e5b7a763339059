// The Finder's first-person view in two situations where the player
// character cannot turn freely. GameCameraGraspFps (mode 5): while another
// character grasps the player, the view runs from joint 12 of the player's
// model to a point on the grasping character; only roll and field of view
// respond. GameCameraDownFps (mode 6): while the player is down, the view
// turns within limits on a basis the camera keeps itself, never turning the
// character. Both share the first-person rules of camera_first_person.h.
//
// Thread rules: update thread only, driven by the camera manager.
#pragma once
#include <cstdint>

#include "game/camera/first_person/camera_first_person.h"
#include "game/camera/camera_game_camera.h"

namespace Character {
class CharacterObject;
}

namespace Game::Camera {

// The grasping character while `character` is held (the link names a
// partner, is linked, and this side is not the attacker), else null.
Character::CharacterObject* GetGraspingCharacter(const Character::CharacterObject* character);

class GameCameraGraspFps : public GameCamera {
public:
    GameCameraGraspFps();
    void Enter(const qmgl::CCamera* previous, const CameraRequest& request) override;
    void Update(bool paused) override;

    float roll = 0.0f;
    float fov = 0.0f;
    float rollSum = 0.0f;
    float rollVelocity = 0.0f;

private:
    // Goal eye and target from the grasp; copies the grasp into the record.
    void PlaceFromGrasp(const Character::CharacterObject* c, const Character::CharacterObject* grasper);
};

// Record 2 for the down Finder motion or motion set B, 3 for set A, 1 in a
// kind-15 motion, else 0.
int32_t ChooseDownFpsRecord(bool downFinderMotion, bool setA, bool setB, bool motionKind15);

class GameCameraDownFps : public GameCamera, public CameraSensorPad, public FirstPersonTurnState {
public:
    GameCameraDownFps();
    void Enter(const qmgl::CCamera* previous, const CameraRequest& request) override;
    void Update(bool paused) override;

    Math::Matrix44 basis{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
};

}  // namespace Game::Camera
