// Character::CheckItemHit: whether a scripted item (a thrown knife, a
// fireball) hits the player or the companion, applying the item kind's hit
// values to whoever it hits. The hit volumes and the work type the test
// accepts are not settled yet: the check answers false unless a handler is
// installed, which tests use to see the calls.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Item {
class ItemObject;
}

namespace Character {

class CharacterObject;

// `character`: the item's owner (null when it is gone); `data`: the item
// kind's data record (null without one).
using ItemHitCheck = bool (*)(CharacterObject* character, Item::ItemObject* item, const uint8_t* data);

bool CheckItemHit(CharacterObject* character, Item::ItemObject* item, const uint8_t* data);
// Installs the check (null: the default, which hits nothing); returns the previous one.
ItemHitCheck SetItemHitCheck(ItemHitCheck check);

}  // namespace Character
