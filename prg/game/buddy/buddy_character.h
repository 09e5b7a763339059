// Game::Buddy: which character is the companion. The companion's work sets
// it; until that exists the game (and tests) set it directly.
//
// Thread rules: update thread.
#pragma once
#include <cstdint>

namespace Character {
class CharacterObject;
}

namespace Game::Buddy {

// The companion character, null while there is none.
Character::CharacterObject* GetBuddyCharacter();
void SetBuddyCharacter(Character::CharacterObject* character);

// The companion's work object, as far as others read and write it.
struct BuddyWork {
    Character::CharacterObject* character = nullptr;
    // Rained on this frame: set from the weather by the rain-area update.
    uint8_t inRain = 0;
};

// The companion's work, null while there is none (its work sets it).
BuddyWork* GetBuddyWork();
void SetBuddyWork(BuddyWork* work);

}  // namespace Game::Buddy
