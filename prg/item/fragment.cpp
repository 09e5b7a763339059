#include "item/fragment.h"

#include <new>

#include "game/finder/fragment_target_circle.h"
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

const WorkTypeTag Fragment::kTypeTag{"Fragment"};

Fragment* Fragment::Create(const Game::Battle::FragmentSpawnDesc& desc, Character::CharacterObject* owner)
{
    WorkHolder holder;
    MakeWork<Fragment>(&holder, System::get_game_allocator(), desc);
    auto* fragment = static_cast<Fragment*>(holder.GetWork());
    return CreateItemObject(&holder, kTypeTag, kItemKindFragment, 0, owner) != nullptr ? fragment : nullptr;
}

int32_t Fragment::GetLiveCount()
{
    return g_liveFragments;
}

Fragment::Fragment(const Game::Battle::FragmentSpawnDesc& desc) : m_desc(desc)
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

bool Fragment::Attach(Character::CharacterObject*, ItemObject* item)
{
    m_item = item;
    return true;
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
