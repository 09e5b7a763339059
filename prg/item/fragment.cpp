#include "item/fragment.h"

#include <new>

#include "game/finder/fragment_target_circle.h"
#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/memory_allocator.h"
#include "system/memory/arenas.h"

namespace Item {
namespace {

int32_t g_liveFragments = 0;

void LinkHandle(Character::CharacterHandle* handle, Character::CharacterObject* character)
{
    if (handle->character != nullptr)
        Character::CharacterHandle::Unlink(handle);
    handle->character = character;
    if (character != nullptr)
        Character::CharacterHandle::Link(handle);
}

}  // namespace

Fragment* Fragment::Create(const Game::Battle::FragmentSpawnDesc& desc)
{
    qmgl::IMemoryAllocator* arena = System::get_game_allocator();
    void* memory = arena != nullptr ? arena->AllocateAligned(sizeof(Fragment), alignof(Fragment), &qmgl::kDefaultTag)
                                    : nullptr;
    if (memory == nullptr)
        return nullptr;
    Fragment* fragment = ::new (memory) Fragment(desc);
    fragment->m_allocator = arena;
    return fragment;
}

int32_t Fragment::GetLiveCount()
{
    return g_liveFragments;
}

Fragment* Fragment::FromItem(ItemObject* item)
{
    return item != nullptr && item->GetKind() == kItemKindFragment ? static_cast<Fragment*>(item) : nullptr;
}

Fragment::Fragment(const Game::Battle::FragmentSpawnDesc& desc) : ItemObject(kItemKindFragment), m_desc(desc)
{
    if (desc.hasTarget != 0)
        LinkHandle(&m_target, desc.target);
    m_desc.target = nullptr;  // the handle follows the target from now on
    ++g_liveFragments;
}

Fragment::~Fragment()
{
    Game::Player::ReleaseFragmentCircles(&aimPoint);
    LinkHandle(&m_target, nullptr);
    LinkHandle(&m_spawnedGhost, nullptr);
    --g_liveFragments;
}

void Fragment::Destroy()
{
    UnregisterItem(this);
    qmgl::IMemoryAllocator* arena = m_allocator;
    this->~Fragment();
    if (arena != nullptr)
        arena->Free(this);
}

void Fragment::SetSpawnedGhost(Character::CharacterObject* ghost)
{
    LinkHandle(&m_spawnedGhost, ghost);
}

bool Fragment::HasExpired() const
{
    return m_desc.stayTime >= 0.0f && (release || elapsed > m_desc.stayTime + extraTime);
}

bool Fragment::HasExpiredWithoutExtra() const
{
    return m_desc.stayTime >= 0.0f && (release || elapsed > m_desc.stayTime);
}

}  // namespace Item
