// StepPlay: the hub of the in-game step machine. One call drives the game's
// managers, then decides from the story and the player's input whether play
// goes on or another step (or scene) takes over. Each item reports its name
// to the play-step observer when it runs.
#include <vector>

#include "app/ingame/ingame_play.h"
#include "app/ingame/ingame_play_managers.h"
#include "app/ingame/ingame_side_services.h"
#include "system/pause_manager.h"
#include "app/scene/cutscene/ingame_prerender_manager.h"
#include "app/scene/cutscene/ingame_rtm_manager.h"
#include "app/scene/outgame_load_scene.h"
#include "app/scene/scene_flow.h"
#include "character/character_manager.h"
#include "game/camera/camera_manager.h"
#include "game/direction/photo_phase_manager.h"
#include "game/event2d/ingame_layout.h"
#include "game/event2d/layout_handle.h"
#include "game/event2d/system_layout.h"
#include "game/story/event_script/script_variables.h"
#include "game/story/start_point.h"
#include "game/story/story_manager.h"
#include "graphics/frame/render_frame.h"
#include "item/inventory/item_state.h"
#include "layout/finder/filament_layout.h"
#include "layout/screen_data/ghost_data_manager.h"
#include "layout/ingame_window/layout_ingame_window.h"
#include "layout/layout_manager.h"
#include "menu/mission_select/mission_select_menus.h"
#include "sound/game_sound_manager.h"
#include "system/bank/bank_set.h"
#include "system/game_stage_manager.h"
#include "system/input/input.h"
#include "system/input/input_actions.h"
#include "system/input/stick_shake_detector.h"
#include "system/memory/arenas.h"
#include "system/milestone_report.h"
#include "system/save/save_data_manager.h"

