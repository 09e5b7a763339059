// The rig of the in-game side-step tests: the scripted pad 0 over the game
// input, the game arenas, a layout manager (for the draw context), an
// installed message window that the test answers, and an in-game scene
// state whose steps the test calls one update at a time. Each update first
// runs the pause manager's step, as the application's update does.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/ingame/ingame_scene_impl.h"
#include "app/pause_manager.h"
#include "app/scene/ingame_prerender_manager.h"
#include "app/scene/ingame_rtm_manager.h"
#include "app/scene/scene_flow.h"
#include "app/singleton_ptr.h"
#include "game/story/event_script/script_variables.h"
#include "layout/layout_common_window.h"
#include "layout/layout_manager.h"
#include "sound/game_sound_manager.h"
#include "support/game_input_rig.h"
#include "system/memory/arenas.h"

namespace ingametest {

using Impl = Game::IngameScene::IngameSceneImpl;

class IngameSideRig : public testsupport::GameInputRig {
protected:
    void SetUp() override
    {
        GameInputRig::SetUp();
        ASSERT_TRUE(System::InitializeArenas(env.context));
        env.backend.ConnectGamepad(0);
        Frame();
        Layout::LayoutManager::Create();
        Layout::SetCommonWindow(&window);
        Game::SceneFlow::ResetSceneFlow();
        Game::Story::EventScript::SetVariable(0, -1);
        scene = std::make_unique<Impl>();
    }
    void TearDown() override
    {
        scene->m_pauseManager.UnregisterAll();
        scene.reset();
        Game::Story::EventScript::SetVariable(0, -1);
        Game::SceneFlow::ResetSceneFlow();
        Layout::SetCommonWindow(nullptr);
        Layout::LayoutManager::Destroy();
        Invalidate<Game::IngamePrerenderManager>();
        Invalidate<Game::IngameRtmManager>();
        Invalidate<Game::PauseManager>();
        Invalidate<Sound::GameSoundManager>();
        System::DestroyArenas();
        GameInputRig::TearDown();
    }

    template <class T>
    static void Invalidate()
    {
        System::SingletonPtr<T>::Holder().Handle(System::SingletonInvalidateEvent{});
    }

    // One update: the pause manager's step, then the current step.
    Game::TransitionHolder Update()
    {
        Game::PauseManager::GetInstance()->Update();
        Frame();
        return (scene.get()->*scene->m_step)(nullptr);
    }
    // Updates until the step is no longer `step` (at most `limit`); the
    // transition of the last one.
    Game::TransitionHolder UpdateWhile(Impl::Step step, int32_t limit = 8)
    {
        Game::TransitionHolder last;
        for (int32_t i = 0; i < limit && scene->m_step == step && last.transition == nullptr; ++i)
            last = Update();
        return last;
    }
    static int32_t Level() { return Game::PauseManager::GetInstance()->GetPauseLevel(); }
    static int32_t DrawContext() { return Layout::LayoutManager::GetInstance()->GetDrawContextKind(); }
    static void SetDrawContext(int32_t kind) { Layout::LayoutManager::GetInstance()->SetDrawContextKind(kind); }
    static int32_t Music() { return Sound::GameSoundManager::GetBgmControl().GetCurrentId(); }

    // The name of the scene a transition builds ("" for none); the
    // transition and the scene are freed.
    static std::string SceneOf(Game::TransitionHolder transition)
    {
        if (transition.transition == nullptr)
            return "";
        Game::SceneHolder holder;
        transition.transition->CreateNextScene(&holder);
        Game::DestroyAndFree(transition.transition, transition.allocator);
        const std::string name = holder.scene != nullptr ? holder.scene->GetName() : "<none>";
        holder.Clear();
        return name;
    }

    // Closes the open message window with the answer; false when none was
    // open.
    bool Answer(bool yes)
    {
        if (!window.IsOpen())
            return false;
        window.Close(true);
        window.Update();
        window.Update();
        window.firstResult = yes;
        window.secondResult = !yes;
        return true;
    }
    // Makes the skip menu that is open end with `choice` (1 skip, 2 retry,
    // 3 mission select, 4 title), as the player's answers would.
    void Choose(int32_t choice)
    {
        Menu::StatePauseMenu& menu = scene->m_pauseMenu;
        switch (choice) {
        case Menu::StatePauseMenu::kResultSkip:
            menu.OnSkip();
            return;
        case Menu::StatePauseMenu::kResultRetry:
            menu.OnRetry();
            break;
        case Menu::StatePauseMenu::kResultMissionSelect:
            menu.OnMissionSelect();
            break;
        default:
            menu.OnReturnToTitle();
            break;
        }
        ASSERT_TRUE(Answer(true));
    }

    Layout::LayoutCommonWindow window{nullptr};
    std::unique_ptr<Impl> scene;
};

}  // namespace ingametest
