// The effect manager's answers to the items below it (Item::EffectServices).
// Each answer goes to the live manager singleton, and none is there while
// the singleton is not: a manager made on its own (as tests make them)
// installs the same answers, so that the items never reach it directly.
#include "effect/item_effect_services.h"

#include "effect/character/effect_character_slots.h"
#include "effect/effect_manager.h"
#include "item/item_effects.h"
#include "system/singleton_ptr.h"

namespace Effect {
namespace {

Manager* LiveManager()
{
    return System::SingletonPtr<Manager>::Holder().Peek();
}

int32_t CreateForItems(int32_t slot, const void* attach, int32_t kind, int32_t set, int32_t effectIndex)
{
    Manager* manager = LiveManager();
    return manager != nullptr ? manager->CreateEffect(slot, attach, kind, set, effectIndex) : Item::kNoEffect;
}

int32_t CreateScriptForItems(const char* name, uint64_t ownerKey, void* ownerScript)
{
    return LiveManager() != nullptr ? CreateScriptEffect(name, ScriptEffectOwner{ownerKey, ownerScript})
                                    : Item::kNoEffect;
}

void DestroyForItems(int32_t handle)
{
    if (Manager* manager = LiveManager())
        manager->DestroyEffect(handle);
}

void StopForItems(int32_t handle, float time)
{
    if (Manager* manager = LiveManager())
        manager->StopEffect(handle, time);
}

void StopKindForItems(int32_t kind)
{
    if (Manager* manager = LiveManager())
        manager->StopEffectsOfKind(kind);
}

bool ExistsForItems(int32_t handle)
{
    Manager* manager = LiveManager();
    return manager != nullptr && manager->FindEffect(handle);
}

bool FinishedForItems(int32_t handle)
{
    Manager* manager = LiveManager();
    return manager == nullptr || manager->IsEffectFinished(handle);
}

}  // namespace

void InstallItemEffectServices()
{
    Item::EffectServices services;
    services.create = &CreateForItems;
    services.createScript = &CreateScriptForItems;
    services.destroy = &DestroyForItems;
    services.stop = &StopForItems;
    services.stopKind = &StopKindForItems;
    services.exists = &ExistsForItems;
    services.finished = &FinishedForItems;
    services.characterSlot = [](int32_t type, bool alternativeData) { return GetCharacterEffectSlot(type, alternativeData); };
    Item::SetEffectServices(services);
}

}  // namespace Effect
