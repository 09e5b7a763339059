#include "item/item_manager.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <new>
#include <vector>

#include "character/character_events.h"
#include "character/model/model_reference.h"
#include "system/typed_event_handler.h"
#include "item/item_model_install.h"
#include "item/item_object.h"
#include "item/put/put_item.h"
#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/memory_allocator.h"
#include "system/memory/arenas.h"

namespace Item {
namespace {

void DestroyItemRecord(ItemObject* item)
{
    qmgl::IMemoryAllocator* allocator = item->allocator;
    if (allocator == nullptr)
        return;  // not ours to destroy
    if (item->work != nullptr) {
        item->work->~ItemWork();
        allocator->Free(item->work);
        item->work = nullptr;
    }
    ReleaseItemModel(item);
    item->~ItemObject();
    allocator->Free(item);
}

class ItemManager final : public stxx::typed_event_handler<Character::CharacterReleaseEvent> {
public:
    ~ItemManager() override { ReleaseAll(); }

    void Handle(const Character::CharacterReleaseEvent& event) override
    {
        if (event.character != nullptr)
            ReleaseOwner(event.character);
    }

    ItemMap::iterator FindEntry(const Character::CharacterObject* owner, const ItemObject* item)
    {
        auto [first, end] = map.equal_range(owner);
        for (auto it = first; it != end; ++it)
            if (it->second == item)
                return it;
        return map.end();
    }
    ItemMap::iterator FindAnyEntry(const ItemObject* item)
    {
        return std::find_if(map.begin(), map.end(), [item](const auto& entry) { return entry.second == item; });
    }

    // Files the item in the owner map and the key index.
    void Insert(const Character::CharacterObject* owner, ItemObject* item)
    {
        map.emplace(owner, item);
        keys.emplace(item->key.Packed(), item);
    }
    // Takes the entry out of both, without destroying the item.
    ItemMap::iterator Erase(ItemMap::iterator it)
    {
        auto [first, end] = keys.equal_range(it->second->key.Packed());
        for (auto k = first; k != end; ++k)
            if (k->second == it->second) {
                keys.erase(k);
                break;
            }
        return map.erase(it);
    }

    // Takes the entry out and destroys its item, or, during the update
    // pass, once the current work has returned.
    ItemMap::iterator Remove(ItemMap::iterator it)
    {
        ItemObject* item = it->second;
        it = Erase(it);
        if (updating) {
            removedThisPass.push_back(item);
            pendingDestroy.push_back(item);
        } else {
            DestroyItemRecord(item);
        }
        return it;
    }

    void ReleaseOwner(const Character::CharacterObject* owner)
    {
        auto it = map.lower_bound(owner);
        while (it != map.end() && it->first == owner)
            it = Remove(it);
    }

    void ReleaseAll()
    {
        for (auto it = map.begin(); it != map.end();)
            it = Remove(it);
    }

    bool WasRemoved(const ItemObject* item) const
    {
        return std::find(removedThisPass.begin(), removedThisPass.end(), item) != removedThisPass.end();
    }

    void DestroyPending()
    {
        for (ItemObject* item : pendingDestroy)
            DestroyItemRecord(item);
        pendingDestroy.clear();
    }

    void UpdatePass(float dt)
    {
        visit.clear();
        for (const auto& entry : map)
            visit.push_back(entry.second);
        updating = true;
        for (ItemObject* item : visit) {
            if (WasRemoved(item))
                continue;
            const bool keep = item->work == nullptr || item->work->Update(dt, item);
            if (!keep && !WasRemoved(item)) {
                auto it = FindAnyEntry(item);
                if (it != map.end())
                    Remove(it);
            }
            // The work has returned: what it removed can go now.
            DestroyPending();
        }
        updating = false;
        removedThisPass.clear();
        visit.clear();
    }

