// The mission result screen after a mission whose start point shows one:
// the result layout opens, the player reads it, the progress record keeps
// the better result, and the story's continuation decides where to go.
#include "app/ingame/ingame_menu_flow.h"
#include "app/ingame/ingame_menu_sounds.h"
#include "app/ingame/ingame_result_record.h"
#include "app/ingame/ingame_run_services.h"
#include "app/ingame/ingame_scene_impl.h"
#include "app/scene/loop_logo_scene.h"
#include "app/scene/scene_flow.h"
#include "game/story/story_manager.h"
#include "game/story/story_progress.h"
#include "item/inventory/item_state.h"
#include "layout/layout_input.h"
#include "layout/layout_manager.h"
#include "layout/result/layout_result.h"
#include "layout/screen_data/mission_data_manager.h"
#include "menu/mission_select/mission_select_menus.h"
#include "system/input/input.h"
#include "system/memory/arenas.h"
#include "system/milestone_report.h"

namespace Game {
namespace {

using Layout::LayoutResult;

constexpr int32_t kResultMusicId = 812;
// The action that jumps to the end of the result screen's entry.
constexpr int32_t kSkipResultEntryAction = 40;
void KeepResult(Story::StoryManager& story, const LayoutResult& result)
{
    const int32_t startPoint = story.GetStartPointIndex();
    if (Story::IsProgressMission(startPoint)) {
        const IngameMenu::MissionResult better{result.GetRank(), static_cast<float>(story.GetPlayTime()),
                                               result.GetTotalScore()};
        IngameMenu::StoreBetterResult(story.GetProgressRecord(startPoint, Story::DifficultyColumn(story.GetDifficulty())), better);
    }
    Item::ItemState::GetInstance()->AddPoints(result.GetItemPoints());
}

}  // namespace

TransitionHolder IngameScene::IngameSceneImpl::StepBeginResult(Graphics::RenderFrame* /*frame*/)
{
    IngameMenu::ResetIngameWindows(true);
    // The mission record's own result picture of the story's start point.
    m_resultPicture =
        IngameRun::MissionOfStartPoint(Story::StoryManager::GetInstance()->GetStartPointIndex()).resultPicture;
    if (Layout::LayoutManager* layouts = Layout::LayoutManager::GetInstance()) {
        layouts->RequestLoad(LayoutResult::kKind, false);
        layouts->RequestLoad(m_resultPicture, false);
    }
    m_step = &IngameSceneImpl::StepWaitResultLayout;
    m_submit = nullptr;
    return {};
}

TransitionHolder IngameScene::IngameSceneImpl::StepWaitResultLayout(Graphics::RenderFrame* /*frame*/)
{
    if (!IngameMenu::IsLayoutReady(LayoutResult::kKind) || !IngameMenu::IsLayoutReady(m_resultPicture))
        return {};
    if (LayoutResult* result = Layout::GetResult()) {
        result->Open();
        // What the screen shows, before the player has taken it.
        System::ReportMilestone("result: shown, rank %d, score %d", result->GetRank(), result->GetTotalScore());
    }
    PlaySceneMusic(kResultMusicId);
    m_step = &IngameSceneImpl::StepShowResult;
    return {};
}

TransitionHolder IngameScene::IngameSceneImpl::StepShowResult(Graphics::RenderFrame* /*frame*/)
{
    if (LayoutResult* result = Layout::GetResult()) {
        if (result->IsEntering() && Layout::IsActionTriggered(System::Input::GetPad(0), kSkipResultEntryAction))
            result->Skip();
        if (!result->IsHidden())
            return {};
    }
    m_step = &IngameSceneImpl::StepCheckResult;
    return {};
}

TransitionHolder IngameScene::IngameSceneImpl::StepCheckResult(Graphics::RenderFrame* /*frame*/)
{
    const LayoutResult* result = Layout::GetResult();
    if (result != nullptr && result->IsBusy())
        return {};
    StopSceneMusic();
    Story::StoryManager& story = *Story::StoryManager::GetInstance();
    const int32_t startPoint = story.GetStartPointIndex();
    if (result != nullptr)
        KeepResult(story, *result);
    // Without its screen the mission still ends, with no rank and no score.
    System::ReportMilestone("mission: start point %d ends with rank %d, score %d", startPoint,
                            result != nullptr ? result->GetRank() : 0, result != nullptr ? result->GetTotalScore() : 0);
    if (Layout::LayoutManager* layouts = Layout::LayoutManager::GetInstance()) {
        layouts->RequestUnload(LayoutResult::kKind);
        layouts->RequestUnload(m_resultPicture);
    }
    // The clear is recorded here, after the better result is kept: nothing
    // before this step records a clear of a mission that shows its result,
    // so the story's earlier mission result would be stale.
    using Story::StoryManager;
    switch (story.RecordMissionClear()) {
    case StoryManager::kMissionResultNextStart:
        Item::ItemState::GetInstance()->PrepareMissionItems(SceneFlow::GetCurrentStartPoint(),
                                                            Story::DifficultyColumn(story.GetDifficulty()));
        return IngameScene::MakeTransition(System::get_game_allocator());
    case StoryManager::kMissionResultEnd:
        return LoopLogoScene::MakeTransition(System::get_game_allocator());
    case StoryManager::kMissionResultNone:
        Menu::MenuMissionSelectTop::RememberMissionOfProgressEntry(startPoint);
        return IngameMenu::LeaveToOutgame(SceneFlow::kDestinationMissionSelect);
    default:
        // An unknown result leaves for mission select without moving its cursor.
        return IngameMenu::LeaveToOutgame(SceneFlow::kDestinationMissionSelect);
    }
}

}  // namespace Game
