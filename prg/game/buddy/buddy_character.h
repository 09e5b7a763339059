// Game::Buddy: which character is the companion. The companion's work sets
// it; until that exists the game (and tests) set it directly.
//
// Thread rules: update thread.
#pragma once
#include "game/buddy/buddy_work.h"

namespace Character {
class CharacterObject;
}

namespace Game::Buddy {

// The companion character, null while there is none.
Character::CharacterObject* GetBuddyCharacter();
void SetBuddyCharacter(Character::CharacterObject* character);

}  // namespace Game::Buddy
