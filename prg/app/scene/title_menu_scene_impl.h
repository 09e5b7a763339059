// Game::TitleMenuScene::TitleMenuSceneImpl: the title menu's state. One
// step machine: `step` runs once per update (null ends the scene). The menu
// machine holds the title state (id 0) and the option pages it pushes.
//
// Private to the title menu's files and their tests. Thread rules: update
// thread only.
#pragma once
#include <cstdint>

#include "app/scene/title_menu_scene.h"
#include "menu/menu_state_manager.h"
#include "menu/option/state_option_basic.h"
#include "menu/option/state_option_camera.h"
#include "menu/option/state_option_display_sound.h"
#include "menu/option/state_option_graphic.h"
#include "menu/option/state_option_key_config.h"
#include "menu/option/state_option_top.h"
#include "menu/state_title_menu.h"

namespace Game {

class TitleMenuScene::TitleMenuSceneImpl {
public:
    using Step = TransitionHolder (TitleMenuSceneImpl::*)(Graphics::RenderFrame* frame);

    // Idle seconds in the title prompt before the logo loop (strictly more).
    static constexpr float kIdleTimeout = 55.0f;
    // Title results the scene acts on (the title state's choice).
    static constexpr int32_t kChoiceOptions = 0;
    static constexpr int32_t kChoiceNewGame = 1;
    static constexpr int32_t kChoiceContinue = 2;
    static constexpr int32_t kChoiceMissionSelect = 3;
    static constexpr int32_t kChoiceStartGame = 4;
    static constexpr int32_t kChoiceStartGameAlso = 5;
    static constexpr int32_t kChoiceArtBook = 6;

    TitleMenuSceneImpl();
    ~TitleMenuSceneImpl();
    TitleMenuSceneImpl(const TitleMenuSceneImpl&) = delete;
    TitleMenuSceneImpl& operator=(const TitleMenuSceneImpl&) = delete;

    TransitionHolder StepRequestTitleMovie(Graphics::RenderFrame* frame);
    TransitionHolder StepEnterMenu(Graphics::RenderFrame* frame);
    TransitionHolder StepMenu(Graphics::RenderFrame* frame);
    TransitionHolder StepShowMessages(Graphics::RenderFrame* frame);
    // What the title's choice leads to, once its machine is done and the
    // states are detached; an empty holder stays in the scene.
    TransitionHolder ApplyChoice(int32_t choice);

    // The clock in force (wall-clock seconds).
    static float Now();

    Step step = &TitleMenuSceneImpl::StepRequestTitleMovie;
    Menu::MenuStateManager menu;
    Menu::StateTitleMenu title;
    Menu::StateOptionTop optionTop;
    Menu::StateOptionBasic optionBasic;
    Menu::StateOptionCamera optionCamera;
    Menu::StateOptionDisplaySound optionDisplaySound;
    Menu::StateOptionManual optionManual;
    Menu::StateOptionGraphic optionGraphic;
    Menu::StateOptionKeyConfig optionKeyConfig;
    int32_t messageCount = 0;
    int32_t messagesShown = 0;
    float idleStart = 0.0f;
    float idleTime = 0.0f;

private:
    // Empties the machine, registers the title and option states in order
    // and starts the title.
    void StartMachine();
};

}  // namespace Game
