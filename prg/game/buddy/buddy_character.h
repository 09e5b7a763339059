// Game::Buddy: which character is the companion. One process-wide pointer,
// written only by SetBuddyCharacter and ClearBuddyCharacter; the accessors
// answer only while that character's typed work is a BuddyWork, so a
// character whose work was replaced is no companion.
//
// The pointer is not counted: the character manager owns the character, and
// whoever removes the companion clears the pointer first.
//
// Thread rules: update thread.
#pragma once
#include "game/buddy/buddy_work.h"

namespace Character {
class CharacterObject;
}

namespace Game::Buddy {

// Makes the character the companion with a fresh BuddyWork (from the game
// arena) in place of whatever work it had, and answers the work. When the
// work cannot be allocated nothing changes (the character keeps its work,
// the pointer its value) and the answer is null. A null character clears
// the pointer, as ClearBuddyCharacter does.
BuddyWork* SetBuddyCharacter(Character::CharacterObject* character);
// The pointer to null; the character and its work are untouched.
void ClearBuddyCharacter();
// The companion's work, null without a companion or when her work is not
// a BuddyWork.
BuddyWork* GetBuddyWork();
// That work's character (null when GetBuddyWork is).
Character::CharacterObject* GetBuddyCharacter();

}  // namespace Game::Buddy
