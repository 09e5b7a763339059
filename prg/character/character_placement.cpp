// Placing a character: facing a direction at a point, or moved to a point.
#include <cmath>

#include "character/character_manager.h"
#include "character/navigation/ground_height.h"
#include "qmgl/core/math/basis.h"
#include "character/act/act_service_hooks.h"

namespace Character {
namespace {

// Horizontal directions shorter than this (squared) are used as they are.
constexpr float kPlacementNormalizeFloor = 0.0000119f;

}  // namespace

bool IsValidHeight(float height) { return height - kNoGroundHeight > kNoGroundMargin; }

bool IsNoGroundHeight(float height) { return std::fabs(height - kNoGroundHeight) <= kNoGroundMargin; }

bool CharacterObject::PlaceFacing(CharacterObject* character, const Math::Vector4& direction,
                                  const Math::Vector4& position, float minLength)
{
    if (character == nullptr)
        return false;
    Math::Vector4 forward{direction.x, 0.0f, direction.z, 0.0f};
    const float lengthSq = forward.x * forward.x + forward.z * forward.z;
    // A missed ground probe answers the no-ground height: a character
    // placed there would fall out of the world, so it stays where it is.
    if (std::sqrt(lengthSq) < minLength || IsNoGroundHeight(position.y)) {
        if (ActServiceHooks* hooks = GetActServiceHooks())
            hooks->AfterPlaceFacing(character, direction, position, minLength, false);
        return false;
    }
    if (lengthSq >= kPlacementNormalizeFloor) {
        const float length = std::sqrt(lengthSq);
        forward.x /= length;
        forward.z /= length;
    }
    Math::Matrix44 world;
    qmx::math::MakeBasisFromDirection(&world, forward);
    world.r[3] = Math::Vector4{position.x, position.y, position.z, 1.0f};
    SetWorldMatrix(character, world);
    if (ActServiceHooks* hooks = GetActServiceHooks())
        hooks->AfterPlaceFacing(character, direction, position, minLength, true);
    return true;
}

void CharacterObject::SetPosition(CharacterObject* character, const Math::Vector4& position)
{
    // The no-ground height is no place: the character keeps its own.
    if (character == nullptr || IsNoGroundHeight(position.y))
        return;
    Math::Matrix44 world = character->GetWorldMatrix();
    world.r[3].x = position.x;
    world.r[3].y = position.y;
    world.r[3].z = position.z;
    SetWorldMatrix(character, world);
    if (ActServiceHooks* hooks = GetActServiceHooks())
        hooks->AfterSetPosition(character, position);
}

}  // namespace Character
