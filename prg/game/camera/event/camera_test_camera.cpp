#include <cmath>

#include "character/character_manager.h"
#include "game/camera/event/camera_basic_modes.h"
#include "character/camera/camera_request.h"
#include "game/camera/camera_input.h"

namespace Game::Camera {
namespace {

// The test camera looks at this height above the player's position.
constexpr float kTestTargetHeight = 130.0f;
// Stick values within this are centred.
constexpr float kTestStickRest = 0.0011920929f;
// Five degrees per frame at full deflection.
constexpr float kTestTurnPerFrame = 5.0f * 0.017453292f;
// Dolly step per frame, and the actions that dolly in and out.
constexpr float kTestDollyStep = 5.0f;
constexpr int32_t kTestActionDollyIn = 7;
constexpr int32_t kTestActionDollyOut = 8;
constexpr float kTestShortDirection = 1.1920929e-05f;

}  // namespace

void GameCameraTest::Enter(const qmgl::CCamera* previous, const CameraRequest& request)
{
    if (request.restart)
        GameCamera::Enter(previous, request);
}

void GameCameraTest::Update(bool paused)
{
    if (paused)
        return;
    snapToGoal = true;
    const Character::CharacterObject* player = Character::GetPlayerCharacter();
    if (player == nullptr)
        return;
    const System::Input::StickVector stick = GetCameraStick(1);
    const Math::Vector4& p = player->GetWorldMatrix().r[3];
    const Math::Vector4 t{p.x, p.y + kTestTargetHeight, p.z, p.w};
    const Math::Vector4 old = goal.target;
    // The eye moves with the target; it stays a point (w kept).
    const Math::Vector4 e{goal.eye.x + (t.x - old.x), goal.eye.y + (t.y - old.y), goal.eye.z + (t.z - old.z),
                          goal.eye.w};
    const bool centred = std::fabs(stick.x) <= kTestStickRest && std::fabs(stick.y) <= kTestStickRest;
    if (centred) {
        goal.eye = e;
    } else {
        const float ox = e.x - old.x, oy = e.y - old.y, oz = e.z - old.z;
        const float horizontal = std::sqrt(ox * ox + oz * oz);
        const float h = std::atan2(oz, ox) + stick.x * kTestTurnPerFrame;
        const float v = std::atan2(oy, horizontal) - stick.y * kTestTurnPerFrame;
        Math::Vector4 dir{std::cos(h) * std::cos(v), std::sin(v), std::sin(h) * std::cos(v), 0.0f};
        const float squared = dir.x * dir.x + dir.y * dir.y + dir.z * dir.z;
        if (squared >= kTestShortDirection) {
            const float length = std::sqrt(squared);
            dir = Math::Vector4{dir.x / length, dir.y / length, dir.z / length, 0.0f};
        }
        const float d = std::sqrt(ox * ox + oy * oy + oz * oz);
        goal.eye = Math::Vector4{old.x + dir.x * d, old.y + dir.y * d, old.z + dir.z * d, e.w};
    }
    goal.target = t;
    goal.Solve(kSolveAngles);
    if (IsCameraActionHeld(kTestActionDollyIn))
        goal.distance -= kTestDollyStep;
    else if (IsCameraActionHeld(kTestActionDollyOut))
        goal.distance += kTestDollyStep;
    goal.Solve(kSolveEye);
}

}  // namespace Game::Camera
