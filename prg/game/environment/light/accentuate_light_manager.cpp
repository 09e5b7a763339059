#include "game/environment/light/accentuate_light_manager.h"


#include "system/singleton_ptr.h"
#include "character/character_manager.h"
#include "game/touch/touchmode_manager.h"
#include "item/accentuate_light.h"
#include "item/item_kinds.h"
#include "item/item_manager.h"
#include "system/memory/arenas.h"

namespace Game::AccentuateLight {
namespace {

// Every accentuate light's item has id 0.
constexpr int16_t kAccentuateLightItemId = 0;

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
    Item::WorkHolder holder;
    Item::MakeWork<Item::AccentuateLight>(&holder, System::get_game_allocator(), record);
    // Made unowned, then filed under the manager's owner.
    Item::ItemObject* item = Item::CreateItemObject(&holder, Item::AccentuateLight::kTypeTag,
                                                    Item::kItemKindAccentuateLight, kAccentuateLightItemId, nullptr);
    if (item != nullptr)
        Item::SetItemOwner(item, m_owner);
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

    const Item::ItemRange items = Item::CollectItemsOfOwner(m_owner);
    for (auto it = items.first; it != items.end; ++it) {
        Item::AccentuateLight* light = Item::GetTypedWork<Item::AccentuateLight>(it->second);
        if (light == nullptr)
            continue;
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
