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

bool ItemObject::Attach(const Character::CharacterObject*) { return true; }

void ItemObject::Detach(const Character::CharacterObject*) {}

void ItemObject::Destroy() { UnregisterItem(this); }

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

int32_t CountItemsOfOwner(const Character::CharacterObject* owner)
{
    const std::vector<OwnedItem>& items = OwnedItems();
    return static_cast<int32_t>(
        std::count_if(items.begin(), items.end(), [owner](const OwnedItem& o) { return o.owner == owner; }));
}

const Character::CharacterObject* FindItemOwner(const ItemObject* item)
{
    for (const OwnedItem& owned : OwnedItems())
        if (owned.item == item)
            return owned.owner;
    return nullptr;
}

bool IsItemRegistered(const ItemObject* item)
{
    const std::vector<OwnedItem>& items = OwnedItems();
    return std::any_of(items.begin(), items.end(), [item](const OwnedItem& o) { return o.item == item; });
}

bool AddItem(ItemObject* item, const Character::CharacterObject* owner)
{
    if (item == nullptr)
        return false;
    RegisterItem(item, owner);
    return item->Attach(owner);
}

bool SetItemOwner(ItemObject* item, const Character::CharacterObject* owner)
{
    if (item == nullptr)
        return false;
    if (IsItemRegistered(item)) {
        item->Detach(FindItemOwner(item));
        UnregisterItem(item);
    }
    return AddItem(item, owner);
}

bool DestroyItemOfOwner(const Character::CharacterObject* owner, ItemObject* item)
{
    if (item == nullptr || !IsItemRegistered(item) || FindItemOwner(item) != owner)
        return false;
    item->Destroy();
    return true;
}

void ReleaseItemsOfCharacter(const Character::CharacterObject* owner)
{
    std::vector<ItemObject*> items(static_cast<size_t>(CountItemsOfOwner(owner)));
    const int32_t count = CollectItemsOfOwner(owner, items.data(), static_cast<int32_t>(items.size()));
    for (int32_t i = 0; i < count; ++i)
        items[static_cast<size_t>(i)]->Destroy();
}

}  // namespace Item
