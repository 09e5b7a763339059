#include "character/guidance/camera_directions.h"

#include <cmath>

#include "character/act/blackboard.h"
#include "character/character_manager.h"
#include "character/camera/camera_services.h"
#include "character/services/party_members.h"
#include "character/services/player_facts.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_ops.h"
#include "qmgl/model/camera.h"

namespace Character {

Math::Vector4 GetCameraForward()
{
    const qmgl::CCamera* view = Character::GetActiveCameraView();
    if (view == nullptr)
        return Math::Vector4{0.0f, 0.0f, 1.0f, 0.0f};
    Math::Vector4 d{view->target.x - view->eye.x, view->target.y - view->eye.y, view->target.z - view->eye.z,
                    view->target.w - view->eye.w};
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (length > 0.0f) {
        d.x /= length;
        d.y /= length;
        d.z /= length;
    }
    return d;
}

Math::Vector4 GetCameraRelativePoint(float angle, float distance)
{
    // Directions shorter than this (squared) are used as they are.
    constexpr float kNormalizeFloor = 0.0000119f;
    const qmgl::CCamera* view = Character::GetActiveCameraView();
    if (view == nullptr)
        return Math::Vector4{};
    Math::Vector4 d{view->target.x - view->eye.x, view->target.y - view->eye.y, view->target.z - view->eye.z, 0.0f};
    if (angle != 0.0f) {
        const float s = std::sin(angle);
        const float c = std::cos(angle);
        const float x = d.z * s + d.x * c;
        d.z = d.z * c - d.x * s;
        d.x = x;
    }
    const float lengthSq = d.x * d.x + d.y * d.y + d.z * d.z;
    if (lengthSq >= kNormalizeFloor) {
        const float length = std::sqrt(lengthSq);
        d.x /= length;
        d.y /= length;
        d.z /= length;
    }
    return Math::Vector4{view->eye.x + d.x * distance, view->eye.y + d.y * distance, view->eye.z + d.z * distance,
                         view->eye.w};
}

void UpdateMoveKeysFromCamera()
{
    // A stick no longer than this gives no direction.
    constexpr float kStickMoving = 0.1f;
    // A flattened direction is normalised only beyond this squared length.
    constexpr float kFlatNormalizeFloor = 0.01f;
    CharacterObject* character = GetPlayerObjectCharacter();
    PlayerFacts player;
    if (character == nullptr || !GetPlayerFacts(character, &player))
        return;
    const Math::Vector4& stick = player.moveStick;
    const float length = std::sqrt(Math::Vector3Dot(stick, stick));
    character->blackboard.GetFloat(Act::Keys::TargetDistance) = length;
    const qmgl::CCamera* view = Character::GetActiveCameraView();
    if (!(length > kStickMoving) || view == nullptr)
        return;
    Math::Vector4 d;
    Math::Vector3RotateByMatrix(&d, Math::MatrixInverse(nullptr, view->view), stick);
    d.y = 0.0f;
    const float squared = d.x * d.x + d.z * d.z;
    if (squared > kFlatNormalizeFloor) {
        const float flat = std::sqrt(squared);
        d.x /= flat;
        d.z /= flat;
    }
    character->blackboard.GetVector(Act::Keys::MoveDirection) = d;
}

}  // namespace Character
