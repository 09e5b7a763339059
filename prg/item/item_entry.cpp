#include "item/item_entry.h"

#include <new>

#include "system/memory/arenas.h"

namespace Item {
namespace {

qmgl::IMemoryAllocator* g_itemEntryAllocator = nullptr;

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
    if (m_work != nullptr) {
        m_work->~ItemWork();
        if (m_workAllocator != nullptr)
            m_workAllocator->Free(m_work);
    }
}

ItemEntry* ItemEntry::Create(qmgl::IMemoryAllocator* allocator, const ItemEntryKey& key, ItemWork* work,
                             qmgl::IMemoryAllocator* workAllocator, uint32_t typeTag, uint16_t flags)
{
    void* memory =
        allocator != nullptr ? allocator->AllocateAligned(sizeof(ItemEntry), alignof(ItemEntry), &qmgl::kDefaultTag)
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

qmgl::IMemoryAllocator* GetItemEntryAllocator()
{
    return g_itemEntryAllocator != nullptr ? g_itemEntryAllocator : System::get_game_allocator();
}

void SetItemEntryAllocator(qmgl::IMemoryAllocator* allocator) { g_itemEntryAllocator = allocator; }

}  // namespace Item
