// What every behaviour tree's nodes know of their world: the character the
// behaviour record names (its owner, written by every Decide and Move; null
// without a record) and the game actions of pad 0, which count as pressed
// or held only when the input layer enables them. Shared by the player's
// tree and the ghost groups' trees.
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

namespace CharacterAct {

Character::CharacterObject* GetTreeCharacter(const Act::Blackboard& blackboard);

// Pad 0's action `action` was pressed this frame / is held (false without
// a pad).
bool IsPadActionPressed(int32_t action);
bool IsPadActionHeld(int32_t action);
// Pad 0's game action is enabled (false without a pad).
bool IsPadActionEnabled(int32_t action);
// The position of the first held action of the list (each asked in
// turn, none after the first held), or `count` with none held.
int32_t FirstHeldPadAction(const int32_t* actions, int32_t count);

}  // namespace CharacterAct
