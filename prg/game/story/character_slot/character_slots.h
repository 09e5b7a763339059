// The persistent character slots: six numbered entries that event scripts
// fill with characters that outlive a single thread's selection. Each entry
// names a character type and hit points to give (both 0 unless a test or a
// later data source writes them) and links to its character through a
// handle, which the character manager empties when the character goes.
//
// The table is process-wide and never cleared as a whole.
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "character/character_handle.h"

namespace Item {
struct PutObject;
}

namespace Game::Story {

// Slots 0 .. 5; slot 5 is the companion's when a script asks for it.
constexpr int32_t kCharacterSlotCount = 6;
// Slot characters have ids kSlotCharacterIdBase + slot; from this id on a
// character counts as a slot character (no enemy).
constexpr uint16_t kSlotCharacterIdBase = 9990;

struct CharacterSlot {
    int32_t characterType = 0;  // 0: empty slot
    int32_t hitPoints = 0;      // 0: leave the character's
    Character::CharacterHandle link;
};

// The entry of slot `n` (0 .. 5; negative counts as too large); null
// otherwise.
CharacterSlot* GetCharacterSlot(int32_t n);
// Links the entry to the object when it is a character (an item or an
// empty object empties the link): a slot character loses the enemy bit and
// gains bit 2 (and the animation pause when bit 1 was clear); the entry's
// hit points, when set, become the character's (raising its maximum).
void AssignCharacter(CharacterSlot* entry, const Item::PutObject& object);

}  // namespace Game::Story
