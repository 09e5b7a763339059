#include "app/ingame/ingame_side_services.h"

#include "app/ingame/ingame_menu_flow.h"
#include "graphics/frame/render_frame.h"
#include "layout/ingame_window/layout_ingame_window.h"
#include "layout/layout_manager.h"
#include "movie/movie_manager.h"
#include "system/input/input.h"
#include "system/input/input_actions.h"
#include "system/time_control_manager.h"

namespace Game::IngameSide {
namespace {

// The game action that pauses (and opens the skip menus).
constexpr int32_t kPauseAction = 44;

}  // namespace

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

void SetMoviePause(bool pause)
{
    if (MovieManager* movies = MovieManager::GetInstance())
        movies->SetPause(pause);
}

bool IsMovieFromInventory()
{
    // The inventory hands a chosen movie over with a draw context of its
    // own, and nothing changes that context while the movie runs.
    const Layout::LayoutManager* layouts = Layout::LayoutManager::GetInstance();
    return layouts != nullptr && layouts->GetDrawContextKind() == IngameMenu::kDrawContextMovieFromMenu;
}

void ResetSubtitle(bool outgame)
{
    Layout::LayoutIngameWindow* window = outgame ? Layout::GetOutgameTextWindow() : Layout::GetIngameTextWindow();
    if (window != nullptr)
        window->ResetSubtitle();
}

}  // namespace Game::IngameSide
