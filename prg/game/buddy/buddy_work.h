// Game::Buddy::BuddyWork: the companion's work object as the environment
// sees it. Until the companion's own work exists, one record stands for it
// while a companion character is set; it holds the in-rain byte the rain
// areas write and the companion's wetness reads.
//
// Thread rules: update thread.
#pragma once
#include <cstdint>

namespace Character {
class CharacterObject;
}

namespace Game::Buddy {

struct BuddyWork {
    // Set while it rains and the companion stands in a rain area.
    uint8_t inRain = 0;
    // The companion character this work belongs to.
    Character::CharacterObject* GetCharacter() const;
};

// The companion's work, null while there is no companion character.
BuddyWork* GetBuddyWork();

}  // namespace Game::Buddy
