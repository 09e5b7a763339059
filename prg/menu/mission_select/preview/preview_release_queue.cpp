#include "menu/mission_select/preview/preview_release_queue.h"

#include <algorithm>
#include <new>

#include "character/character_manager.h"
#include "item/item_manager.h"
#include "qmgl/core/memory_allocator.h"

namespace Menu {
namespace {

void* AllocateInGameArena(uint64_t size, uint64_t alignment)
{
    qmgl::IMemoryAllocator* arena = System::get_game_allocator();
    return arena != nullptr ? arena->AllocateAligned(size, alignment, &qmgl::kDefaultTag) : nullptr;
}

void FreeInGameArena(void* memory)
{
    if (qmgl::IMemoryAllocator* arena = System::get_game_allocator(); arena != nullptr && memory != nullptr)
        arena->Free(memory);
}

}  // namespace

PreviewReleaseQueue::PreviewReleaseQueue()
{
    for (Release& node : m_pool) {
        node.pooled = true;
        node.next = m_freePool;
        m_freePool = &node;
    }
}

PreviewReleaseQueue* PreviewReleaseQueue::Create()
{
    void* memory = AllocateInGameArena(sizeof(PreviewReleaseQueue), alignof(PreviewReleaseQueue));
    return memory != nullptr ? ::new (memory) PreviewReleaseQueue() : nullptr;
}

void PreviewReleaseQueue::ReleaseReference()
{
    if (m_references.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    // Nothing can draw the preview any more: everything left goes now.
    m_live.clear();
    Sweep();
    this->~PreviewReleaseQueue();
    FreeInGameArena(this);
}

uint64_t PreviewReleaseQueue::OnCallbackQueued()
{
    m_live.push_back(++m_lastSerial);
    return m_lastSerial;
}

void PreviewReleaseQueue::OnCallbackDiscarded(uint64_t serial)
{
    const auto found = std::find(m_live.begin(), m_live.end(), serial);
    if (found != m_live.end())
        m_live.erase(found);
    Sweep();
}

void PreviewReleaseQueue::ReleaseCharacterLater(Character::CharacterObject* character, void* modelData)
{
    if (character == nullptr)
        return;
    Release release;
    release.character.character = character;
    release.modelData = modelData;
    Push(release);
}

void PreviewReleaseQueue::ReleaseItemLater(Character::CharacterObject* owner, Item::ItemObject* item)
{
    if (item == nullptr)
        return;
    Release release;
    release.owner = owner;
    release.item = item;
    Push(release);
}

void PreviewReleaseQueue::Push(const Release& release)
{
    Release* node = m_freePool;
    if (node != nullptr) {
        m_freePool = node->next;
        *node = release;
        node->pooled = true;
    } else {
        void* memory = AllocateInGameArena(sizeof(Release), alignof(Release));
        if (memory == nullptr) {
            Release now = release;
            Run(&now);
            return;
        }
        node = ::new (memory) Release(release);
        node->pooled = false;
    }
    node->next = nullptr;
    node->serial = m_lastSerial;
    if (node->character.character != nullptr)
        Character::CharacterHandle::Link(&node->character);
    (m_tail != nullptr ? m_tail->next : m_head) = node;
    m_tail = node;
    ++m_pendingCount;
    Sweep();
}

bool PreviewReleaseQueue::IsReleasing(const Character::CharacterObject* character) const
{
    for (const Release* r = m_head; character != nullptr && r != nullptr; r = r->next)
        if (r->character.character == character)
            return true;
    return false;
}

bool PreviewReleaseQueue::IsReleasing(const Item::ItemObject* item) const
{
    for (const Release* r = m_head; item != nullptr && r != nullptr; r = r->next)
        if (r->item == item)
            return true;
    return false;
}

void PreviewReleaseQueue::Sweep()
{
    const uint64_t oldestLive = m_live.empty() ? UINT64_MAX : *std::min_element(m_live.begin(), m_live.end());
    // Serials grow along the queue, so the releases that may run are a prefix.
    while (m_head != nullptr && m_head->serial < oldestLive) {
        Release* node = m_head;
        m_head = node->next;
        if (m_head == nullptr)
            m_tail = nullptr;
        --m_pendingCount;
        Run(node);
        FreeNode(node);
    }
}

void PreviewReleaseQueue::FreeNode(Release* node)
{
    if (!node->pooled) {
        node->~Release();
        FreeInGameArena(node);
        return;
    }
    *node = Release{};
    node->pooled = true;
    node->next = m_freePool;
    m_freePool = node;
}

void PreviewReleaseQueue::Run(Release* release)
{
    if (release->item != nullptr) {
        // Nothing when the item went with its owner already.
        if (Item::IsItemManagerCreated())
            Item::RemoveItem(release->owner, release->item);
        return;
    }
    // The handle is empty when the manager took the character some other way.
    if (release->character.character != nullptr) {
        Character::CharacterObject* character = Character::CharacterHandle::Unlink(&release->character);
        release->character.character = nullptr;
        Character::CharacterManager::ReleaseCharacter(character);
    }
    FreeInGameArena(release->modelData);
}

}  // namespace Menu
