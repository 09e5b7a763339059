// The skip menus of movies and cutscenes: the pause menu's state in its
// skip mode on manager A, and the choices that leave the scene or restart
// the run. The movie and cutscene steps handle the skip itself and the
// return to their step.
#include "app/ingame/ingame_scene_impl.h"
#include "app/ingame/ingame_side_services.h"
#include "app/scene/outgame_load_scene.h"
#include "app/scene/scene_flow.h"
#include "game/story/event_script/script_variables.h"
#include "menu/menu_ids.h"
#include "system/memory/arenas.h"

namespace Game {
namespace {

// Music of the skip menus (and of the inventory).
constexpr int32_t kSkipMenuMusic = 815;
// The level at which the menus run: pause kind 0 raised.
constexpr int32_t kSkipMenuPauseLevel = 2;
// The pause state's choices that leave the movie or cutscene.
constexpr int32_t kSkipChoiceRetry = Menu::StatePauseMenu::kResultRetry;
constexpr int32_t kSkipChoiceMissionSelect = Menu::StatePauseMenu::kResultMissionSelect;
constexpr int32_t kSkipChoiceTitle = Menu::StatePauseMenu::kResultTitle;
// Event-script variable 0 holds the check point; -1 means there is none.
constexpr int32_t kCheckPointVariable = 0;
constexpr int32_t kNoCheckPoint = -1;

}  // namespace

void IngameScene::IngameSceneImpl::ReturnToPlayFromSideStep()
{
    m_step = &IngameSceneImpl::StepPlay;
    m_submit = &IngameSceneImpl::SubmitPlayFrame;
}

void IngameScene::IngameSceneImpl::OpenSkipMenu(Step next)
{
    IngameSide::ChangeMenuPause(true);
    m_pauseMenu.SetEventPause(true);
    m_pauseManager.Clear();
    Menu::MenuStateBase* states[] = {&m_pauseMenu,         &m_optionTop,    &m_optionBasic,
                                     &m_optionCamera,      &m_optionDisplaySound, &m_optionManual,
                                     &m_optionGraphic,     &m_optionKeyConfig};
    for (Menu::MenuStateBase* state : states)
        m_pauseManager.RegisterState(state);
    m_pauseManager.Start(Menu::kStatePauseMenu);
    IngameSide::PlayMusic(kSkipMenuMusic);
    m_step = next;
}

bool IngameScene::IngameSceneImpl::TakeSkipMenuChoice(int32_t* choice)
{
    if (IngameSide::GetPauseLevel() != kSkipMenuPauseLevel || !m_pauseManager.Update())
        return false;
    IngameSide::ChangeMenuPause(false);
    *choice = m_pauseMenu.GetResult();
    m_pauseManager.UnregisterAll();
    return true;
}

bool IngameScene::IngameSceneImpl::LeaveBySkipMenuChoice(int32_t choice, TransitionHolder* transition)
{
    int32_t destination = SceneFlow::kDestinationTitleMenu;
    switch (choice) {
    case kSkipChoiceRetry:
        if (Story::EventScript::GetVariable(kCheckPointVariable) != kNoCheckPoint) {
            IngameSide::CloseIngameWindows();
            m_step = &IngameSceneImpl::StepRestart;
            m_submit = nullptr;
            return true;
        }
        destination = SceneFlow::kDestinationMissionSelect;
        break;
    case kSkipChoiceMissionSelect:
        destination = SceneFlow::kDestinationMissionSelect;
        break;
    case kSkipChoiceTitle:
        break;
    default:
        return false;
    }
    SceneFlow::SetOutgameDestination(destination);
    *transition = OutgameLoadScene::MakeTransition(System::get_game_allocator());
    return true;
}

}  // namespace Game
