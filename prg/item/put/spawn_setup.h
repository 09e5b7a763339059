// What the spawning services take from a character's load set: the set a
// character type spawns from (its costume's form when the costume table
// swaps it), the motion and animation resources of that set's chain, and
// the extras the player and the companion get from the type-73 set and
// from their own set.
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
}

namespace Item {

// The character type whose model the player and the companion carry as
// their second model.
constexpr int32_t kSecondModelCharacterType = 73;

// The load-set index of a character type, replaced by its costume's set
// when the costume table maps it; -1 without an id helper.
int32_t FindSpawnLoadSet(int32_t type);
// The live set of the index and instance when it is ready, else null.
const LoadSet* FindReadySpawnSet(int32_t index, int32_t instance);
// Gives the character what the set and its parents hold: its model from the
// first model package, the first motion package to every motion object,
// the animation pack to the four animation objects (the first one also with the animation script), motion 0 on the
// main motion object, and the scale as its motion scale.
void SetUpFromLoadSet(Character::CharacterObject* character, const LoadSet& set, const Math::Vector4& scale);
// The model of the ready type-73 set (instance 0) as the player's second
// model; nothing while that set is not ready.
void GiveSecondModel(Game::Player::PlayerObject* player);
// The player's cloth parameter file from its set's chain (nothing without one).
void GivePlayerCloth(Game::Player::PlayerObject* player, const LoadSet* set);
// The companion's extras: the type-73 model, the cloth parameter file of
// her set's chain (`set`), and her body in the stage collision world when
// the game-stage manager holds one.
void ConnectCompanion(Game::Buddy::BuddyWork* work, const LoadSet* set);

}  // namespace Item
