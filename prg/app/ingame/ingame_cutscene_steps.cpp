// The real-time cutscene steps: the scene runs the stages, the areas, the
// camera and the effects around the cutscene manager until the cutscene is
// over; a pause press opens the skip menu.
#include "app/ingame/ingame_menu_flow.h"
#include "app/ingame/ingame_menu_sounds.h"
#include "app/ingame/ingame_scene_impl.h"
#include "app/ingame/ingame_side_services.h"
#include "app/scene/cutscene/ingame_rtm_manager.h"
#include "effect/effect_manager.h"
#include "game/camera/camera_manager.h"
#include "game/environment/light/light_area_manager.h"
#include "game/stage/stage_registry.h"
#include "rtm/rtm_event_player.h"
#include "sound/bgm/bgm_control.h"
#include "sound/game_sound_manager.h"
#include "system/milestone_report.h"
#include "system/stage_area_manager.h"

namespace Game {
namespace {

// Above this pause level the cutscene's movie stands still.
constexpr int32_t kCutscenePauseAboveLevel = 1;
constexpr int32_t kCutsceneSkipChoice = Menu::StatePauseMenu::kResultSkip;

// The cutscene has reached its end and waits for its music while the music
// stream is idle: one step of 0 lets it see the music is over.
bool CutsceneWaitsForMusic()
{
    const IngameRtmManager* cutscenes = IngameRtmManager::GetInstance();
    const Rtm::RtmEventPlayer* player = cutscenes->GetPlayer();
    return player != nullptr && player->GetState() == Rtm::RtmEventPlayer::kEndWithMusic &&
           !Sound::GameSoundManager::GetBgmControl().IsStreamActive() && cutscenes->IsPlaying();
}

}  // namespace

TransitionHolder IngameScene::IngameSceneImpl::StepCutscene(Graphics::RenderFrame* frame)
{
    const int32_t level = IngameMenu::GetPauseLevel();
    bool paused = level != 0;
    IngameRtmManager* cutscenes = IngameRtmManager::GetInstance();

    const bool skip = IngameSide::IsPausePressed() || m_pauseOnEnter;
    m_pauseOnEnter = false;
    if (skip && !cutscenes->IsSkipRequested()) {
        m_step = &IngameSceneImpl::StepOpenCutsceneSkipMenu;
        PlayMenuPressSound();
        // The menu opens on the next update; this one already stands still.
        paused = true;
    } else if (!paused && CutsceneWaitsForMusic()) {
        IngameSide::SetMoviePause(true);
        cutscenes->Update(0.0f, false);
        return {};
    }
    const float d = IngameSide::ScaledTimeStep(frame, paused);
    IngameSide::SetMoviePause(level > kCutscenePauseAboveLevel || skip);
    if (!paused) {
        StageAreaManager::GetInstance()->UpdateProbe();
        StageAreaManager::GetInstance()->Update();
    }
    Stage::UpdateAllStages(d);
    cutscenes->Update(d, paused);
    StageAreaManager::GetInstance()->UpdateLoadingPause();
    Camera::CameraManager::ApplyPendingRequest(paused);
    LightArea::UpdateLightAreas(d);
    Effect::Manager::GetInstance()->PostUpdate(d);
    if (cutscenes->IsPlaying())
        return {};
    IngameSide::SetMoviePause(false);
    IngameMenu::ReturnToPlay(*this, true);
    // Play takes the pad again only here, after the stage areas the event
    // reloaded have loaded: what follows a cutscene counts from this line.
    System::ReportMilestone("cutscene: play goes on");
    return {};
}

TransitionHolder IngameScene::IngameSceneImpl::StepOpenCutsceneSkipMenu(Graphics::RenderFrame* /*frame*/)
{
    OpenSkipMenu(&IngameSceneImpl::StepCutsceneSkipMenu);
    return {};
}

TransitionHolder IngameScene::IngameSceneImpl::StepCutsceneSkipMenu(Graphics::RenderFrame* /*frame*/)
{
    IngameRtmManager* cutscenes = IngameRtmManager::GetInstance();
    cutscenes->Update(0.0f, true);
    Camera::CameraManager::ApplyPendingRequest(true);
    int32_t choice = 0;
    if (!TakeSkipMenuChoice(&choice))
        return {};
    TransitionHolder transition;
    if (choice == kCutsceneSkipChoice) {
        const Rtm::RtmEventPlayer* player = cutscenes->GetPlayer();
        System::ReportMilestone("cutscene: event %d skipped at frame %.0f", static_cast<int>(cutscenes->GetEventId()),
                                player != nullptr ? static_cast<double>(player->GetFrame()) : 0.0);
        cutscenes->RequestSkip();
        StopSceneMusic();
        IngameSide::ResetSubtitle(false);
        m_step = &IngameSceneImpl::StepCutscene;
        m_submit = &IngameSceneImpl::SubmitCutsceneFrame;
    } else if (!LeaveBySkipMenuChoice(choice, &transition)) {
        m_step = &IngameSceneImpl::StepCutscene;
    }
    return transition;
}

}  // namespace Game
