// Game::Battle: an attack that lands on the player or on the companion
// becomes pending damage on the victim's character (after its defence), a
// horizontal hit direction, an attack code and a wetness change on the
// victim's work; the victim's own update plays the reaction. Every call is
// also kept in a record, so that the attackers can be watched.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>
#include <vector>

#include "qmgl/core/math/math_types.h"

namespace Game::Player {
class PlayerObject;
}
namespace Game::Buddy {
struct BuddyWork;
}

namespace Game::Battle {

struct AttackCall {
    const void* victim;  // the player object or the companion work
    bool onPlayer;
    Math::Vector4 point;
    uint32_t flags;
    int32_t damage;
    float wetnessChange;
};

// Nothing for a null victim, nor when the defence leaves no damage. The
// player's pending damage is 0 while it is invulnerable; the rest still
// applies.
void ApplyAttackOnPlayer(Player::PlayerObject* player, const Math::Vector4& point, uint32_t flags, int32_t damage,
                         float wetnessChange);
void ApplyAttackOnCompanion(Buddy::BuddyWork* companion, const Math::Vector4& point, uint32_t flags,
                            int32_t damage, float wetnessChange);

// The wetness change a hit stored in its victim (the player object or the
// companion work), which a grasp replaces; 0 for a victim never hit. The
// current companion's work also keeps it as her pending wetness.
float GetStoredWetnessChange(const void* victim);
void SetStoredWetnessChange(const void* victim, float change);

// The calls since the last clear, oldest first.
const std::vector<AttackCall>& GetAttackCalls();
void ClearAttackCalls();

}  // namespace Game::Battle
