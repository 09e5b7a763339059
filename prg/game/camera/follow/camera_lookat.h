// Game::Camera::GameCameraLookat (mode 8): turns the view toward a point of
// interest while keeping the player character in frame. The camera stands
// behind the character on the line from the point through the character
// and aims over its shoulder; the heading swings onto that line at the
// record's reset speed. The point comes from the request, from a look
// object's position or, every frame, from the camera manager's look target.
//
// Thread rules: update thread only, driven by the camera manager.
#pragma once
#include <cstdint>

#include "game/camera/camera_collision_check.h"
#include "game/camera/camera_game_camera.h"

namespace Character {
class CharacterObject;
}

namespace Game::Camera {

// Type 5: record 2 in motion kinds 0 and 10, else 3; other types 0 and 1.
int32_t ChooseLookatRecord(int32_t characterType, bool standing);

class GameCameraLookat : public GameCamera, public Decorator::SimpleCollisionCheck {
public:
    GameCameraLookat();
    void Enter(const qmgl::CCamera* previous, const CameraRequest& request) override;
    void Leave(GameCamera* next) override;
    void Update(bool paused) override;
    void PostCollision() override;
    void ApplyView() override;

    bool lookAtManagerTarget = false;
    const Character::CharacterObject* lookObject = nullptr;
    Math::Vector4 lookPoint;
    Math::Vector4 center{0.0f, 0.0f, 0.0f, 1.0f};
    float radius = 0.0f;
    float pitch = 0.0f;
    float yaw = 0.0f;  // not wrapped
    float pointHeading = 0.0f;

private:
    void RefreshLookPoint();
};

}  // namespace Game::Camera
