// What the player's tree nodes know of their character: the character the
// behaviour record names (its owner, written by every Decide and Move) and
// that character's player object (null without a record, a character or a
// player object); and the game actions of pad 0, which count as pressed or
// held only when the input layer enables them.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include "act/tree_context.h"

namespace Game::Player {
class PlayerObject;
}

namespace CharacterAct::PLAYER_ComBehavior {

// The shared tree context, under the names the player's nodes use.
using CharacterAct::GetTreeCharacter;
using CharacterAct::IsPadActionHeld;
using CharacterAct::IsPadActionPressed;

Game::Player::PlayerObject* GetTreePlayerObject(const Act::Blackboard& blackboard);

}  // namespace CharacterAct::PLAYER_ComBehavior
