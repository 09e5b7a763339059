#include "effect/effect_sound.h"

#include "character/character_manager.h"
#include "sound/game_sound_manager.h"
#include "sound/se/game_se_manager.h"

namespace Effect {
namespace {

EffectSoundHooks g_soundHooks;

}  // namespace

void SetEffectSoundHooks(const EffectSoundHooks& hooks)
{
    g_soundHooks = hooks;
}

bool PlayEffectSeOnCharacter(int32_t id, int32_t joint, Character::CharacterObject* character, int32_t key1,
                             int32_t key2)
{
    if (g_soundHooks.playOnCharacter != nullptr)
        return g_soundHooks.playOnCharacter(id, joint, character, key1, key2);
    return Sound::GameSoundManager::GetSeManager().PlayCharacterSeOnBone(id, joint, character, key1, key2);
}

void StopEffectSeByKeyPair(int32_t key1, int32_t key2, uint32_t fadeMs)
{
    if (g_soundHooks.stopByKeyPair != nullptr) {
        g_soundHooks.stopByKeyPair(key1, key2, fadeMs);
        return;
    }
    Sound::GameSoundManager::GetSeManager().StopSeByKeyPair(key1, key2, fadeMs);
}

}  // namespace Effect
