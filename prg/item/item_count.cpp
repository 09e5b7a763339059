#include "item/item_count.h"

#include "item/item_manager.h"
#include "item/item_object.h"

namespace Item {

int32_t CountItemsOfKind(int32_t kind)
{
    const ItemRange all = CollectAllItems();
    int32_t count = 0;
    for (auto it = all.first; it != all.end; ++it)
        count += it->second->key.kind == kind ? 1 : 0;
    return count;
}

}  // namespace Item
