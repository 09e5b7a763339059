// Game::Buddy::BuddyWork: the companion's work block as far as others read
// and write it. Until the companion's work is built this is a stand-in:
// whoever owns the companion (or a test) installs the block; GetBuddyWork is
// null while there is none.
//
// Thread rules: update thread.
#pragma once
#include <cstdint>

namespace Character {
class CharacterObject;
}

namespace Game::Buddy {

struct BuddyWork {
    Character::CharacterObject* character = nullptr;
    int32_t kind = 0;  // 0-7
    // Set while it rains and the companion stands in a rain area.
    uint8_t inRain = 0;
    // The hit volume thrown objects test against: a vertical cylinder on
    // the companion's position (radius 0: none).
    float hitVolumeRadius = 0.0f;
    float hitVolumeHeight = 0.0f;

    Character::CharacterObject* GetCharacter() const { return character; }
};

BuddyWork* GetBuddyWork();
// Installs `work` (null takes it away); the caller keeps ownership.
void SetBuddyWork(BuddyWork* work);

}  // namespace Game::Buddy
