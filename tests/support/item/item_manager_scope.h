// The item manager for one test (over the game arena, which must exist for
// the scope's life) and a maker of items around a new work.
//
// Header-only.
#pragma once
#include <gtest/gtest.h>

#include <utility>

#include "item/item_manager.h"
#include "item/item_object.h"

namespace testsupport {

class ItemManagerScope {
public:
    ItemManagerScope() { EXPECT_TRUE(Item::CreateItemManager()); }
    ~ItemManagerScope() { Item::DestroyItemManager(); }
    ItemManagerScope(const ItemManagerScope&) = delete;
    ItemManagerScope& operator=(const ItemManagerScope&) = delete;
};

// An item of `kind` around a new W from `allocator`, filed under `owner`
// with the type tag `tag`; null when either allocation fails.
template <class W, class... Args>
Item::ItemObject* MakeItem(qmgl::IMemoryAllocator* allocator, int32_t kind, int16_t id,
                           Character::CharacterObject* owner, const Item::WorkTypeTag& tag, Args&&... args)
{
    Item::WorkHolder holder;
    Item::MakeWork<W>(&holder, allocator, std::forward<Args>(args)...);
    return Item::CreateItemObject(&holder, tag, kind, id, owner);
}

}  // namespace testsupport
