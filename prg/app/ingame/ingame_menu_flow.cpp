#include "app/ingame/ingame_menu_flow.h"

#include "app/ingame/ingame_scene_impl.h"
#include "system/pause_manager.h"
#include "app/scene/outgame_load_scene.h"
#include "app/scene/scene_flow.h"
#include "character/character_manager.h"
#include "game/player/player_object.h"
#include "game/route_search/route_node.h"
#include "game/story/event_script/script_variables.h"
#include "layout/ingame_window/layout_ingame_window.h"
#include "layout/layout_manager.h"
#include "system/memory/arenas.h"
#include "system/stage_area_manager.h"

namespace Game::IngameMenu {
namespace {

// The event-script variable that holds the story step (-1: none).
constexpr int32_t kStoryStepVariable = 0;
constexpr int32_t kNoStoryStep = -1;

}  // namespace

int32_t GetPauseLevel() { return PauseManager::GetInstance()->GetPauseLevel(); }

void UpdateAreaLoadingPause() { StageAreaManager::GetInstance()->UpdateLoadingPause(); }

void RaiseMenuPause() { PauseManager::GetInstance()->ChangePauseCount(kMenuPauseKind, true); }

void LowerMenuPause() { PauseManager::GetInstance()->ChangePauseCount(kMenuPauseKind, false); }

bool CanRestartRun()
{
    return Story::EventScript::GetVariable(kStoryStepVariable) != kNoStoryStep;
}

TransitionHolder LeaveToOutgame(int32_t destination)
{
    SceneFlow::SetOutgameDestination(destination);
    return OutgameLoadScene::MakeTransition(System::get_game_allocator());
}

bool IsLayoutReady(int32_t kind)
{
    const Layout::LayoutManager* layouts = Layout::LayoutManager::GetInstance();
    return layouts == nullptr || layouts->IsLayoutLoaded(kind);
}

void UpdatePlayerMode(int32_t argument)
{
    if (Player::PlayerObject* player = Player::GetPlayerObject())
        player->SetHudVisible(argument != 0);
}

void SetDrawContextKind(int32_t kind)
{
    if (Layout::LayoutManager* layouts = Layout::LayoutManager::GetInstance())
        layouts->SetDrawContextKind(kind);
}

void ShowIngameTextWindow()
{
    if (Layout::LayoutIngameWindow* window = Layout::GetIngameTextWindow())
        window->visibleFlag = true;
}

void ResetIngameWindows(bool toPlay)
{
    if (Layout::LayoutManager* layouts = Layout::LayoutManager::GetInstance())
        layouts->ResetHudLayouts(toPlay);
}

int32_t GetPlayerAreaId()
{
    const Character::CharacterObject* player = Player::GetPlayerCharacter();
    if (player == nullptr || player->currentRoom == nullptr)
        return kDefaultMapArea;
    return player->currentRoom->room;
}

void RegisterPauseStates(IngameScene::IngameSceneImpl& scene)
{
    Menu::MenuStateManager& manager = scene.m_pauseManager;
    manager.Clear();
    manager.RegisterState(&scene.m_pauseMenu);
    manager.RegisterState(&scene.m_optionTop);
    manager.RegisterState(&scene.m_optionBasic);
    manager.RegisterState(&scene.m_optionCamera);
    manager.RegisterState(&scene.m_optionDisplaySound);
    manager.RegisterState(&scene.m_optionManual);
    manager.RegisterState(&scene.m_optionGraphic);
    manager.RegisterState(&scene.m_optionKeyConfig);
}

void ReturnToPlay(IngameScene::IngameSceneImpl& scene, bool resetDrawContext)
{
    scene.m_step = &IngameScene::IngameSceneImpl::StepPlay;
    scene.m_submit = &IngameScene::IngameSceneImpl::SubmitPlayFrame;
    if (resetDrawContext)
        SetDrawContextKind(kDrawContextPlay);
}

}  // namespace Game::IngameMenu
