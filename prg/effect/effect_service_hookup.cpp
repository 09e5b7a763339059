// The effect manager's answers to the items and the game world below it
// (Item::EffectServices, Game::GameEffectServices).
// Each answer goes to the live manager singleton, and none is there while
// the singleton is not: a manager made on its own (as tests make them)
// installs the same answers, so that the items never reach it directly.
#include "effect/effect_service_hookup.h"

#include "effect/character/effect_character_slots.h"
#include "effect/data/effect_data_load_set.h"
#include "effect/data/effect_data_resource.h"
#include "effect/effect_kinds.h"
#include "effect/effect_manager.h"
#include "effect/kinds/torch_control_objects.h"
#include "game/game_effect_services.h"
#include "item/item_effects.h"
#include "item/item_object.h"
#include "system/loadset/load_set.h"
#include "system/loadset/load_set_slots.h"
#include "system/singleton_ptr.h"

namespace Effect {
namespace {

static_assert(Game::kEffectKindYobimodoshi == kYobimodoshi && Game::kEffectKindGhostDamage == kGhostDamage &&
                  Game::kEffectKindGhostDamage02 == kGhostDamage02,
              "the game makes these kinds by number");
static_assert(Game::kEventEffectCategoryCharacter == Manager::kCategoryCharacter, "the game's character category");

// Stage effects take their data under set 0.
constexpr int32_t kStageEffectSet = 0;

Manager* LiveManager()
{
    return System::SingletonPtr<Manager>::Holder().Peek();
}

int32_t CreateForItems(int32_t slot, const void* attach, int32_t kind, int32_t set, int32_t effectIndex)
{
    Manager* manager = LiveManager();
    return manager != nullptr ? manager->CreateEffect(slot, attach, kind, set, effectIndex) : Item::kNoEffect;
}

int32_t CreateScriptForItems(const char* name, const Item::ItemObject* item)
{
    return LiveManager() != nullptr && item != nullptr ? CreateScriptEffect(name, ItemReference{item->key, item->owner})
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

void SetParamForGame(int32_t handle, const void* param)
{
    if (Manager* manager = LiveManager())
        manager->SetEffectParam(handle, param);
}

void SetScriptSwitchForGame(uint8_t flag)
{
    if (Manager* manager = LiveManager())
        manager->SetScriptSwitch(flag);
}

void StartEventEffectForGame(int32_t id, int32_t category, void* object)
{
    if (Manager* manager = LiveManager())
        manager->StartEventEffect(id, category, object);
}

void StartScriptEffectForGame(int32_t id)
{
    if (Manager* manager = LiveManager())
        manager->StartScriptEffect(id);
}

void StopScriptEffectForGame(int32_t id)
{
    if (Manager* manager = LiveManager())
        manager->StopScriptEffect(id);
}

void StartStageEffectsForGame(int32_t slot, const LoadSet& set)
{
    Manager* manager = LiveManager();
    if (manager == nullptr)
        return;
    auto* data = set.GetPublishedAs<EffectDataResource>(System::kSlotEffectData);
    if (data == nullptr) {
        const LoadSet* parent = set.FindParent();
        data = parent != nullptr ? FindEffectData(*parent) : nullptr;
    }
    manager->RegisterEffectData(slot, data, kStageEffectSet);
    manager->StartStageEffects(slot);
}

void StopStageEffectsForGame(int32_t slot)
{
    if (Manager* manager = LiveManager()) {
        manager->StopStageEffects(slot);
        manager->ReleaseEffectData(slot, kStageEffectSet);
    }
}

}  // namespace

void InstallEffectServices()
{
    Item::EffectServices services;
    services.create = &CreateForItems;
    services.createScript = &CreateScriptForItems;
    services.destroy = &DestroyForItems;
    services.stop = &StopForItems;
    services.stopKind = &StopKindForItems;
    services.exists = &ExistsForItems;
    services.finished = &FinishedForItems;
    services.characterSlot = [](int32_t type, bool alternativeData) {
        return GetCharacterEffectSlot(type, alternativeData);
    };
    Item::SetEffectServices(services);

    Game::GameEffectServices game;
    game.setParam = &SetParamForGame;
    game.setScriptSwitch = &SetScriptSwitchForGame;
    game.startEventEffect = &StartEventEffectForGame;
    game.startScriptEffect = &StartScriptEffectForGame;
    game.stopScriptEffect = &StopScriptEffectForGame;
    game.startStageEffects = &StartStageEffectsForGame;
    game.stopStageEffects = &StopStageEffectsForGame;
    Game::SetGameEffectServices(game);
}

}  // namespace Effect
