// The run set-up steps: wait for the last run's banks, show the mission
// intro, set the run up, load it, close the intro, load the guide map and
// fade in. A waiting step returns no transition and stays current.
#include "app/ingame/ingame_menu_sounds.h"
#include "app/ingame/ingame_run_sequence.h"
#include "app/ingame/ingame_run_services.h"
#include "app/ingame/ingame_scene_impl.h"
#include "app/scene/scene_flow.h"
#include "game/camera/camera_manager.h"
#include "game/environment/light/light_area_manager.h"
#include "game/event2d/layout_handle.h"
#include "game/filament_manager.h"
#include "game/player/player_object.h"
#include "game/story/resource_deliverer.h"
#include "game/story/event_script/script_variables.h"
#include "game/story/story_manager.h"
#include "game/story/story_value_slots.h"
#include "game/touch/touchmode_manager.h"
#include "graphics/postfx/post_effect_manager.h"
#include "layout/common/layout_common_fade.h"
#include "layout/common/layout_common_loading.h"
#include "layout/layout_manager.h"
#include "layout/map/guide_map_ctrl.h"
#include "layout/map/map_snapshot.h"
#include "layout/screen_data/mission_data_manager.h"
#include "layout/mission_select/layout_mission_title.h"
#include "menu/mission_select/mission_select_menus.h"
#include "qmgl/collision/world/collision_world.h"
#include "sound/bgm/bgm_control.h"
#include "sound/bgm/bgm_play_param.h"
#include "sound/game_sound_manager.h"
#include "system/bank/bank_kinds.h"
#include "system/bank/bank_set.h"
#include "system/game_stage_manager.h"
#include "system/input/input_actions.h"
#include "system/milestone_report.h"
#include "system/save/save_data_manager.h"

