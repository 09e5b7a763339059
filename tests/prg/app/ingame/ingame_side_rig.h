// The rig of the in-game side-step tests (movies, cutscenes and their skip
// menus) over the menu steps' rig: a fresh cutscene manager too, and the
// player's answers to an open skip menu.
#pragma once
#include <gtest/gtest.h>

#include "app/scene/cutscene/ingame_rtm_manager.h"
#include "prg/app/ingame/ingame_menu_rig.h"

namespace ingametest {

class IngameSideRig : public IngameMenuRig {
protected:
    void SetUp() override
    {
        IngameMenuRig::SetUp();
        ResetCutscenes();
    }
    void TearDown() override
    {
        scene->m_pauseManager.UnregisterAll();
        ResetCutscenes();
        IngameMenuRig::TearDown();
    }

    // Updates while the step is `step` and no transition came (at most
    // `limit`); the last update's transition.
    OwnedTransition RunWhile(Impl::Step step, int32_t limit = 8)
    {
        for (int32_t i = 0; i < limit; ++i) {
            OwnedTransition transition = Run();
            if (!transition.IsNone() || !StepIs(step))
                return OwnedTransition(transition.Release());
        }
        return OwnedTransition({});
    }
    // Makes the open skip menu end with `choice` (1 skip, 2 retry, 3
    // mission select, 4 title), as the player's answers would.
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
        ASSERT_TRUE(window->IsOpen()) << "the question is asked";
        window->Close(true);
        window->Update();
        window->Update();
        window->firstResult = true;
        window->secondResult = false;
    }
    static int32_t MusicId() { return Music().GetCurrentId(); }
    static int32_t Level() { return Game::PauseManager::GetInstance()->GetPauseLevel(); }
    void SetDrawContext(int32_t kind) { layoutManager->SetDrawContextKind(kind); }

private:
    static void ResetCutscenes()
    {
        System::SingletonPtr<Game::IngameRtmManager>::Holder().Handle(System::SingletonInvalidateEvent{});
    }
};

}  // namespace ingametest
