// Character::CheckItemHit: whether a scripted item (a thrown knife, a
// fireball) hits the player or the companion, applying the item kind's hit
// values to whoever it hits. It is the projectile hit test of the item
// (Character::TestEquipmentHit): only items whose work is a
// projectile hit, and a hit writes the item's kind into the owner's hit
// object key. Tests may install their own check to see the calls.
//
// The item kind's 12-byte data record holds the hit values: flags (u32) at
// 0, damage (i32) at 4 and the victim's wetness change (f32) at 8, little-
// endian. Without a record the test still answers and applies nothing.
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
// Installs the check (null: the projectile hit test); returns the previous one.
ItemHitCheck SetItemHitCheck(ItemHitCheck check);

}  // namespace Character
