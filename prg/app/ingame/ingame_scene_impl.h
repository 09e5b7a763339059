// Game::IngameScene::IngameSceneImpl: the in-game scene's state. One step
// machine: `step` is the current step (one call per update step), `submit`
// the hook that fills the frame record after it. The steps live in files by
// family: run set-up and restart (ingame_run*.cpp), the play step
// (ingame_play*.cpp), the menus (ingame_pause_steps.cpp,
// ingame_inventory_steps.cpp, ingame_game_over_steps.cpp,
// ingame_result_steps.cpp, ingame_skip_menu.cpp), the side steps
// (ingame_photo_steps.cpp, ingame_movie_steps.cpp, ingame_cutscene_steps.cpp)
// and the submission hooks (ingame_submit*.cpp).
//
// Private to the in-game scene's files. Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "app/ingame/ingame_scene.h"
#include "character/character_events.h"
#include "system/typed_event_handler.h"
#include "game/photo_mode/photo_mode_controller.h"
#include "game/scene_utility/resource_deliver.h"
#include "menu/album/state_photo_list.h"
#include "menu/inventory/state_camera_list.h"
#include "menu/inventory/state_ghost_list.h"
#include "menu/inventory/state_inventory_top.h"
#include "menu/inventory/state_item_list.h"
#include "menu/inventory_map/state_inventory_map_all.h"
#include "menu/inventory_map/state_inventory_map_detail.h"
#include "menu/menu_state_manager.h"
#include "menu/option/state_option_basic.h"
#include "menu/option/state_option_camera.h"
#include "menu/option/state_option_display_sound.h"
#include "menu/option/state_option_graphic.h"
#include "menu/option/state_option_key_config.h"
#include "menu/option/state_option_top.h"
#include "menu/state_gameover_menu.h"
#include "menu/state_pause_menu.h"

namespace qmgl {
class CCollisionWorld;
}

namespace Game::Story {
class StoryManager;
}

