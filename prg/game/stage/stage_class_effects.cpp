#include "game/stage/stage_class_effects.h"

#include "effect/data/effect_data_load_set.h"
#include "effect/data/effect_data_resource.h"
#include "effect/effect_manager.h"
#include "sound/sound_layout_manager.h"
#include "game/stage/stage_table.h"
#include "system/loadset/load_set.h"
#include "system/loadset/load_set_id_helper.h"
#include "system/loadset/load_set_manager.h"
#include "system/loadset/load_set_slots.h"

namespace Stage {
namespace {

// The set that stage effects take their data under.
constexpr int32_t kStageEffectSet = 0;
// Stages load one instance of their set.
constexpr uint32_t kStageLoadSetInstance = 0;

LoadSet* FindStageSet(StageID id)
{
    System::LoadSetIdHelper* ids = System::LoadSetIdHelper::GetInstance();
    System::LoadSetManager* sets = System::LoadSetManager::GetInstance();
    if (ids == nullptr || sets == nullptr)
        return nullptr;
    const int32_t index = ids->FindStageLoadSet(id);
    if (index < 0)
        return nullptr;
    return sets->FindLoadSet(static_cast<uint32_t>(index), kStageLoadSetInstance);
}

}  // namespace

void StartStageClassEffects(const StageTableRow& row)
{
    if (LoadSet* set = FindStageSet(row.id)) {
        auto* data = static_cast<Effect::EffectDataResource*>(set->GetPublished(System::kSlotEffectData));
        if (data == nullptr) {
            const LoadSet* parent = set->FindParent();
            data = parent != nullptr ? Effect::FindEffectData(*parent) : nullptr;
        }
        Effect::Manager* manager = Effect::Manager::GetInstance();
        manager->RegisterEffectData(row.effectDataSlot, data, kStageEffectSet);
        manager->StartStageEffects(row.effectDataSlot);
    }
    if (row.switchesSoundLayout)
        Sound::SoundLayoutManager::GetInstance()->SetStageSwitch(true);
}

void StopStageClassEffects(const StageTableRow& row)
{
    Effect::Manager* manager = Effect::Manager::GetInstance();
    manager->StopStageEffects(row.effectDataSlot);
    manager->ReleaseEffectData(row.effectDataSlot, kStageEffectSet);
    if (row.switchesSoundLayout)
        Sound::SoundLayoutManager::GetInstance()->SetStageSwitch(false);
}

}  // namespace Stage
