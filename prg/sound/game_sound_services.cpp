#include "sound/game_sound_services.h"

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
    PlayerSoundFacts facts;
    if (g_services.playerFacts == nullptr || !g_services.playerFacts(&facts))
        return false;
    if (out != nullptr)
        *out = facts;
    return true;
}

SoundCharacter* QueryPlayerCharacter()
{
    return g_services.playerCharacter != nullptr ? g_services.playerCharacter() : nullptr;
}

bool IsScreenCovered()
{
    return g_services.screenCovered != nullptr && g_services.screenCovered();
}

bool QueryCharacterRecord(const SoundCharacter* character, CharacterSoundRecord* out)
{
    *out = CharacterSoundRecord{};
    if (character == nullptr || g_services.characterRecord == nullptr)
        return false;
    if (g_services.characterRecord(character, out))
        return true;
    *out = CharacterSoundRecord{};
    return false;
}

CharacterSoundFacts QueryCharacterFacts(const SoundCharacter* character)
{
    CharacterSoundFacts facts;
    if (character == nullptr)
        return facts;
    if (g_services.characterFacts != nullptr)
        g_services.characterFacts(character, &facts);
    QueryCharacterRecord(character, &facts.record);
    facts.kindWord = character == QueryPlayerCharacter() ? 1 : 0;
    return facts;
}

bool QueryCharacterBone(const SoundCharacter* character, int32_t bone, Math::Matrix44* out)
{
    if (character == nullptr || bone < 0 || g_services.characterBone == nullptr)
        return false;
    Math::Matrix44 matrix;
    if (!g_services.characterBone(character, bone, &matrix))
        return false;
    *out = matrix;
    return true;
}

SoundCharacter* FindCharacter(uint64_t key)
{
    return g_services.findCharacter != nullptr ? g_services.findCharacter(key) : nullptr;
}

void VisitCharacters(CharacterVisitor visit, void* context)
{
    if (g_services.visitCharacters != nullptr)
        g_services.visitCharacters(visit, context);
}

SoundCharacter* QueryBuddyCharacter()
{
    return g_services.buddyCharacter != nullptr ? g_services.buddyCharacter() : nullptr;
}

void EndCharacterSpecialState(SoundCharacter* character)
{
    if (character != nullptr && g_services.endSpecialState != nullptr)
        g_services.endSpecialState(character);
}

void SetLayoutStreamFactor(float value, uint32_t fadeMs, int32_t index)
{
    if (g_services.setLayoutStreamFactor != nullptr)
        g_services.setLayoutStreamFactor(value, fadeMs, index);
}

int32_t QueryPauseLevel()
{
    return g_services.pauseLevel != nullptr ? g_services.pauseLevel() : 0;
}

int32_t QueryVoiceLanguage()
{
    return g_services.voiceLanguage != nullptr ? g_services.voiceLanguage() : 0;
}

bool IsRainFalling()
{
    return g_services.rainFalling != nullptr && g_services.rainFalling();
}

}  // namespace Sound
