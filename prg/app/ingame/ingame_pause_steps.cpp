// The pause menu over play: manager A runs the pause state with the option
// pages above it.
#include "app/ingame/ingame_menu_flow.h"
#include "app/ingame/ingame_menu_sounds.h"
#include "app/ingame/ingame_scene_impl.h"
#include "app/scene/scene_flow.h"
#include "layout/common/layout_common_window.h"
#include "layout/ingame_window/layout_ingame_window.h"

namespace Game {
namespace {

using Menu::StatePauseMenu;

// While paused the in-game window runs only its update notice: the notice
// fades out for the pause and back in when play goes on, so that its
// display time is not spent under the menu.
void SuspendNotice()
{
    if (Layout::LayoutIngameWindow* window = Layout::GetIngameTextWindow())
        window->SuspendNotice();
}

void ResumeNotice()
{
    if (Layout::LayoutIngameWindow* window = Layout::GetIngameTextWindow())
        window->ResumeNotice();
}

}  // namespace

TransitionHolder IngameScene::IngameSceneImpl::StepOpenPauseMenu(Graphics::RenderFrame* /*frame*/)
{
    IngameMenu::RaiseMenuPause();
    Layout::SuspendCommonWindow();
    SuspendNotice();
    m_pauseMenu.SetEventPause(false);
    IngameMenu::RegisterPauseStates(*this);
    m_pauseManager.Start(Menu::kStatePauseMenu);
    PlayMenuOpenSound();
    m_step = &IngameSceneImpl::StepPauseMenu;
    return {};
}

TransitionHolder IngameScene::IngameSceneImpl::StepPauseMenu(Graphics::RenderFrame* /*frame*/)
{
    if (IngameMenu::GetPauseLevel() != IngameMenu::kMenuPauseLevel || !m_pauseManager.Update())
        return {};
    IngameMenu::LowerMenuPause();
    const int32_t choice = m_pauseMenu.GetResult();
    m_pauseManager.UnregisterAll();
    StopSceneMusic();
    switch (choice) {
    case StatePauseMenu::kResultResume:
        IngameMenu::ShowIngameTextWindow();
        ResumeMenuEffects();
        ResumeRememberedMusic();
        Layout::ResumeCommonWindow();
        ResumeNotice();
        IngameMenu::ReturnToPlay(*this, false);
        return {};
    case StatePauseMenu::kResultSkip:
        ResumeMenuEffects();
        // A notice left faded out would hold back every later one.
        ResumeNotice();
        IngameMenu::ReturnToPlay(*this, false);
        return {};
    case StatePauseMenu::kResultRetry:
        if (IngameMenu::CanRestartRun()) {
            IngameMenu::ResetIngameWindows(false);
            m_step = &IngameSceneImpl::StepRestart;
            m_submit = nullptr;
            return {};
        }
        return IngameMenu::LeaveToOutgame(SceneFlow::kDestinationMissionSelect);
    case StatePauseMenu::kResultMissionSelect:
        return IngameMenu::LeaveToOutgame(SceneFlow::kDestinationMissionSelect);
    case StatePauseMenu::kResultTitle:
        return IngameMenu::LeaveToOutgame(SceneFlow::kDestinationTitleMenu);
    default:
        ResumeNotice();
        IngameMenu::ReturnToPlay(*this, false);
        return {};
    }
}

}  // namespace Game