namespace Game {
namespace {

using IngamePlay::ObservePlayStep;
using Impl = IngameScene::IngameSceneImpl;

// The Finder views: a refusal message stays only while one of them runs.
constexpr int32_t kFirstFinderCameraMode = 7;
constexpr int32_t kLastFinderCameraMode = 9;
// A character whose release was asked for (flag bit 9).
constexpr uint32_t kReleaseRequestedFlag = 0x200;
// PrepareSave's kind that collects the story state into the save image.
constexpr int32_t kCollectStoryState = 1;
// End kinds of a start point: 0 shows the mission result; 1 and 2 go on at
// once, 2 chaining its clock and score into the next mission.
constexpr int32_t kEndKindResult = 0;
constexpr int32_t kEndKindContinue = 1;
constexpr int32_t kEndKindChained = 2;
// The pause-input mode in which the pause action opens the pause menu.
constexpr int32_t kPauseInputPress = 2;
// Draw-context kind of a movie or cutscene.
constexpr int32_t kMovieDrawContext = 3;

bool IsFinderCameraMode(int32_t mode) { return mode >= kFirstFinderCameraMode && mode <= kLastFinderCameraMode; }

Story::StoryManager* StoryOf(const Impl& scene)
{
    return scene.m_story != nullptr ? scene.m_story : Story::StoryManager::GetInstance();
}

IngamePlay::PlayFrame ReadPlayFrame(Graphics::RenderFrame* frame, Impl& scene)
{
    IngamePlay::PlayFrame play;
    play.paused = PauseManager::GetInstance()->GetPauseLevel() != 0;
    play.d = IngameSide::ScaledTimeStep(frame, play.paused);
    play.world = &scene.m_world;
    play.loadWaiterUpdated = &scene.m_loadWaiterUpdated;
    return play;
}

void ReleaseMarkedCharacters()
{
    // Collected first: a release must not happen inside a walk.
    std::vector<Character::CharacterObject*> marked;
    Character::CharacterIteration walk = Character::CharacterManager::BeginIteration();
    for (Character::CharacterObject* c = walk.Next(); c != nullptr; c = walk.Next())
        if ((c->flags & kReleaseRequestedFlag) != 0)
            marked.push_back(c);
    for (Character::CharacterObject* c : marked) {
        Character::CharacterHandle handle;
        handle.character = c;
        Character::CharacterHandle::Link(&handle);
        Character::CharacterManager::ReleaseByHandle(&handle);
        if (handle.character != nullptr)
            Character::CharacterHandle::Unlink(&handle);
    }
}

TransitionHolder OutgameLoadTo(int32_t destination)
{
    SceneFlow::SetOutgameDestination(destination);
    return OutgameLoadScene::MakeTransition(System::get_game_allocator());
}

// A mission whose start point goes on at once leaves the scene by the
// story's continuation kind.
TransitionHolder LeaveAfterMission(Story::StoryManager& story, int32_t startPoint, int32_t endKind)
{
    const int32_t continuation = story.RecordMissionClear();
    const int32_t column = Story::DifficultyColumn(story.GetDifficulty());
    switch (continuation) {
    case Story::StoryManager::kMissionResultNextStart:
        if (endKind == kEndKindChained) {
            story.SetPreviousStartPoint(startPoint);
            if (Story::ProgressRecord* record = story.GetProgressRecord(startPoint, column)) {
                record->bestTime = static_cast<float>(story.GetPlayTime());
                record->bestScore = story.GetScore();
            }
        } else {
            Baggage::BaggageManager::GetInstance()->PrepareMissionItems(SceneFlow::GetCurrentStartPoint(), column);
            story.SetPreviousStartPoint(-1);
        }
        return IngameScene::MakeTransition(System::get_game_allocator());
    case Story::StoryManager::kMissionResultNone:
        Menu::MenuMissionSelectTop::RememberMissionOfProgressEntry(startPoint);
        return OutgameLoadTo(SceneFlow::kDestinationMissionSelect);
    case Story::StoryManager::kMissionResultEnd:
        return OutgameLoadTo(SceneFlow::kDestinationTitleMenu);
    default:
        return OutgameLoadTo(SceneFlow::kDestinationMissionSelect);
    }
}

void EnterMovieStep(Impl& scene, Impl::Step step, Impl::Submit submit, bool pauseRequested)
{
    if (Layout::LayoutIngameWindow* window = Layout::GetIngameTextWindow())
        window->ResetSubtitle();
    if (Layout::LayoutManager* layouts = Layout::LayoutManager::GetInstance())
        layouts->SetDrawContextKind(kMovieDrawContext);
    scene.m_step = step;
    scene.m_submit = submit;
    scene.m_pauseOnEnter = pauseRequested;
}

}  // namespace

TransitionHolder IngameScene::IngameSceneImpl::StepPlay(Graphics::RenderFrame* frame)
{
    m_restarting = false;
    const IngamePlay::PlayFrame play = ReadPlayFrame(frame, *this);
    Story::StoryManager& story = *StoryOf(*this);

    ObservePlayStep("refusal message");
    if (m_refusalShown) {
        m_refusalTimer += play.d;
        if (m_refusalTimer >= IngamePlay::kRefusalSeconds ||
            !IsFinderCameraMode(Camera::CameraManager::GetCurrentMode()))
            CloseRefusalMessage();
        if (m_refusalTimer > IngamePlay::kRefusalSeconds)
            m_refusalTimer = IngamePlay::kRefusalSeconds;
    }

    ObservePlayStep("ghost list");
    Layout::GhostDataManager::RegisterDefeatedGhosts();

    ObservePlayStep("marked characters");
    ReleaseMarkedCharacters();

    ObservePlayStep("bank set and stages");
    System::Input::GetStickShakeDetector().Update();
    UpdateCharacterBankSet();
    GameStage::GameStageManager::GetInstance()->UpdatePendingStages();

    ObservePlayStep("clocks");
    Sound::GameSeManager& se = Sound::GameSoundManager::GetSeManager();
    Sound::GameSeManager::UpdateDelayedSe(se.GetDelayed(), play.d, &se);
    story.Update(play.d);
    if (Layout::LayoutManager* layouts = Layout::LayoutManager::GetInstance())
        layouts->pauseFromFieldFlag = false;

    ObservePlayStep("mission end");
    if (story.GetMissionMark()) {
        if (System::SaveDataManager* saves = System::SaveDataManager::GetInstance())
            saves->PrepareSave(kCollectStoryState);
        const int32_t startPoint = story.GetStartPointIndex();
        const Story::StartPoint* point = Story::GetStartPoint(startPoint);
        const int32_t endKind = point != nullptr ? point->missionKind : kEndKindResult;
        System::ReportMilestone("mission: start point %d is cleared", startPoint);
        if (endKind == kEndKindContinue || endKind == kEndKindChained)
            return LeaveAfterMission(story, startPoint, endKind);
        m_step = &IngameSceneImpl::StepBeginResult;
    }

    ObservePlayStep("leave");
    if (story.GetMissionMark2()) {
        if (Story::EventScript::GetVariable(Story::EventScript::kStoryStepVariable) ==
            Story::EventScript::kNoStoryStep)
            return OutgameLoadTo(SceneFlow::kDestinationMissionSelect);
        m_step = &IngameSceneImpl::StepRestart;
        m_submit = nullptr;
        return {};
    }

    IngamePlay::RunManagerSteps(play);

    ObservePlayStep("pause request");
    const System::Input::PadEntry* pad = System::Input::GetPad(0);
    const bool pauseRequested =
        GetPauseInputMode() == kPauseInputPress &&
        System::Input::IsActionInMask(pad, IngamePlay::kActionPause, System::Input::kQueryTriggered);

    ObservePlayStep("movie");
    if (IngamePrerenderManager::GetInstance()->IsActive()) {
        EnterMovieStep(*this, &IngameSceneImpl::StepPrerenderMovie, &IngameSceneImpl::SubmitMovieFrame,
                       pauseRequested);
        return {};
    }
    ObservePlayStep("cutscene");
    if (IngameRtmManager::GetInstance()->IsPlaying()) {
        Sound::GameSeManager& seManager = Sound::GameSoundManager::GetSeManager();
        for (int32_t i = 0; i < Sound::kDelayedSeCount; ++i)
            seManager.GetDelayed()[i].Empty();
        EnterMovieStep(*this, &IngameSceneImpl::StepCutscene, &IngameSceneImpl::SubmitCutsceneFrame, pauseRequested);
        return {};
    }

    ObservePlayStep("photo phase");
    Direction::PhotoPhaseManager* phase = Direction::PhotoPhaseManager::GetInstance();
    phase->Update(play.d);
    if (phase->IsActive()) {
        m_step = &IngameSceneImpl::StepBeginPhotoPhase;
        m_submit = &IngameSceneImpl::SubmitPhotoPhaseFrame;
    }

    if (!play.paused) {
        // Ordinary field play this step; the layout manager clears the
        // flag again at the start of the next update step.
        if (Layout::LayoutManager* layouts = Layout::LayoutManager::GetInstance())
            layouts->SetFieldPlayFlag(true);
        IngamePlay::InputFrame input;
        input.pad = pad;
        input.d = play.d;
        input.pauseRequested = pauseRequested;
        IngamePlay::RunInputChecks(*this, input);
    }
    return {};
}

bool IngameScene::IngameSceneImpl::CloseRefusalMessage()
{
    Layout::LayoutIngameWindow* window = Layout::GetIngameTextWindow();
    if (window == nullptr)
        return false;
    if (!window->IsMessageOpen()) {
        m_refusalShown = false;
        m_refusalTimer = 0.0f;
        return false;
    }
    if (!window->IsMessageShowing(IngamePlay::kRefusalMessageScene) &&
        !window->IsMessageShowing(IngamePlay::kRefusalMessagePosition))
        return false;
    window->CloseMessage();
    m_refusalShown = false;
    m_refusalTimer = 0.0f;
    return true;
}

void IngameScene::IngameSceneImpl::SetTextWindowsVisible(bool visible)
{
    if (Layout::LayoutIngameWindow* window = Layout::GetIngameTextWindow()) {
        window->visibleFlag = visible;
        window->SetPlacePaneVisible(visible);
    }
    if (Layout::LayoutIngameWindow* messages = Layout::GetIngameTextWindow2())
        messages->SetPlacePaneVisible(visible);
    if (Layout::FilamentLayout* filaments = Layout::GetFilamentLayout())
        filaments->visibleFlag = visible;
    if (Event2D::IngameLayout* ingame = Event2D::GetIngameLayout())
        ingame->visibleFlag = visible;
    if (Event2D::SystemLayout* system = Event2D::GetSystemLayout())
        system->visibleFlag = visible;
}

}  // namespace Game
