// Item::CharacterEquipment: the work of a prop a character holds (a knife,
// a torch, a noose). The character's services equip it at a joint, hand it
// to another character's joint and take it off; the prop's script, attach
// slot and drawing come with the item system, so until then each call is
// only recorded, in order, for the callers to be watched.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>
#include <vector>

#include "item/item_entry.h"
#include "qmgl/core/math/math_types.h"

namespace Item {

// The type tag of an entry whose work is a CharacterEquipment.
constexpr uint32_t kItemTypeTagEquipment = 0x45515550u;  // "EQUP"

class CharacterEquipment final : public ItemWork {
public:
    // Held at `joint` of its owner, placed by `transform` relative to it.
    void Equip(int32_t joint, const Math::Matrix44& transform);
    // Held by another character at one of its joints.
    void SetHolder(const Character::CharacterObject* holder, int32_t joint);
    void Unequip();

    struct Call {
        char kind;  // 'E' equip, 'H' holder, 'U' unequip
        int32_t joint;
        Math::Matrix44 transform;
        const Character::CharacterObject* holder;
    };
    std::vector<Call> calls;
};

}  // namespace Item
