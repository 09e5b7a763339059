#include "game/stage/stage_class_effects.h"

#include "game/game_effect_services.h"
#include "game/stage/stage_table.h"
#include "sound/sound_layout_manager.h"
#include "system/loadset/load_set.h"
#include "system/loadset/load_set_id_helper.h"
#include "system/loadset/load_set_manager.h"

namespace Stage {
namespace {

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
    if (const LoadSet* set = FindStageSet(row.id))
        Game::StartStageEffects(row.effectDataSlot, *set);
    if (row.switchesSoundLayout)
        Sound::SoundLayoutManager::GetInstance()->SetStageSwitch(true);
}

void StopStageClassEffects(const StageTableRow& row)
{
    Game::StopStageEffects(row.effectDataSlot);
    if (row.switchesSoundLayout)
        Sound::SoundLayoutManager::GetInstance()->SetStageSwitch(false);
}

}  // namespace Stage
