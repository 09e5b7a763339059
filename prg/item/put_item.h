// Item::PutItem: the work of an item that story events and the ghost battle
// place in the world, and the placing service. The work keeps its age and
// gives its item the model of its kind's load set when it is filed (kind
// 30 stays without one).
//
// PutAt is the act commands' character form: a character (kind 1) created
// through the character manager with its resource instance, standing at
// the position and turned by the yaw about the vertical axis (a yaw of +90
// degrees faces +x).
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "item/item_object.h"
#include "qmgl/core/math/math_types.h"

namespace Character {
class CharacterObject;
}

namespace Item {

// The item kind of a character.
constexpr int32_t kPutKindCharacter = 1;
// The put item kind that never gets a model.
constexpr int32_t kItemKindPutNoModel = 30;

class PutItem : public ItemWork {
public:
    static const WorkTypeTag kTypeTag;

    // The model of the kind's ready load set (instance 0), unless the item
    // has one already or is of kind 30.
    bool Attach(Character::CharacterObject* owner, ItemObject* item) override;
    void Detach(Character::CharacterObject*, ItemObject*) override {}
    // Age, then the standard item update; true.
    bool Update(float dt, ItemObject* item) override;

    float age = 0.0f;

    // The new object, or null for another kind, a key in use or no memory.
    static Character::CharacterObject* PutAt(int32_t kind, int32_t type, uint16_t id, const Math::Vector4& position,
                                             float yaw, int32_t resourceInstance);
};

}  // namespace Item
