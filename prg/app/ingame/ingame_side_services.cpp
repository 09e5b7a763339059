#include "app/ingame/ingame_side_services.h"

#include "app/pause_manager.h"
#include "graphics/frame/render_frame.h"
#include "layout/layout_ingame_window.h"
#include "layout/layout_input.h"
#include "layout/layout_manager.h"
#include "movie/movie_manager.h"
#include "sound/bgm/bgm_control.h"
#include "sound/game_sound_manager.h"
#include "system/input/input.h"
#include "system/input/input_actions.h"
#include "system/time_control_manager.h"

namespace Game::IngameSide {
namespace {

// The pause kind the in-game menus raise.
constexpr int32_t kMenuPauseKind = 0;
// The game action that pauses (and opens the skip menus).
constexpr int32_t kPauseAction = 44;

}  // namespace

int32_t GetPauseLevel()
{
    const PauseManager* pause = PauseManager::GetInstance();
    return pause != nullptr ? pause->GetPauseLevel() : 0;
}

void ChangeMenuPause(bool raise)
{
    if (PauseManager* pause = PauseManager::GetInstance())
        pause->ChangePauseCount(kMenuPauseKind, raise);
}

float ScaledTimeStep(const Graphics::RenderFrame* frame, bool paused)
{
    const float step = frame != nullptr && !paused ? frame->GetTimeStep() : 0.0f;
    return step * TimeControlManager::GetInstance()->GetTimeScale();
}

bool IsPausePressed()
{
    const System::Input::PadEntry* pad = System::Input::GetPad(0);
    return pad != nullptr && System::Input::IsActionInMask(pad, kPauseAction, System::Input::kQueryTriggered);
}

void PlayMusic(int32_t id)
{
    Sound::BgmPlayParam param;
    param.Init();
    Sound::GameSoundManager::GetBgmControl().Play(id, param);
}

void StopMusic(float fadeMs)
{
    Sound::GameSoundManager::GetBgmControl().Stop(fadeMs);
}

void PlayMenuSe(int32_t id)
{
    Layout::PlayScreenSound(id);
}

void SetMoviePause(bool pause)
{
    if (MovieManager* movies = MovieManager::GetInstance())
        movies->SetPause(pause);
}

void SetDrawContextKind(int32_t kind)
{
    if (Layout::LayoutManager* layouts = Layout::LayoutManager::GetInstance())
        layouts->SetDrawContextKind(kind);
}

bool IsMovieFromInventory()
{
    // The inventory hands a chosen movie over with its own draw context,
    // and nothing changes that context while the movie runs.
    const Layout::LayoutManager* layouts = Layout::LayoutManager::GetInstance();
    return layouts != nullptr && layouts->GetDrawContextKind() == kDrawContextInventoryMovie;
}

void ResetSubtitle(bool outgame)
{
    Layout::LayoutIngameWindow* window = outgame ? Layout::GetOutgameTextWindow() : Layout::GetIngameTextWindow();
    if (window != nullptr)
        window->ResetSubtitle();
}

void CloseIngameWindows()
{
    if (Layout::LayoutIngameWindow* window = Layout::GetIngameTextWindow()) {
        window->CloseMessage();
        window->CloseSubtitle();
    }
}

}  // namespace Game::IngameSide
