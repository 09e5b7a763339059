// The pre-rendered movie steps: the movie plays through the prerender
// manager until it is over, then play (or the inventory that chose it)
// comes back; a pause press opens the skip menu.
#include "app/ingame/ingame_menu_flow.h"
#include "app/ingame/ingame_menu_sounds.h"
#include "app/ingame/ingame_scene_impl.h"
#include "app/ingame/ingame_side_services.h"
#include "app/scene/cutscene/ingame_prerender_manager.h"
#include "app/scene/cutscene/ingame_rtm_manager.h"
#include "sound/bgm/bgm_control.h"
#include "sound/game_sound_manager.h"
#include "sound/voice/voice_control.h"
#include "system/milestone_report.h"
#include "system/stage_area_manager.h"

namespace Game {
namespace {

// The menu sound of a skip press.
// Above this pause level the movie itself stands still.
constexpr int32_t kMoviePauseAboveLevel = 1;
constexpr int32_t kMovieSkipChoice = Menu::StatePauseMenu::kResultSkip;

// A movie inside a running cutscene waits for the music stream: the movie
// is held at its frame until the stream runs.
bool MovieWaitsForMusic()
{
    const IngamePrerenderManager* movies = IngamePrerenderManager::GetInstance();
    return movies->GetCurrentId() != IngamePrerenderManager::kNoMovie && !movies->WasSkipped() &&
           !Sound::GameSoundManager::GetBgmControl().IsStreamActive() && IngameRtmManager::GetInstance()->IsPlaying();
}

}  // namespace

TransitionHolder IngameScene::IngameSceneImpl::StepPrerenderMovie(Graphics::RenderFrame* frame)
{
    const int32_t level = IngameMenu::GetPauseLevel();
    const bool paused = level != 0;
    const float d = IngameSide::ScaledTimeStep(frame, paused);
    IngamePrerenderManager* movies = IngamePrerenderManager::GetInstance();

    const bool skip = IngameSide::IsPausePressed() || m_pauseOnEnter;
    m_pauseOnEnter = false;
    if (skip && !movies->WasSkipped()) {
        m_step = &IngameSceneImpl::StepOpenMovieSkipMenu;
        PlayMenuPressSound();
        movies->Update(0.0f, true);
        IngameSide::SetMoviePause(true);
        return {};
    }
    if (!paused && MovieWaitsForMusic()) {
        IngameSide::SetMoviePause(true);
        movies->Update(0.0f, false);
        return {};
    }
    IngameSide::SetMoviePause(level > kMoviePauseAboveLevel);
    movies->Update(d, paused);
    StageAreaManager::GetInstance()->UpdateLoadingPause();
    if (movies->IsActive())
        return {};

    IngameSide::SetMoviePause(false);
    if (IngameSide::IsMovieFromInventory()) {
        IngameMenu::RaiseMenuPause();
        Sound::GameSoundManager::GetVoiceControl().SetForcePause(false);
        PlaySceneMusic(kMenuMusicId);
        m_step = &IngameSceneImpl::StepInventory;
        m_submit = &IngameSceneImpl::SubmitPlayFrame;
        IngameMenu::SetDrawContextKind(IngameMenu::kDrawContextMenu);
    } else {
        IngameMenu::ReturnToPlay(*this, true);
    }
    return {};
}

TransitionHolder IngameScene::IngameSceneImpl::StepOpenMovieSkipMenu(Graphics::RenderFrame* /*frame*/)
{
    OpenSkipMenu(&IngameSceneImpl::StepMovieSkipMenu);
    return {};
}

TransitionHolder IngameScene::IngameSceneImpl::StepMovieSkipMenu(Graphics::RenderFrame* /*frame*/)
{
    int32_t choice = 0;
    if (!TakeSkipMenuChoice(&choice))
        return {};
    TransitionHolder transition;
    if (choice == kMovieSkipChoice) {
        IngamePrerenderManager* movies = IngamePrerenderManager::GetInstance();
        System::ReportMilestone("movie: movie %d skipped", static_cast<int>(movies->GetCurrentId()));
        movies->RequestSkip();
        const bool fromInventory = IngameSide::IsMovieFromInventory();
        if (!fromInventory)
            StopSceneMusic();
        IngameSide::ResetSubtitle(fromInventory);
        m_step = &IngameSceneImpl::StepPrerenderMovie;
        m_submit = &IngameSceneImpl::SubmitMovieFrame;
    } else if (!LeaveBySkipMenuChoice(choice, &transition)) {
        m_step = &IngameSceneImpl::StepPrerenderMovie;
    }
    return transition;
}

}  // namespace Game