namespace Game {

using Impl = IngameScene::IngameSceneImpl;

namespace {

// The intro's music and its gain.
constexpr int32_t kIntroMusic = 814;
constexpr float kIntroMusicGain = 1.0f;
// Fades: cover at once, at the fade's priority; the fade in after the
// load holds for 10 steps.
constexpr int32_t kCoverFrames = 0;
constexpr int32_t kFadePriority = 12;
constexpr int32_t kFadeInFrames = 10;
// The story value slot a fresh run leaves the mission's third record word in.
constexpr int32_t kMissionValueSlot = 2;
// The guide map's screen set.
constexpr int32_t kGuideMapLayoutSet = 3;
// The touch-mode table set of the stages.
constexpr int32_t kStageTouchSet = 1;
// The mission start points that fade in by themselves (their intro
// uncovers the screen); others fade in here.
constexpr int32_t kFirstMissionStartPoint = 9;
constexpr int32_t kLastMissionStartPoint = 35;

void CoverScreen()
{
    if (Layout::LayoutCommonFade* fade = Layout::GetCommonFade())
        fade->StartFadeOutBlack(kCoverFrames, kFadePriority);
}


bool IsIntroIdle()
{
    const Layout::LayoutMissionTitle* intro = Layout::GetMissionTitle();
    return intro == nullptr || intro->IsIdle();
}

void LoadLayout(Layout::LayoutManager* layouts, int32_t kind)
{
    layouts->RequestLoad(kind, false);
}

void UnloadLayout(Layout::LayoutManager* layouts, int32_t kind)
{
    layouts->RequestUnload(kind);
}

// Kinds 25 and 148 and the mission's picture and title lettering.
void ForEachIntroLayout(int32_t startPoint, void (*request)(Layout::LayoutManager*, int32_t))
{
    Layout::LayoutManager* layouts = Layout::LayoutManager::GetInstance();
    if (layouts == nullptr)
        return;
    const Layout::MissionRecord& mission = IngameRun::MissionOfStartPoint(startPoint);
    request(layouts, IngameRun::kMissionTitleLayout);
    request(layouts, IngameRun::kMissionTitlePartLayout);
    request(layouts, mission.picture);
    request(layouts, mission.titleLettering);
}

bool AreIntroLayoutsLoaded(int32_t startPoint)
{
    Layout::LayoutManager* layouts = Layout::LayoutManager::GetInstance();
    if (layouts == nullptr)
        return true;
    const Layout::MissionRecord& mission = IngameRun::MissionOfStartPoint(startPoint);
    return layouts->IsLayoutLoaded(IngameRun::kMissionTitleLayout) &&
           layouts->IsLayoutLoaded(IngameRun::kMissionTitlePartLayout) &&
           layouts->IsLayoutLoaded(mission.picture) && layouts->IsLayoutLoaded(mission.titleLettering);
}

// The story continues from the loaded save image: its game data goes to
// the owners and the run starts where it was saved.
void ApplySaveImage()
{
    System::SaveDataManager* saves = System::SaveDataManager::GetInstance();
    if (saves == nullptr)
        return;
    saves->ApplyGameData();
    SceneFlow::SetCurrentStartPoint(saves->GetSavedStartPoint());
}

// The touch flows of the run ask the scene for resources.
void HandTouchModeDeliverer(Impl& scene)
{
    Touchmode::TouchmodeManager::GetInstance()->CreateRunner(static_cast<SceneUtility::ResourceDeliver*>(&scene));
}

}  // namespace

TransitionHolder Impl::StepWaitBanks(Graphics::RenderFrame* /*frame*/)
{
    if (IsAnyRunBankReleasing())
        return {};
    m_gameMode = m_story != nullptr ? m_story->GetGameMode() : Story::StoryManager::kGameModeMissionSelect;
    if (m_gameMode == Story::StoryManager::kGameModeContinue)
        ApplySaveImage();
    m_step = &Impl::StepBeginMissionIntro;
    return {};
}

TransitionHolder Impl::StepBeginMissionIntro(Graphics::RenderFrame* /*frame*/)
{
    CoverScreen();
    const int32_t startPoint = SceneFlow::GetCurrentStartPoint();
    if (!IngameRun::HasMissionIntro(startPoint)) {
        StopSceneMusic();
        m_step = &Impl::StepStartRun;
        return {};
    }
    ForEachIntroLayout(startPoint, &LoadLayout);
    m_step = &Impl::StepWaitMissionIntro;
    return {};
}

TransitionHolder Impl::StepWaitMissionIntro(Graphics::RenderFrame* /*frame*/)
{
    const int32_t startPoint = SceneFlow::GetCurrentStartPoint();
    if (!AreIntroLayoutsLoaded(startPoint))
        return {};
    if (Layout::LayoutCommonFade* fade = Layout::GetCommonFade())
        fade->Reset();
    if (Layout::LayoutMissionTitle* intro = Layout::GetMissionTitle())
        intro->Open(startPoint);
    Sound::BgmPlayParam music;
    music.gain = kIntroMusicGain;
    Sound::GameSoundManager::GetBgmControl().Play(kIntroMusic, music);
    m_step = &Impl::StepStartRun;
    return {};
}

TransitionHolder Impl::StepStartRun(Graphics::RenderFrame* /*frame*/)
{
    IngameRun::LoadVoiceInformation();
    Story::SetCurrentDeliverer(this);
    bool resume = SceneFlow::GetResumeFlag();
    if (m_story != nullptr && m_story->GetGameMode() == Story::StoryManager::kGameModeContinue) {
        if (System::SaveDataManager* saves = System::SaveDataManager::GetInstance())
            SceneFlow::SetCurrentStartPoint(saves->GetSavedStartPoint());
        resume = Story::EventScript::GetVariable(0) != -1;
    }
    InitializeRunBanks(&IngameRun::Observe);
    if (!resume) {
        const Layout::MissionRecord& mission = IngameRun::MissionOfStartPoint(SceneFlow::GetCurrentStartPoint());
        Story::SetValueSlot(kMissionValueSlot, mission.description);
    }
    if (m_story != nullptr)
        m_story->SetStartPoint(SceneFlow::GetCurrentStartPoint(), resume);
    HandTouchModeDeliverer(*this);
    if (Layout::LayoutManager* layouts = Layout::LayoutManager::GetInstance())
        layouts->SetMission(SceneFlow::GetCurrentStartPoint());
    // Mission select opens on the mission being played.
    Menu::MenuMissionSelectTop::RememberMission(SceneFlow::GetCurrentStartPoint());
    // A retry puts the map back as it is now. The current snapshot follows
    // the live map only when the game saves, so it is taken afresh first.
    Map::SerializeSnapshot();
    Map::TakeCheckpoint();
    m_step = &Impl::StepLoadRun;
    return {};
}

TransitionHolder Impl::StepLoadRun(Graphics::RenderFrame* /*frame*/)
{
    const int32_t startPoint = SceneFlow::GetCurrentStartPoint();
    Layout::LayoutCommonLoading* loading = Layout::GetCommonLoading();
    if (loading != nullptr && loading->IsHidden() && (!IngameRun::HasMissionIntro(startPoint) || IsIntroIdle()))
        loading->Show();
    if (!IngameRun::IsVoiceInformationIdle() || !AreCommonBanksLoaded())
        return {};
    UpdateCharacterBankSet();
    if (GameStage::GameStageManager* stages = GameStage::GameStageManager::GetInstance())
        stages->UpdatePendingStages();
    IngameRun::RegisterCommonEffects();
    if (m_story != nullptr && m_story->UpdateSetup())
        return {};
    m_step = &Impl::StepFinishLoad;
    return {};
}

TransitionHolder Impl::StepFinishLoad(Graphics::RenderFrame* /*frame*/)
{
    CommonBankManager::PublishCommonTables();
    IngameRun::RegisterCommonEffects();
    if (GameStage::GameStageManager* stages = GameStage::GameStageManager::GetInstance())
        stages->RefreshPushCategories();
    Touchmode::TouchmodeManager::GetInstance()->LoadStageEntries(kStageTouchSet);
    if (m_world != nullptr)
        m_world->StepOnce(true, nullptr, nullptr, 0, false);
    // The camera's collision tests run against the run's world.
    Camera::CameraManager::SetCollisionWorld(m_world);
    Camera::CameraManager::ApplyPendingRequest(false);
    Graphics::PostEffect::ResetAll();
    System::Input::ResetInputLocks();
    m_step = &Impl::StepCloseMissionIntro;
    return {};
}

TransitionHolder Impl::StepCloseMissionIntro(Graphics::RenderFrame* /*frame*/)
{
    if (!m_restarting) {
        const int32_t startPoint = SceneFlow::GetCurrentStartPoint();
        if (IngameRun::HasMissionIntro(startPoint)) {
            if (!IsIntroIdle())
                return {};
            StopSceneMusic();
            ForEachIntroLayout(startPoint, &UnloadLayout);
        }
        CoverScreen();
    }
    m_step = &Impl::StepLoadGuideMap;
    m_submit = &Impl::SubmitPlayFrame;
    return {};
}

TransitionHolder Impl::StepLoadGuideMap(Graphics::RenderFrame* /*frame*/)
{
    Layout::LayoutManager* layouts = Layout::LayoutManager::GetInstance();
    if (layouts != nullptr && !layouts->IsSetLoaded(kGuideMapLayoutSet))
        layouts->RequestLoadSet(kGuideMapLayoutSet);
    Layout::SubScreenGuideMapCtrl::GetInstance()->RequestLayouts();
    m_step = &Impl::StepWaitGuideMap;
    return {};
}

TransitionHolder Impl::StepWaitGuideMap(Graphics::RenderFrame* /*frame*/)
{
    Layout::LayoutManager* layouts = Layout::LayoutManager::GetInstance();
    if (layouts != nullptr && !layouts->IsSetLoaded(kGuideMapLayoutSet))
        return {};
    if (!Layout::SubScreenGuideMapCtrl::GetInstance()->IsReady())
        return {};
    // The Finder HUD of the mission kind came with the guide map's set; the
    // player, made anew by every load and retry, feeds it from now on.
    if (Player::PlayerObject* player = Player::GetPlayerObject())
        player->BindHud();
    if (Layout::LayoutCommonLoading* loading = Layout::GetCommonLoading(); loading != nullptr && !loading->IsHidden())
        loading->Hide(false);
    m_step = &Impl::StepFadeIn;
    m_submit = &Impl::SubmitPlayFrame;
    return {};
}

TransitionHolder Impl::StepFadeIn(Graphics::RenderFrame* /*frame*/)
{
    if (const Layout::LayoutCommonLoading* loading = Layout::GetCommonLoading(); loading != nullptr && !loading->IsHidden())
        return {};
    if (m_firstFadeIn) {
        Event2D::Event2D_Test::GetInstance()->Setup();
        m_firstFadeIn = false;
    }
    FilamentManager::GetInstance()->Begin();
    Layout::SubScreenGuideMapCtrl::GetInstance()->Start();
    Graphics::PostEffect::ResetAll();
    const int32_t startPoint = SceneFlow::GetCurrentStartPoint();
    const bool mission = startPoint >= kFirstMissionStartPoint && startPoint <= kLastMissionStartPoint;
    if (m_restarting || !mission || m_gameMode == Story::StoryManager::kGameModeContinue) {
        if (Layout::LayoutCommonFade* fade = Layout::GetCommonFade())
            fade->StartFadeIn(kFadeInFrames, kFadePriority);
    }
    System::ReportMilestone("mission: start point %d begins%s", startPoint, m_restarting ? " again" : "");
    m_step = &Impl::StepPlay;
    m_submit = &Impl::SubmitPlayFrame;
    return {};
}

TransitionHolder Impl::StepRestart(Graphics::RenderFrame* /*frame*/)
{
    EndRun();
    BeginRun();
    LightArea::ResetLightAreaEnables();
    m_restarting = true;
    CoverScreen();
    if (Layout::LayoutCommonLoading* loading = Layout::GetCommonLoading())
        loading->Show();
    IngameRun::RegisterCommonEffects();
    int32_t startPoint = SceneFlow::GetCurrentStartPoint();
    if (System::SaveDataManager* saves = System::SaveDataManager::GetInstance()) {
        saves->ApplyGameData();
        startPoint = saves->GetSavedStartPoint();
    }
    // The map goes back to the run's set-up, over what the save image held.
    Map::RestoreCheckpoint();
    const bool resume = m_story != nullptr && m_story->GetGameMode() != Story::StoryManager::kGameModeMissionSelect;
    if (m_story != nullptr)
        m_story->SetStartPoint(startPoint, resume);
    HandTouchModeDeliverer(*this);
    Event2D::Event2D_Test::GetInstance()->ResetIngameLayout();
    m_step = &Impl::StepRestartLoad;
    m_submit = nullptr;
    return {};
}

TransitionHolder Impl::StepRestartLoad(Graphics::RenderFrame* /*frame*/)
{
    UpdateCharacterBankSet();
    if (m_story != nullptr && m_story->UpdateSetup())
        return {};
    m_step = &Impl::StepFinishLoad;
    return {};
}

}  // namespace Game
