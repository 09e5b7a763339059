#include "app/rtm_restore_state.h"

#include "app/ingame_rtm_services.h"
#include "game/stage_registry.h"
#include "qmgl/collision/collision_world.h"
#include "qmgl/collision/contact_push.h"
#include "qmgl/collision/scoped_event_handler.h"
#include "system/game_stage_manager.h"
#include "system/input_actions.h"
#include "system/load_set_id_helper.h"

namespace Game {

void RtmRestoreState::Clear()
{
    m_held = 0;
    m_flashlight = 0;
    m_directionLock = 0;
    m_rainFlag = 0;
    for (StageSlot& slot : m_slots) {
        slot.stageId = 0;
        slot.keys.clear();
    }
}

void RtmRestoreState::Capture(IngameRtmServices& services)
{
    m_held = 1;
    m_flashlight = services.GetFlashlightEnabled() ? 1 : 0;
    services.SetFlashlightEnabled(false);
    m_directionLock = System::Input::IsDirectionInputLocked() ? 1 : 0;
    System::Input::SetDirectionInputLock(true);
    m_rainFlag = services.GetRainFlag();
    std::vector<Stage::StageBase*> stages;
    Stage::GetAllStages(stages);
    for (size_t i = 0; i < stages.size() && i < static_cast<size_t>(kSlotCount); ++i) {
        Stage::StageBase* stage = stages[i];
        if (!stage->IsActive())
            continue;
        m_slots[i].stageId = stage->GetId();
        std::vector<uint32_t> keys;
        stage->CollectInactiveObjects(keys);
        m_slots[i].keys.insert(m_slots[i].keys.end(), keys.begin(), keys.end());
    }
}

void RtmRestoreState::Apply(IngameRtmServices& services)
{
    if (m_held == 0)
        return;
    services.SetFlashlightEnabled(m_flashlight != 0);
    System::Input::SetDirectionInputLock(m_directionLock != 0);
    services.SetRainFlag(m_rainFlag);
    RestoreStages();
}

void RtmRestoreState::RestoreStages()
{
    GameStage::GameStageManager* manager = GameStage::GameStageManager::GetInstance();
    GameStage::GameStageManager::StageIdList held;
    manager->GetRegisteredStages(GameStage::kBackgroundBank, held);
    manager->GetRegisteredStages(GameStage::kStageBank, held);
    qmgl::CCollisionWorld* world = *manager->GetCollisionWorld();
    GameStage::GameStageManager::PushNormalHandler* handler = manager->GetPushNormalHandler();
    const bool hasGroup = world != nullptr && handler != nullptr && handler->IsRegistered();
    for (uint32_t stageId : held) {
        const StageSlot* slot = nullptr;
        for (const StageSlot& candidate : m_slots) {
            if (candidate.stageId != 0 && candidate.stageId == stageId) {
                slot = &candidate;
                break;
            }
        }
        if (slot == nullptr)
            continue;
        const int32_t index = System::LoadSetIdHelper::GetInstance()->FindStageLoadSet(stageId);
        manager->SetStageEnabled(index, false);
        manager->SetStageEnabled(index, true);
        std::vector<Stage::StageBase*> stages;
        Stage::GetAllStages(stages);
        for (uint32_t key : slot->keys) {
            for (Stage::StageBase* stage : stages) {
                if (stage->IsActive() &&
                    stage->PutAwayObject(key, hasGroup ? world : nullptr, hasGroup ? handler->groupIndex : 0))
                    break;
            }
        }
    }
}

}  // namespace Game