    ItemMap map;
    // Every filed item by its packed key, so that a look-up by key need not
    // walk the owner map (an ordered map: its nodes go with the items, where
    // a hash table would keep its buckets in the arena). Keys are set before
    // an item is filed and never change while it is.
    std::multimap<uint64_t, ItemObject*, std::less<>,
                  System::arena_allocator<std::pair<const uint64_t, ItemObject*>, System::get_game_allocator>>
        keys;
    bool updating = false;
    std::vector<ItemObject*> visit;
    std::vector<ItemObject*> removedThisPass;  // compared only, never read
    std::vector<ItemObject*> pendingDestroy;
};

ItemManager* g_itemManager = nullptr;
qmgl::IMemoryAllocator* g_itemManagerAllocator = nullptr;

}  // namespace

bool CreateItemManager()
{
    DestroyItemManager();
    qmgl::IMemoryAllocator* arena = System::get_game_allocator();
    void* memory =
        arena != nullptr ? arena->AllocateAligned(sizeof(ItemManager), alignof(ItemManager), &qmgl::kDefaultTag) : nullptr;
    if (memory == nullptr)
        return false;
    g_itemManager = ::new (memory) ItemManager();
    g_itemManagerAllocator = arena;
    PutItem::InstallCharacterPut();
    return true;
}

void DestroyItemManager()
{
    if (g_itemManagerAllocator == nullptr)
        return;
    ItemManager* manager = g_itemManager;
    qmgl::IMemoryAllocator* allocator = g_itemManagerAllocator;
    g_itemManager = nullptr;
    g_itemManagerAllocator = nullptr;
    manager->~ItemManager();
    allocator->Free(manager);
}

bool IsItemManagerCreated() { return g_itemManager != nullptr; }

bool AddItem(ItemObject* item, Character::CharacterObject* owner)
{
    if (item == nullptr || g_itemManager == nullptr)
        return false;
    g_itemManager->Insert(owner, item);
    item->owner = owner;
    return item->work != nullptr ? item->work->Attach(owner, item) : true;
}

void RemoveItem(Character::CharacterObject* owner, ItemObject* item)
{
    if (g_itemManager == nullptr)
        return;
    auto it = g_itemManager->FindEntry(owner, item);
    if (it != g_itemManager->map.end())
        g_itemManager->Remove(it);
}

bool SetItemOwner(ItemObject* item, Character::CharacterObject* owner)
{
    if (item == nullptr || g_itemManager == nullptr)
        return false;
    auto it = g_itemManager->FindAnyEntry(item);
    if (it != g_itemManager->map.end()) {
        if (item->work != nullptr)
            item->work->Detach(const_cast<Character::CharacterObject*>(it->first), item);
        item->owner = nullptr;
        g_itemManager->Erase(it);
    }
    return AddItem(item, owner);
}

void ReleaseItemsOfCharacter(const Character::CharacterObject* owner)
{
    if (g_itemManager != nullptr)
        g_itemManager->ReleaseOwner(owner);
}

void ReleaseAllItems()
{
    if (g_itemManager != nullptr)
        g_itemManager->ReleaseAll();
}

void UpdateItems(float dt)
{
    if (g_itemManager == nullptr || dt == 0.0f)
        return;
    g_itemManager->UpdatePass(dt);
}

void DrawItems(Graphics::RenderFrame* frame)
{
    if (g_itemManager == nullptr)
        return;
    for (const auto& entry : g_itemManager->map)
        if (entry.second->work != nullptr)
            entry.second->work->Draw(frame, entry.second);
}

ItemRange CollectItemsOfOwner(const Character::CharacterObject* owner)
{
    if (g_itemManager == nullptr)
        return ItemRange{};
    auto [first, end] = g_itemManager->map.equal_range(owner);
    return ItemRange{first, end, static_cast<uint64_t>(std::distance(first, end))};
}

ItemRange CollectAllItems()
{
    if (g_itemManager == nullptr)
        return ItemRange{};
    return ItemRange{g_itemManager->map.cbegin(), g_itemManager->map.cend(), g_itemManager->map.size()};
}

ItemObject* FindItemById(const ItemKey& key)
{
    if (g_itemManager == nullptr)
        return nullptr;
    const uint64_t packed = key.Packed();
    auto [first, end] = g_itemManager->keys.equal_range(packed);
    if (first == end)
        return nullptr;
    if (std::next(first) == end)
        return first->second;
    // Several items share the key: the first in map order answers.
    for (const auto& entry : g_itemManager->map)
        if (entry.second->key.Packed() == packed)
            return entry.second;
    return nullptr;
}

ItemObject* FindItemOfOwnerById(const ItemKey& key, const Character::CharacterObject* owner)
{
    if (g_itemManager == nullptr)
        return nullptr;
    const uint64_t packed = key.Packed();
    auto [first, end] = g_itemManager->map.equal_range(owner);
    for (auto it = first; it != end; ++it)
        if (it->second->key.Packed() == packed)
            return it->second;
    return nullptr;
}

}  // namespace Item
