// The rig of the in-game menu, map, game-over and result step tests: the
// menu states' world (scripted pad 0, the game arenas, recorded menu
// services, an installed common window and fade) with a fresh pause
// manager, scene-flow values and in-game scene state, on which the tests
// call the steps directly. Run() is one update: the pause manager's frame
// step, then the current step.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "app/ingame/ingame_menu_flow.h"
#include "app/ingame/ingame_scene_impl.h"
#include "system/pause_manager.h"
#include "app/scene/cutscene/ingame_prerender_manager.h"
#include "app/scene/scene_flow.h"
#include "effect/effect_manager.h"
#include "game/battle/fragment_manager.h"
#include "system/singleton_ptr.h"
#include "game/story/event_script/script_variables.h"
#include "game/story/story_manager.h"
#include "layout/layout_manager.h"
#include "prg/menu/menu_state_rig.h"
#include "support/loadset/bank_singletons.h"
#include "sound/game_sound_manager.h"

namespace ingametest {

using Impl = Game::IngameScene::IngameSceneImpl;

// A returned transition, freed with the holder's allocator when it goes.
class OwnedTransition {
public:
    explicit OwnedTransition(Game::TransitionHolder holder) : m_holder(holder) {}
    ~OwnedTransition() { Game::DestroyAndFree(m_holder.transition, m_holder.allocator); }
    OwnedTransition(const OwnedTransition&) = delete;
    OwnedTransition& operator=(const OwnedTransition&) = delete;

    // Hands the transition on (this one then holds none).
    Game::TransitionHolder Release()
    {
        const Game::TransitionHolder holder = m_holder;
        m_holder = {};
        return holder;
    }
    bool IsNone() const { return m_holder.transition == nullptr; }
    template <class Scene>
    bool Is() const
    {
        using Next = Game::scene_state_detail::state_next_transition<Scene, System::InPlaceFactoryBase>;
        return dynamic_cast<const Next*>(m_holder.transition) != nullptr;
    }

private:
    Game::TransitionHolder m_holder;
};

class IngameMenuRig : public menutest::MenuStateRig {
protected:
    void SetUp() override
    {
        MenuStateRig::SetUp();
        ResetWorld();
        m_savedStoryStep = Game::Story::EventScript::GetVariable(0);
        layoutManager = Layout::LayoutManager::Create();
        scene = std::make_unique<Impl>();
    }
    void TearDown() override
    {
        scene.reset();
        Layout::LayoutManager::Destroy();
        Game::Story::EventScript::SetVariable(0, m_savedStoryStep);
        ResetWorld();
        TearDownRig();
    }

    // One update: the pause flags of the frame, then the current step.
    OwnedTransition Run()
    {
        Frame();
        Game::PauseManager::GetInstance()->Update();
        return OwnedTransition((scene.get()->*scene->m_step)(nullptr));
    }
    // Sets the step, as the play step does when it hands over, and runs it.
    OwnedTransition RunStep(Impl::Step step)
    {
        scene->m_step = step;
        return Run();
    }
    // The pause raised by the play step before it hands a menu over.
    static void RaiseMenuPause() { Game::IngameMenu::RaiseMenuPause(); }
    static uint8_t IsMenuPaused() { return Game::PauseManager::GetInstance()->IsPaused(0); }
    static uint32_t MenuPauseCount()
    {
        Game::PauseManager* pause = Game::PauseManager::GetInstance();
        const uint32_t count = pause->ChangePauseCount(0, true);
        pause->ChangePauseCount(0, false);
        return count - 1;
    }

    bool StepIs(Impl::Step step) const { return scene->m_step == step; }
    bool SubmitIs(Impl::Submit submit) const { return scene->m_submit == submit; }
    int32_t DrawContextKind() const { return layoutManager->GetDrawContextKind(); }
    static Sound::BgmControl& Music() { return Sound::GameSoundManager::GetBgmControl(); }
    static Game::Story::StoryManager* Story() { return Game::Story::StoryManager::GetInstance(); }

    Layout::LayoutManager* layoutManager = nullptr;
    std::unique_ptr<Impl> scene;

private:
    static void ResetWorld()
    {
        const System::SingletonInvalidateEvent event{};
        System::SingletonPtr<Game::PauseManager>::Holder().Handle(event);
        System::SingletonPtr<Sound::GameSoundManager>::Holder().Handle(event);
        System::SingletonPtr<Game::IngamePrerenderManager>::Holder().Handle(event);
        // The story keeps resources of a begun start point: they go with the engine context.
        System::SingletonPtr<Game::Story::StoryManager>::Holder().Handle(event);
        // The scene's end leaves its run banks releasing; the next test's
        // banks start uninitialised.
        testsupport::DropBankSingletons();
        // The run made the effect manager, whose character handler would
        // otherwise bring effects to every later test's characters, and the
        // fragment manager, whose release handler would read every later
        // test's released characters.
        System::SingletonPtr<Effect::Manager>::Holder().Handle(event);
        System::SingletonPtr<Game::Battle::FragmentManager>::Holder().Handle(event);
        Game::SceneFlow::ResetSceneFlow();
    }

    int32_t m_savedStoryStep = 0;
};

}  // namespace ingametest
