#include "app/scene/cutscene/rtm_restore_state.h"

#include "game/player/player_object.h"
#include "game/stage/stage_registry.h"
#include "game/environment/weather_state.h"
#include "qmgl/collision/world/collision_world.h"
#include "qmgl/collision/world/contact_push.h"
#include "qmgl/collision/world/scoped_event_handler.h"
#include "system/game_stage_manager.h"
#include "system/input/input_actions.h"
#include "system/loadset/load_set_id_helper.h"

namespace Game {

void RtmRestoreState::Clear()
{
    m_held = 0;
    m_flashlight = 0;
    m_directionLock = 0;
    m_rainFlag = 0;
    ClearStageSlots();
}

void RtmRestoreState::ClearStageSlots()
{
    // Emptied, not freed: the next capture reuses the storage.
    for (StageSlot& slot : m_slots) {
        slot.stageId = 0;
        slot.keys.clear();
    }
}

RtmRestoreState::StageSlot* RtmRestoreState::FindStageSlot(uint32_t stageId)
{
    for (StageSlot& slot : m_slots) {
        if (slot.stageId == stageId)
            return &slot;
    }
    return nullptr;
}

const RtmRestoreState::StageSlot* RtmRestoreState::FindStageSlot(uint32_t stageId) const
{
    return const_cast<RtmRestoreState*>(this)->FindStageSlot(stageId);
}

void RtmRestoreState::Capture()
{
    m_held = 1;
    Player::PlayerObject* player = Player::GetPlayerObject();
    m_flashlight = player != nullptr && player->GetFlashlightEnabled() ? 1 : 0;
    if (player != nullptr)
        player->SetFlashlightEnabled(false);
    m_directionLock = System::Input::IsDirectionInputLocked() ? 1 : 0;
    System::Input::SetDirectionInputLock(true);
    const Environment::WeatherState* weather = Environment::GetWeatherState();
    m_rainFlag = weather != nullptr && weather->IsRainEnabled() ? 1 : 0;
    std::vector<Stage::StageBase*> stages;
    Stage::GetAllStages(stages);
    std::vector<uint32_t> keys;
    for (size_t i = 0; i < stages.size() && i < static_cast<size_t>(kSlotCount); ++i) {
        Stage::StageBase* stage = stages[i];
        if (!stage->IsEnabled())
            continue;
        m_slots[i].stageId = stage->GetId();
        keys.clear();
        stage->CollectInactiveObjects(keys);
        m_slots[i].keys.insert(m_slots[i].keys.end(), keys.begin(), keys.end());
    }
}

void RtmRestoreState::Apply()
{
    if (m_held == 0)
        return;
    if (Player::PlayerObject* player = Player::GetPlayerObject())
        player->SetFlashlightEnabled(m_flashlight != 0);
    System::Input::SetDirectionInputLock(m_directionLock != 0);
    if (Environment::WeatherState* weather = Environment::GetWeatherState())
        weather->SetRainEnabled(m_rainFlag != 0);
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
        const StageSlot* slot = stageId != 0 ? FindStageSlot(stageId) : nullptr;
        if (slot == nullptr)
            continue;
        const int32_t index = System::LoadSetIdHelper::GetInstance()->FindStageLoadSet(stageId);
        manager->SetStageEnabled(index, false);
        manager->SetStageEnabled(index, true);
        // A key names a record of the slot's own stage's object table: that
        // stage alone may put the object away (the same position in another
        // stage's table is another object).
        Stage::StageBase* stage = Stage::GetStage(stageId);
        if (stage == nullptr || !stage->IsActive())
            continue;
        for (uint32_t key : slot->keys)
            stage->PutAwayObject(key, hasGroup ? world : nullptr, hasGroup ? handler->groupIndex : 0);
    }
}

}  // namespace Game
