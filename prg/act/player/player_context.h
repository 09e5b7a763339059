// What the player's tree nodes know of their character: the character the
// behaviour record names (its owner, written by every Decide and Move) and
// that character's player object (null without a record, a character or a
// player object); and the game actions of pad 0, which count as pressed or
// held only when the input layer enables them.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

namespace Act {
class Blackboard;
}
namespace Character {
class CharacterObject;
}
namespace Game::Player {
class PlayerObject;
}

namespace CharacterAct::PLAYER_ComBehavior {

Character::CharacterObject* GetTreeCharacter(const Act::Blackboard& blackboard);
Game::Player::PlayerObject* GetTreePlayerObject(const Act::Blackboard& blackboard);

// Pad 0's action `action` was pressed this frame / is held (false without
// a pad).
bool IsPadActionPressed(int32_t action);
bool IsPadActionHeld(int32_t action);

}  // namespace CharacterAct::PLAYER_ComBehavior
