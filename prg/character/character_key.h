// Character::CharacterKey: the 8-byte identity of a keyed object (a
// character, category 1; an item, category 4), kept apart so that records
// that only name an object need not see the character object.
#pragma once
#include <cstdint>

namespace Character {

// The key category of characters.
constexpr int16_t kCharacterKeyCategory = 1;

// Identity of a keyed object; characters have category 1.
struct CharacterKey {
    int32_t type = 0;
    int16_t category = kCharacterKeyCategory;
    uint16_t id = 0;
};

}  // namespace Character
