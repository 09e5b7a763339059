#include "item/item_effects.h"

namespace Item {
namespace {

EffectServices g_effects;

}  // namespace

void SetEffectServices(const EffectServices& services)
{
    g_effects = services;
}

void ClearEffectServices()
{
    g_effects = EffectServices{};
}

int32_t CreateEffect(int32_t slot, const void* attach, int32_t kind, int32_t set, int32_t effectIndex)
{
    return g_effects.create != nullptr ? g_effects.create(slot, attach, kind, set, effectIndex) : kNoEffect;
}

int32_t CreateScriptEffect(const char* name, const ItemObject* item)
{
    return g_effects.createScript != nullptr ? g_effects.createScript(name, item) : kNoEffect;
}

void DestroyEffect(int32_t handle)
{
    if (g_effects.destroy != nullptr)
        g_effects.destroy(handle);
}

void StopEffect(int32_t handle, float time)
{
    if (g_effects.stop != nullptr)
        g_effects.stop(handle, time);
}

void StopEffectsOfKind(int32_t kind)
{
    if (g_effects.stopKind != nullptr)
        g_effects.stopKind(kind);
}

bool EffectExists(int32_t handle)
{
    return g_effects.exists != nullptr && g_effects.exists(handle);
}

bool IsEffectFinished(int32_t handle)
{
    return g_effects.finished == nullptr || g_effects.finished(handle);
}

int32_t GetCharacterEffectSlot(int32_t type, bool alternativeData)
{
    return g_effects.characterSlot != nullptr ? g_effects.characterSlot(type, alternativeData) : -1;
}

}  // namespace Item
