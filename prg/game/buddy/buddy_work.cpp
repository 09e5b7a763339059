#include "game/buddy/buddy_work.h"

#include "game/buddy/buddy_character.h"

namespace Game::Buddy {
namespace {

BuddyWork g_buddyWork;

}  // namespace

Character::CharacterObject* BuddyWork::GetCharacter() const
{
    return GetBuddyCharacter();
}

BuddyWork* GetBuddyWork()
{
    return GetBuddyCharacter() != nullptr ? &g_buddyWork : nullptr;
}

}  // namespace Game::Buddy
