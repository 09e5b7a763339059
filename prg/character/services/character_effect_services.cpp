#include "character/services/character_effect_services.h"

namespace Character {
namespace {

CharacterEffectServices g_characterEffectServices;

}  // namespace

void SetCharacterEffectServices(const CharacterEffectServices& services) { g_characterEffectServices = services; }

const CharacterEffectServices& GetCharacterEffectServices() { return g_characterEffectServices; }

int32_t CreateCharacterEffect(int32_t slot, const void* attach, int32_t kind, int32_t set, int32_t effectIndex)
{
    const auto create = g_characterEffectServices.createEffect;
    return create != nullptr ? create(slot, attach, kind, set, effectIndex) : -1;
}

int32_t CreateCharacterEffectByFileName(const void* attach, const char* name, int32_t kind, int32_t set, uint8_t flag,
                                        int32_t id)
{
    const auto create = g_characterEffectServices.createEffectByFileName;
    return create != nullptr ? create(attach, name, kind, set, flag, id) : -1;
}

void StopCharacterEffect(int32_t handle, float time)
{
    if (g_characterEffectServices.stopEffect != nullptr)
        g_characterEffectServices.stopEffect(handle, time);
}

void DestroyCharacterEffect(int32_t handle)
{
    if (g_characterEffectServices.destroyEffect != nullptr)
        g_characterEffectServices.destroyEffect(handle);
}

void SetCharacterEffectVisible(int32_t handle, bool visible)
{
    if (g_characterEffectServices.setEffectVisible != nullptr)
        g_characterEffectServices.setEffectVisible(handle, visible);
}

bool IsCharacterEffectFinished(int32_t handle)
{
    const auto finished = g_characterEffectServices.isEffectFinished;
    return finished == nullptr || finished(handle);
}

void StartCharacterFootstepEffect(CharacterObject* character, bool left)
{
    if (g_characterEffectServices.startFootstepEffect != nullptr)
        g_characterEffectServices.startFootstepEffect(character, left);
}

void StartCharacterFallEffect(CharacterObject* character)
{
    if (g_characterEffectServices.startFallEffect != nullptr)
        g_characterEffectServices.startFallEffect(character);
}

}  // namespace Character
