#include "rtm/rtm_stage_timeline.h"

#include <algorithm>

#include "game/stage/stage_registry.h"
#include "rtm/rtm_event_clock.h"
#include "system/bank/bank_kinds.h"
#include "system/game_stage_manager.h"
#include "system/loadset/load_set_id_helper.h"

namespace Rtm {

namespace {

using StageIdList = Game::GameStage::GameStageManager::StageIdList;

constexpr int32_t kBackgroundBank = Game::GameStage::kBackgroundBank;
constexpr int32_t kStageBank = Game::GameStage::kStageBank;

void GroupBackgroundStages(int32_t stageId, StageIdList* out)
{
    const Game::GameStage::GameStageManager* stages = Game::GameStage::GameStageManager::GetInstance();
    stages->GetFlaggedStagesOfZone(stages->GetStageZoneOf(static_cast<uint32_t>(stageId)), *out);
}

}  // namespace

namespace RtmStages {

bool LoadStageSet(int32_t stageId)
{
    const int32_t set = System::LoadSetIdHelper::GetInstance()->FindStageLoadSet(static_cast<uint32_t>(stageId));
    return Game::StageBankManager::GetInstance()->IsLoadsetLoaded(set, 0) ||
           Game::BgBankManager::GetInstance()->IsLoadsetLoaded(set, 0);
}

int32_t FirstGroupBackgroundStage(int32_t stageId)
{
    StageIdList background;
    GroupBackgroundStages(stageId, &background);
    return background.empty() ? -1 : static_cast<int32_t>(background.front());
}

void RequestStagesWithBackground(std::vector<int32_t>* ids)
{
    Game::GameStage::GameStageManager* stages = Game::GameStage::GameStageManager::GetInstance();
    const StageIdList wanted(ids->begin(), ids->end());
    stages->RequestBankLoads(wanted, kStageBank, 0);
    if (ids->empty())
        return;
    StageIdList background;
    GroupBackgroundStages(ids->front(), &background);
    if (background.empty())
        return;
    stages->RequestBankLoads(background, kBackgroundBank, 0);
    ids->push_back(static_cast<int32_t>(background.front()));
}

void EnableStages(const std::vector<int32_t>& ids)
{
    Game::GameStage::GameStageManager* stages = Game::GameStage::GameStageManager::GetInstance();
    const System::LoadSetIdHelper* helper = System::LoadSetIdHelper::GetInstance();
    for (int32_t id : ids) {
        const int32_t set = helper->FindStageLoadSet(static_cast<uint32_t>(id));
        if (Stage::IsStageEnabled(static_cast<Stage::StageID>(id)))
            continue;
        stages->RegisterStage(set, helper->GetStageFlag(set) != 0 ? kBackgroundBank : kStageBank);
        Game::GameStage::EnableStage(set);
    }
}

}  // namespace RtmStages

void RtmStageTimeline::Load(const RtmEventBody& body)
{
    body.ReadStageKeys(&m_keys);
}

void RtmStageTimeline::Release()
{
    m_keys.clear();
    m_stageIds.clear();
}

int32_t RtmStageTimeline::IsReady(float frame, float step)
{
    const int32_t selected = SelectRtmStageKey(m_keys, frame, step);
    if (selected < 0)
        return 1;
    const RtmStageKey& key = m_keys[static_cast<size_t>(selected)];
    bool ready = true;
    m_stageIds.clear();
    for (int32_t id : key.ids) {
        if (id < 0)
            continue;
        m_stageIds.push_back(id);
        ready = RtmStages::LoadStageSet(id) && ready;
    }
    if (key.ids[0] >= 0) {
        const int32_t background = RtmStages::FirstGroupBackgroundStage(key.ids[0]);
        if (background >= 0) {
            m_stageIds.push_back(background);
            const int32_t set =
                System::LoadSetIdHelper::GetInstance()->FindStageLoadSet(static_cast<uint32_t>(background));
            ready = Game::BgBankManager::GetInstance()->IsLoadsetLoaded(set, 0) && ready;
        }
    }
    return ready ? 1 : 0;
}

void RtmStageTimeline::OnStart(float /*frame*/, float /*step*/)
{
    RtmStages::RequestStagesWithBackground(&m_stageIds);
}

void RtmStageTimeline::Update(float frame, float step)
{
    if (SelectRtmStageKey(m_keys, frame, step) < 0)
        return;
    Game::GameStage::GameStageManager* stages = Game::GameStage::GameStageManager::GetInstance();
    const System::LoadSetIdHelper* helper = System::LoadSetIdHelper::GetInstance();
    StageIdList registered;
    stages->GetRegisteredStages(kStageBank, registered);
    stages->GetRegisteredStages(kBackgroundBank, registered);
    for (uint32_t id : registered) {
        if (std::find(m_stageIds.begin(), m_stageIds.end(), static_cast<int32_t>(id)) == m_stageIds.end())
            stages->DisableStage(helper->FindStageLoadSet(id));
    }
    RtmStages::EnableStages(m_stageIds);
}

}  // namespace Rtm
