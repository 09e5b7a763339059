#include "game/buddy/buddy_character.h"

namespace Game::Buddy {
namespace {

Character::CharacterObject* g_buddyCharacter = nullptr;
BuddyWork* g_buddyWork = nullptr;

}  // namespace

Character::CharacterObject* GetBuddyCharacter()
{
    return g_buddyCharacter;
}

void SetBuddyCharacter(Character::CharacterObject* character)
{
    g_buddyCharacter = character;
}

BuddyWork* GetBuddyWork() { return g_buddyWork; }

void SetBuddyWork(BuddyWork* work) { g_buddyWork = work; }

}  // namespace Game::Buddy
