#include "item/player_items.h"

#include <algorithm>
#include <vector>

namespace Item {
namespace {

struct OwnedItem {
    ItemObject* item;
    const Character::CharacterObject* owner;
};

std::vector<OwnedItem>& OwnedItems()
{
    static std::vector<OwnedItem> items;
    return items;
}

}  // namespace

ItemObject::~ItemObject()
{
    UnregisterItem(this);
}

void RegisterItem(ItemObject* item, const Character::CharacterObject* owner)
{
    if (item == nullptr)
        return;
    UnregisterItem(item);
    OwnedItems().push_back(OwnedItem{item, owner});
}

void UnregisterItem(ItemObject* item)
{
    std::vector<OwnedItem>& items = OwnedItems();
    items.erase(std::remove_if(items.begin(), items.end(), [item](const OwnedItem& o) { return o.item == item; }),
                items.end());
}

int32_t CollectItemsOfOwner(const Character::CharacterObject* owner, ItemObject** out, int32_t capacity)
{
    int32_t count = 0;
    for (const OwnedItem& owned : OwnedItems()) {
        if (count >= capacity || out == nullptr)
            break;
        if (owned.owner == owner)
            out[count++] = owned.item;
    }
    return count;
}

}  // namespace Item