namespace Game {

class IngameScene::IngameSceneImpl final
    : public SceneState,
      public SceneUtility::ResourceDeliver,
      public stxx::typed_event_handler<Character::CharacterCreatedEvent>,
      public stxx::typed_event_handler<Character::CharacterReleaseEvent> {
public:
    using Step = TransitionHolder (IngameSceneImpl::*)(Graphics::RenderFrame* frame);
    using Submit = void (IngameSceneImpl::*)(Graphics::RenderFrame* frame);

    IngameSceneImpl();
    ~IngameSceneImpl() override;
    IngameSceneImpl(const IngameSceneImpl&) = delete;
    IngameSceneImpl& operator=(const IngameSceneImpl&) = delete;

    // One step, then the submission hook that was current before it. The
    // story's load waiter is updated once in every update, whatever the
    // step: the play step's manager pass has a place for it; after any other
    // step it runs here. A wait begun in the update that hands over to
    // another step would otherwise hold the game paused for good.
    TransitionHolder Update(Graphics::RenderFrame* frame) override;

    // The deliverer's queries: the in-game scene delivers nothing.
    void* Query1(uint32_t id) override;
    void* Query2(uint32_t id) override;
    void* Query3(uint32_t id) override;
    void* Query4(uint32_t id) override;
    void* Query5(uint32_t id) override;

    // A new character's body joins the run's world; a released one leaves it.
    void Handle(const Character::CharacterCreatedEvent& event) override;
    void Handle(const Character::CharacterReleaseEvent& event) override;

    Step GetStep() const { return m_step; }
    Submit GetSubmit() const { return m_submit; }

    // Run begin and end, also used by the restart.
    void BeginRun();
    void EndRun();

    // Run set-up.
    TransitionHolder StepWaitBanks(Graphics::RenderFrame* frame);
    TransitionHolder StepBeginMissionIntro(Graphics::RenderFrame* frame);
    TransitionHolder StepWaitMissionIntro(Graphics::RenderFrame* frame);
    TransitionHolder StepStartRun(Graphics::RenderFrame* frame);
    TransitionHolder StepLoadRun(Graphics::RenderFrame* frame);
    TransitionHolder StepFinishLoad(Graphics::RenderFrame* frame);
    TransitionHolder StepCloseMissionIntro(Graphics::RenderFrame* frame);
    TransitionHolder StepLoadGuideMap(Graphics::RenderFrame* frame);
    TransitionHolder StepWaitGuideMap(Graphics::RenderFrame* frame);
    TransitionHolder StepFadeIn(Graphics::RenderFrame* frame);
    TransitionHolder StepRestart(Graphics::RenderFrame* frame);
    TransitionHolder StepRestartLoad(Graphics::RenderFrame* frame);

    // The play step and what it decides with.
    TransitionHolder StepPlay(Graphics::RenderFrame* frame);
    // 0 silently refused, 1 or 2 refused with a message, 3 allowed.
    // `decidedBy`, when given, names the check that answered (null when
    // none refused).
    int32_t CheckPhotoModeAvailable(const char** decidedBy = nullptr);
    // Whether it closed a refusal message.
    bool CloseRefusalMessage();
    void SetTextWindowsVisible(bool visible);
    void EnterPhotoMode();

    // Pause menu.
    TransitionHolder StepOpenPauseMenu(Graphics::RenderFrame* frame);
    TransitionHolder StepPauseMenu(Graphics::RenderFrame* frame);
    // Inventory and maps.
    TransitionHolder StepOpenInventory(Graphics::RenderFrame* frame);
    TransitionHolder StepInventory(Graphics::RenderFrame* frame);
    TransitionHolder StepOpenMap(Graphics::RenderFrame* frame);
    TransitionHolder StepMap(Graphics::RenderFrame* frame);
    TransitionHolder StepOpenStoryMap(Graphics::RenderFrame* frame);
    TransitionHolder StepStoryMap(Graphics::RenderFrame* frame);
    TransitionHolder StepOpenStoryMapAll(Graphics::RenderFrame* frame);
    TransitionHolder StepStoryMapAll(Graphics::RenderFrame* frame);
    // Game over and revive.
    TransitionHolder StepBeginGameOver(Graphics::RenderFrame* frame);
    TransitionHolder StepWaitGameOverLayout(Graphics::RenderFrame* frame);
    TransitionHolder StepOpenGameOverMenu(Graphics::RenderFrame* frame);
    TransitionHolder StepGameOverMenu(Graphics::RenderFrame* frame);
    TransitionHolder StepRevive(Graphics::RenderFrame* frame);
    // Mission result.
    TransitionHolder StepBeginResult(Graphics::RenderFrame* frame);
    TransitionHolder StepWaitResultLayout(Graphics::RenderFrame* frame);
    TransitionHolder StepShowResult(Graphics::RenderFrame* frame);
    TransitionHolder StepCheckResult(Graphics::RenderFrame* frame);
    // Photo phase and photo mode.
    TransitionHolder StepBeginPhotoPhase(Graphics::RenderFrame* frame);
    TransitionHolder StepPhotoPhase(Graphics::RenderFrame* frame);
    TransitionHolder StepEnterPhotoMode(Graphics::RenderFrame* frame);
    TransitionHolder StepPhotoMode(Graphics::RenderFrame* frame);
    TransitionHolder StepLeavePhotoMode(Graphics::RenderFrame* frame);
    // Pre-rendered movies and real-time cutscenes with their skip menus.
    TransitionHolder StepPrerenderMovie(Graphics::RenderFrame* frame);
    TransitionHolder StepOpenMovieSkipMenu(Graphics::RenderFrame* frame);
    TransitionHolder StepMovieSkipMenu(Graphics::RenderFrame* frame);
    TransitionHolder StepCutscene(Graphics::RenderFrame* frame);
    TransitionHolder StepOpenCutsceneSkipMenu(Graphics::RenderFrame* frame);
    TransitionHolder StepCutsceneSkipMenu(Graphics::RenderFrame* frame);

    // Frame submission hooks.
    void SubmitPlayFrame(Graphics::RenderFrame* frame);
    void SubmitPhotoPhaseFrame(Graphics::RenderFrame* frame);
    void SubmitPhotoModeFrame(Graphics::RenderFrame* frame);
    void SubmitMovieFrame(Graphics::RenderFrame* frame);
    void SubmitCutsceneFrame(Graphics::RenderFrame* frame);

    // Side steps (movies, cutscenes): the skip menus they share.
    // Pause raised, the pause state in its skip mode started on manager A
    // with the option states, music 815; `next` becomes the step.
    void OpenSkipMenu(Step next);
    // Once the level is 2 and manager A's stack is empty: pause lowered,
    // the states detached and the pause state's choice in `choice`; false
    // while the menu is open.
    bool TakeSkipMenuChoice(int32_t* choice);
    // A skip menu's choices 2 (retry), 3 and 4; false for any other choice.
    bool LeaveBySkipMenuChoice(int32_t choice, TransitionHolder* transition);

    // The members below are the scene's state, shared by the step files.
    Step m_step = nullptr;
    Submit m_submit = nullptr;
    // The run's collision world (one reference held), made by BeginRun.
    qmgl::CCollisionWorld* m_world = nullptr;
    Story::StoryManager* m_story = nullptr;
    // Until StepFadeIn has run once in the scene's life.
    bool m_firstFadeIn = true;
    // Set by StepRestart, cleared by StepPlay.
    bool m_restarting = false;
    // A pause request seen in the update that entered a movie or cutscene.
    bool m_pauseOnEnter = false;
    // The play step's manager pass has updated the story's load waiter in
    // this update (see Update).
    bool m_loadWaiterUpdated = false;
    // The story's game mode: 0 mission select, 1 new game, 2 continue.
    int32_t m_gameMode = 0;
    // The result picture layout kind of the mission result, set by StepBeginResult.
    int32_t m_resultPicture = 0;

    // Pause menu group (manager A), constructed in this order.
    Menu::MenuStateManager m_pauseManager;
    Menu::StatePauseMenu m_pauseMenu;
    Menu::StateOptionTop m_optionTop;
    Menu::StateOptionBasic m_optionBasic;
    Menu::StateOptionCamera m_optionCamera;
    Menu::StateOptionDisplaySound m_optionDisplaySound;
    Menu::StateOptionManual m_optionManual;
    Menu::StateOptionGraphic m_optionGraphic;
    Menu::StateOptionKeyConfig m_optionKeyConfig;

    // Inventory group (manager B), constructed in this order. The first map
    // detail serves the play step's map request, the second the map-all views.
    Menu::MenuStateManager m_inventoryManager;
    Menu::StateInventoryTop m_inventoryTop;
    Menu::StateInventoryMapAll m_mapAll;
    Menu::StateInventoryMapDetail m_mapDetail;
    Menu::StateInventoryMapDetail m_mapDetailAll;
    Menu::StateItemList m_itemList;
    Menu::StateCameraList m_cameraList;
    Menu::StatePhotoList m_photoList;
    Menu::StateGhostList m_ghostList;
    Menu::StateGameoverMenu m_gameoverMenu;

    PhotoMode::PhotoModeController m_photoMode;
    // The photo-mode refusal message is on screen, and for how long (s).
    bool m_refusalShown = false;
    float m_refusalTimer = 0.0f;
};

}  // namespace Game
