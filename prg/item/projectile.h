// Item::Projectile: the work of an object a character throws. The
// character's services aim it at a character and launch it; its flight,
// hit volume and drawing come with the item system, so until then each call
// is only recorded, in order, for the callers to be watched.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>
#include <vector>

#include "item/item_object.h"

namespace Character {
struct CharacterHandle;
}

namespace Item {

class Projectile final : public ItemWork {
public:
    static const WorkTypeTag kTypeTag;

    // Aims at `joint` of the handle's character (-1: its position). The
    // handle is linked only for the call: the projectile keeps the
    // character it names, not the handle.
    void SetTarget(const Character::CharacterHandle* target, int32_t joint);
    // Sets off along the script entry the argument chooses.
    void Launch(int32_t argument);

    struct Call {
        char kind;  // 'T' target, 'L' launch
        const Character::CharacterObject* target;
        int32_t value;  // the joint or the argument
        bool handleLinked;  // the handle was linked while the call ran
    };
    std::vector<Call> calls;
};

}  // namespace Item
