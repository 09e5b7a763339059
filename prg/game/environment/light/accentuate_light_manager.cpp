#include "game/environment/light/accentuate_light_manager.h"

#include <new>
#include <vector>

#include "app/singleton_ptr.h"
#include "character/character_manager.h"
#include "game/touch/touchmode_manager.h"
#include "item/accentuate_light.h"
#include "item/item_kinds.h"
#include "system/memory/arenas.h"

namespace Game::AccentuateLight {
namespace {

// The light's item entry: key {kind 1, 4, 0}, flags word 256.
constexpr Item::ItemEntryKey kAccentuateLightKey{Item::kItemKindAccentuateLight, 4, 0};
constexpr uint16_t kAccentuateLightFlags = 256;

}  // namespace

AccentuateLightManager::~AccentuateLightManager()
{
    if (m_owner != nullptr && m_ownerAllocator != nullptr)
        DestroyOwner();
}

AccentuateLightManager* AccentuateLightManager::GetInstance()
{
    return System::SingletonPtr<AccentuateLightManager>::GetInstance();
}

void AccentuateLightManager::DestroyOwner()
{
    qmgl::IMemoryAllocator* allocator = m_ownerAllocator;
    m_owner->~CharacterObject();
    if (allocator != nullptr)
        allocator->Free(m_owner);
    m_owner = nullptr;
    m_ownerAllocator = nullptr;
}

void AccentuateLightManager::Initialize()
{
    if (m_owner != nullptr)
        DestroyOwner();
    qmgl::IMemoryAllocator* arena = System::get_character_allocator();
    void* memory = arena != nullptr ? arena->AllocateAligned(sizeof(Character::CharacterObject),
                                                             alignof(Character::CharacterObject), &qmgl::kDefaultTag)
                                    : nullptr;
    if (memory != nullptr) {
        m_owner = ::new (memory) Character::CharacterObject(0, 0, 0);
        m_ownerAllocator = arena;
    }
    disabled = 0;
}

void AccentuateLightManager::Terminate()
{
    if (m_owner == nullptr)
        return;
    Item::ReleaseItemsOfCharacter(m_owner);
    DestroyOwner();
}

void AccentuateLightManager::AddLight(const Item::AccentuateLightRecord& record)
{
    qmgl::IMemoryAllocator* arena = System::get_game_allocator();
    void* memory = arena != nullptr ? arena->AllocateAligned(sizeof(Item::AccentuateLight),
                                                             alignof(Item::AccentuateLight), &qmgl::kDefaultTag)
                                    : nullptr;
    if (memory == nullptr)
        return;
    auto* light = ::new (memory) Item::AccentuateLight(record);
    Item::ItemEntry* entry = Item::ItemEntry::Create(Item::GetItemEntryAllocator(), kAccentuateLightKey, light, arena,
                                                     Item::kItemTypeTagAccentuateLight, kAccentuateLightFlags);
    if (entry == nullptr) {
        light->~AccentuateLight();
        arena->Free(light);
        return;
    }
    Item::AddItem(entry, nullptr);
    Item::SetItemOwner(entry, m_owner);
}

void AccentuateLightManager::Update()
{
    if (m_owner == nullptr)
        return;
    const Touchmode::TouchmodeManager* touch = Touchmode::TouchmodeManager::GetInstance();
    if (touch->IsActive())
        return;
    const Character::CharacterObject* player = Character::GetPlayerCharacter();
    if (player == nullptr)
        return;
    const Math::Vector4 playerPosition = player->GetWorldMatrix().r[3];

    std::vector<Item::ItemObject*> items(static_cast<size_t>(Item::CountItemsOfOwner(m_owner)));
    const int32_t count = Item::CollectItemsOfOwner(m_owner, items.data(), static_cast<int32_t>(items.size()));
    for (int32_t i = 0; i < count; ++i) {
        const auto* entry = dynamic_cast<const Item::ItemEntry*>(items[static_cast<size_t>(i)]);
        if (entry == nullptr || entry->GetTypeTag() != Item::kItemTypeTagAccentuateLight || entry->GetWork() == nullptr)
            continue;
        auto* light = static_cast<Item::AccentuateLight*>(entry->GetWork());
        light->active = disabled == 0 ? 1 : 0;
        const int32_t point = light->touchPoint;
        if (point >= 0 && (!touch->IsEntryEnabled(point) || touch->IsEntryState3(point)))
            continue;  // keeps its last state
        light->UpdateNearness(playerPosition);
        light->CheckSeen();
        light->CheckFlashLight();
    }
}

}  // namespace Game::AccentuateLight
