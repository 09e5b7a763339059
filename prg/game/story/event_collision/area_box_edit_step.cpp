// The box editor's pad step: rotate, resize or move with the left stick,
// the move turned into the camera's yaw; button 3 places the box, button 4
// cycles the speed divisor.
#include <cmath>

#include "character/collision/collision_probe.h"
#include "character/collision/move_state.h"
#include "game/story/event_collision/area_editor.h"
#include "system/game_stage_manager.h"

namespace Game::Story {
namespace {

// Pad buttons (bit numbers of the held and pressed masks).
constexpr uint32_t kEditButtonPlace = 3;
constexpr uint32_t kEditButtonDivisor = 4;
constexpr uint32_t kEditButtonRotate = 6;
constexpr uint32_t kEditButtonResize = 13;
constexpr uint32_t kEditButtonAlternate = 15;
// Stick axes within this of 0 count as 0.
constexpr float kEditDeadZone = 0.3f;
// Radians and units per step at divisor 1.
constexpr float kEditRotateSpeed = 0.1f;
constexpr float kEditMoveSpeed = 10.0f;
// The ground ray: from this high above the box, this long, downwards.
constexpr float kEditRayRise = 200.0f;
constexpr float kEditRayLength = 1000.0f;

bool Has(uint32_t mask, uint32_t button)
{
    return (mask & (1u << button)) != 0;
}

float DeadZone(float axis)
{
    return std::fabs(axis) <= kEditDeadZone ? 0.0f : axis;
}

// The angle of the camera's forward direction (row 2) in the horizontal
// plane, from +z, negated when its x is negative.
float CameraYaw(const Math::Matrix44& camera)
{
    const Math::Vector4& f = camera.r[2];
    const float length = std::sqrt(f.x * f.x + f.z * f.z);
    if (length == 0.0f)
        return 0.0f;
    const float yaw = std::acos(std::fmax(-1.0f, std::fmin(1.0f, f.z / length)));
    return f.x < 0.0f ? -yaw : yaw;
}

}  // namespace

void AreaBoxEditor::EditStep(const AreaEditInput& input, const Math::Matrix44& camera,
                             const Math::Vector4& cameraTarget)
{
    const float sx = DeadZone(input.stickX);
    const float sy = DeadZone(input.stickY);
    const float divisor = static_cast<float>(m_divisor);
    const bool alternate = Has(input.held, kEditButtonAlternate);
    if (Has(input.held, kEditButtonRotate)) {
        const float turnX = sx * kEditRotateSpeed / divisor;
        const float turnY = sy * kEditRotateSpeed / divisor;
        Rotate(alternate ? Math::Vector4{turnY, 0.0f, turnX, 0.0f} : Math::Vector4{0.0f, turnX, 0.0f, 0.0f});
    } else {
        const float dx = sx * -kEditMoveSpeed / divisor;
        const float dv = sy * kEditMoveSpeed / divisor;
        const Math::Vector4 delta{dx, alternate ? dv : 0.0f, alternate ? 0.0f : dv, 0.0f};
        if (Has(input.held, kEditButtonResize)) {
            Resize(delta);
        } else {
            const float yaw = CameraYaw(camera);
            const float c = std::cos(yaw);
            const float s = std::sin(yaw);
            Move(Math::Vector4{delta.x * c + delta.z * s, delta.y, -delta.x * s + delta.z * c, 0.0f});
        }
    }
    if (Has(input.pressed, kEditButtonPlace)) {
        if (Has(input.held, kEditButtonResize)) {
            SetPosition(Math::Vector4{cameraTarget.x, cameraTarget.y, cameraTarget.z, 1.0f});
        } else if (alternate) {
            qmgl::CCollisionWorld* world = *GameStage::GameStageManager::GetInstance()->GetCollisionWorld();
            if (world != nullptr) {
                const Math::Vector4 p = GetPosition();
                Collision::ProbeHit hit;
                Character::ProbeGround(&hit, world, Math::Vector4{p.x, p.y + kEditRayRise, p.z, 1.0f},
                                       kEditRayLength, Character::MoveState::kGroundMask, 1);
                if (hit.hitObject != nullptr)
                    SetPosition(Math::Vector4{hit.hitPosition.x, hit.hitPosition.y, hit.hitPosition.z, 1.0f});
            }
        } else if (Has(input.held, kEditButtonRotate)) {
            SetRotation(Math::Vector4{0.0f, 0.0f, 0.0f, 0.0f});
        }
    }
    if (Has(input.pressed, kEditButtonDivisor))
        m_divisor = m_divisor == kDivisors[0] ? kDivisors[1] : m_divisor == kDivisors[1] ? kDivisors[2] : kDivisors[0];
}

}  // namespace Game::Story
