// The skip menus of movies and cutscenes: the pause menu's state in its
// skip mode on manager A, and the choices that leave the scene or restart
// the run. The movie and cutscene steps handle the skip itself and the
// return to their step.
#include "app/ingame/ingame_menu_flow.h"
#include "app/ingame/ingame_menu_sounds.h"
#include "app/ingame/ingame_scene_impl.h"
#include "app/scene/scene_flow.h"
#include "menu/menu_ids.h"

namespace Game {

void IngameScene::IngameSceneImpl::OpenSkipMenu(Step next)
{
    IngameMenu::RaiseMenuPause();
    m_pauseMenu.SetEventPause(true);
    IngameMenu::RegisterPauseStates(*this);
    m_pauseManager.Start(Menu::kStatePauseMenu);
    PlaySceneMusic(kMenuMusicId);
    m_step = next;
}

bool IngameScene::IngameSceneImpl::TakeSkipMenuChoice(int32_t* choice)
{
    if (IngameMenu::GetPauseLevel() != IngameMenu::kMenuPauseLevel || !m_pauseManager.Update())
        return false;
    IngameMenu::LowerMenuPause();
    *choice = m_pauseMenu.GetResult();
    m_pauseManager.UnregisterAll();
    return true;
}

bool IngameScene::IngameSceneImpl::LeaveBySkipMenuChoice(int32_t choice, TransitionHolder* transition)
{
    switch (choice) {
    case Menu::StatePauseMenu::kResultRetry:
        if (IngameMenu::CanRestartRun()) {
            IngameMenu::ResetIngameWindows(false);
            m_step = &IngameSceneImpl::StepRestart;
            m_submit = nullptr;
            return true;
        }
        *transition = IngameMenu::LeaveToOutgame(SceneFlow::kDestinationMissionSelect);
        return true;
    case Menu::StatePauseMenu::kResultMissionSelect:
        *transition = IngameMenu::LeaveToOutgame(SceneFlow::kDestinationMissionSelect);
        return true;
    case Menu::StatePauseMenu::kResultTitle:
        *transition = IngameMenu::LeaveToOutgame(SceneFlow::kDestinationTitleMenu);
        return true;
    default:
        return false;
    }
}

}  // namespace Game
