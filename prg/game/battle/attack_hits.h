// Game::Battle: an attack that lands on the player or on the companion
// becomes pending damage on the victim's character (after its defence), a
// horizontal hit direction, an attack code and a wetness change on the
// victim's work; the victim's own update plays the reaction.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace Game::Player {
class PlayerObject;
}
namespace Game::Buddy {
struct BuddyWork;
}

namespace Game::Battle {

// Nothing for a null victim, nor when the defence leaves no damage. The
// wetness change is stored as the victim's pending wetness (the player
// object's, the companion work's). The player's pending damage is 0 while
// it is invulnerable; the rest still applies.
void ApplyAttackOnPlayer(Player::PlayerObject* player, const Math::Vector4& point, uint32_t flags, int32_t damage,
                         float wetnessChange);
void ApplyAttackOnCompanion(Buddy::BuddyWork* companion, const Math::Vector4& point, uint32_t flags,
                            int32_t damage, float wetnessChange);

}  // namespace Game::Battle
