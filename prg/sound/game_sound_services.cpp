#include "sound/game_sound_services.h"

#include "character/character_manager.h"
#include "game/player/player_object.h"

namespace Sound {
namespace {

GameSoundServices g_services;

}  // namespace

void SetGameSoundServices(const GameSoundServices& services)
{
    g_services = services;
}

const GameSoundServices& GetGameSoundServices()
{
    return g_services;
}

bool QueryActiveView(SoundViewFacts* out)
{
    return g_services.activeView != nullptr && g_services.activeView(out);
}

bool QueryPlayerObject(PlayerSoundFacts* out)
{
    const Game::Player::PlayerObject* player = Game::Player::GetPlayerObject();
    if (player == nullptr)
        return false;
    if (out != nullptr) {
        out->slowSound = player->GetSlowSoundState();
        out->wetness = player->GetWetness();
        out->finderRaised = player->IsFinderRaised();
        out->wetLevel = player->GetWetLevel() ? 1 : 0;
    }
    return true;
}

bool IsScreenCovered()
{
    return g_services.screenCovered != nullptr && g_services.screenCovered();
}

CharacterSoundFacts QueryCharacterFacts(const Character::CharacterObject* character)
{
    CharacterSoundFacts facts;
    if (character == nullptr)
        return facts;
    if (g_services.characterFacts != nullptr)
        g_services.characterFacts(character, &facts);
    facts.kindWord = character == Game::Player::GetPlayerCharacter() ? 1 : 0;
    return facts;
}

Character::CharacterObject* QueryBuddyCharacter()
{
    return g_services.buddyCharacter != nullptr ? g_services.buddyCharacter() : nullptr;
}

void EndCharacterSpecialState(Character::CharacterObject* character)
{
    if (character != nullptr && g_services.endSpecialState != nullptr)
        g_services.endSpecialState(character);
}

void SetLayoutStreamFactor(float value, uint32_t fadeMs, int32_t index)
{
    if (g_services.setLayoutStreamFactor != nullptr)
        g_services.setLayoutStreamFactor(value, fadeMs, index);
}

}  // namespace Sound
