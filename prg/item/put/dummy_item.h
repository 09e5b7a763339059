// Item::DummyItem: the work of a placed item without behaviour of its own
// (item kind 2). It keeps its age and draws and updates as every item does.
//
// Thread rules: update thread only.
#pragma once

#include "item/item_object.h"

namespace Item {

// The item kind of a dummy item.
constexpr int32_t kItemKindDummyItem = 2;

class DummyItem final : public ItemWork {
public:
    static const WorkTypeTag kTypeTag;

    bool Attach(Character::CharacterObject*, ItemObject*) override { return true; }
    void Detach(Character::CharacterObject*, ItemObject*) override {}
    // Age, then the standard item update; true.
    bool Update(float dt, ItemObject* item) override
    {
        age += dt;
        UpdateItemObject(item, dt);
        return true;
    }

    float age = 0.0f;
};

}  // namespace Item
