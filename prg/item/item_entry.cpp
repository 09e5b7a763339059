#include "item/item_entry.h"

#include <algorithm>
#include <new>
#include <vector>

#include "system/memory/arenas.h"

namespace Item {
namespace {

qmgl::IMemoryAllocator* g_itemEntryAllocator = nullptr;

// The entries the item manager lists, in listing order: what a lookup by
// id walks.
std::vector<ItemEntry*>& LiveItemEntries()
{
    static std::vector<ItemEntry*> entries;
    return entries;
}

}  // namespace

bool ItemWork::Attach(const Character::CharacterObject*, ItemObject*) { return true; }

void ItemWork::Detach(const Character::CharacterObject*, ItemObject*) {}

ItemEntry::ItemEntry(const ItemEntryKey& key, ItemWork* work, qmgl::IMemoryAllocator* workAllocator, uint32_t typeTag,
                     uint16_t flags)
    : ItemObject(key.kind), localLight(static_cast<uint32_t>(key.kind)), m_key(key), m_work(work),
      m_workAllocator(workAllocator), m_typeTag(typeTag), m_flags(flags)
{
}

ItemEntry::~ItemEntry()
{
    std::vector<ItemEntry*>& live = LiveItemEntries();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    if (m_work != nullptr) {
        m_work->~ItemWork();
        if (m_workAllocator != nullptr)
            m_workAllocator->Free(m_work);
    }
}

ItemEntry* ItemEntry::Create(qmgl::IMemoryAllocator* allocator, const ItemEntryKey& key, ItemWork* work,
                             qmgl::IMemoryAllocator* workAllocator, uint32_t typeTag, uint16_t flags,
                             const qmgl::S_ALLOCATION_TAG* tag)
{
    void* memory = allocator != nullptr ? allocator->AllocateAligned(sizeof(ItemEntry), alignof(ItemEntry),
                                                                     tag != nullptr ? tag : &qmgl::kDefaultTag)
                                        : nullptr;
    if (memory == nullptr)
        return nullptr;
    ItemEntry* entry = ::new (memory) ItemEntry(key, work, workAllocator, typeTag, flags);
    entry->m_allocator = allocator;
    return entry;
}

bool ItemEntry::Attach(const Character::CharacterObject* owner)
{
    return m_work == nullptr || m_work->Attach(owner, this);
}

void ItemEntry::Detach(const Character::CharacterObject* owner)
{
    if (m_work != nullptr)
        m_work->Detach(owner, this);
}

void ItemEntry::Destroy()
{
    qmgl::IMemoryAllocator* allocator = m_allocator;
    this->~ItemEntry();
    if (allocator != nullptr)
        allocator->Free(this);
}

ItemEntry* FindItemOfOwnerById(const ItemEntryKey& key, const Character::CharacterObject* owner)
{
    std::vector<ItemObject*> items(static_cast<size_t>(CountItemsOfOwner(owner)));
    const int32_t count = CollectItemsOfOwner(owner, items.data(), static_cast<int32_t>(items.size()));
    for (int32_t i = 0; i < count; ++i) {
        auto* entry = dynamic_cast<ItemEntry*>(items[static_cast<size_t>(i)]);
        if (entry != nullptr && entry->GetKey().kind == key.kind && entry->GetKey().word1 == key.word1 &&
            entry->GetKey().word2 == key.word2)
            return entry;
    }
    return nullptr;
}

void ListItemEntry(ItemEntry* entry)
{
    if (entry != nullptr && std::find(LiveItemEntries().begin(), LiveItemEntries().end(), entry) ==
                                LiveItemEntries().end())
        LiveItemEntries().push_back(entry);
}

ItemEntry* FindItemById(const ItemEntryKey& key)
{
    for (ItemEntry* entry : LiveItemEntries()) {
        if (entry->GetKey().kind == key.kind && entry->GetKey().word1 == key.word1 &&
            entry->GetKey().word2 == key.word2)
            return entry;
    }
    return nullptr;
}

qmgl::IMemoryAllocator* GetItemEntryAllocator()
{
    return g_itemEntryAllocator != nullptr ? g_itemEntryAllocator : System::get_game_allocator();
}

void SetItemEntryAllocator(qmgl::IMemoryAllocator* allocator) { g_itemEntryAllocator = allocator; }

}  // namespace Item
