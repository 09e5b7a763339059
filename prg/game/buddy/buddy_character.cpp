#include "game/buddy/buddy_character.h"

namespace Game::Buddy {
namespace {

Character::CharacterObject* g_buddyCharacter = nullptr;

}  // namespace

Character::CharacterObject* GetBuddyCharacter()
{
    return g_buddyCharacter;
}

void SetBuddyCharacter(Character::CharacterObject* character)
{
    g_buddyCharacter = character;
}

}  // namespace Game::Buddy
