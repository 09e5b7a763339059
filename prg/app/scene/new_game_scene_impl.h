// Game::NewGameScene::NewGameSceneImpl: the new-game scene's state: the
// menu machine with the new-game state (id 19), the step (null ends the
// scene) and the count of updates since the new-game text went.
//
// Private to the new-game scene's files and their tests. Thread rules:
// update thread only.
#pragma once
#include <cstdint>

#include "app/scene/new_game_scene.h"
#include "menu/menu_state_manager.h"
#include "menu/option/state_new_game.h"

namespace Game {

class NewGameScene::NewGameSceneImpl {
public:
    using Step = TransitionHolder (NewGameSceneImpl::*)();

    // Updates after the new-game text has gone before the run begins.
    static constexpr int32_t kTextGoneUpdates = 30;

    NewGameSceneImpl() = default;
    ~NewGameSceneImpl();
    NewGameSceneImpl(const NewGameSceneImpl&) = delete;
    NewGameSceneImpl& operator=(const NewGameSceneImpl&) = delete;

    TransitionHolder StepBeginNewGame();
    TransitionHolder StepWaitNewGameLayouts();
    TransitionHolder StepNewGameMenu();
    TransitionHolder StepRequestNewGameText();
    TransitionHolder StepShowNewGameText();
    TransitionHolder StepWaitLayout();

    Step step = &NewGameSceneImpl::StepBeginNewGame;
    Menu::MenuStateManager menu;
    Menu::StateNewGame newGame;
    int32_t waitCount = 0;
};

}  // namespace Game
