// Spawning the player and the companion: the characters the story puts in
// the world as the player object and the buddy, each with what its load
// set brings (the second model, the cloth parameters, her collision body).
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

class LoadSet;
namespace Character {
class CharacterObject;
}
namespace Game::Buddy {
class BuddyWork;
}

namespace Game::Player {

class PlayerObject;

// The character type whose model the player and the companion carry as
// their second model.
constexpr int32_t kSecondModelCharacterType = 73;

// The companion of `type`, put where the player character stands and
// facing as it faces (instance 0, id 1); null without a player or when the
// put fails.
Character::CharacterObject* SpawnCompanion(int32_t type);
// Forgets the companion and releases its character.
void ReleaseCompanion();
// The player character of the player kind (0-3: types 1, 4, 3, 5) at the
// position turned by the yaw, made the player with its fixed and costume
// parts; false when its load set is not ready or a creation fails.
bool SpawnPlayer(int32_t playerKind, const Math::Vector4& position, float yaw);
// Releases the player character and forgets it.
void ReleasePlayer();
// The companion's yaw for a player facing `forward`: the signed angle of
// its ground projection from +Z (positive towards +X).
float CompanionYawFor(const Math::Vector4& forward);

// The model of the ready type-73 set (instance 0) as the player's second
// model; nothing while that set is not ready.
void GiveSecondModel(PlayerObject* player);
// The player's cloth parameter file from its set's chain (nothing without one).
void GivePlayerCloth(PlayerObject* player, const LoadSet* set);
// The companion's extras: the type-73 model, the cloth parameter file of
// her set's chain (`set`), and her body in the stage collision world when
// the game-stage manager holds one.
void ConnectCompanion(Game::Buddy::BuddyWork* work, const LoadSet* set);

}  // namespace Game::Player
