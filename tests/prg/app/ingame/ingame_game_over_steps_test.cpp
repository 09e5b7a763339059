// Game over and the revive wait: nothing moves while the game is paused,
// the sequence runs through without its layouts, each game-over choice
// restarts or leaves with its destination, and the revive wait hands back
// to play with the menus' pause lowered and the submission kept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "prg/app/ingame/ingame_menu_rig.h"
#include "app/scene/outgame_load_scene.h"
#include "layout/result/layout_gameover.h"
#include "menu/state_gameover_menu.h"
#include "app/scene/scene_flow.h"
#include "support/log_capture.h"

namespace {

using ingametest::Impl;
using ingametest::OwnedTransition;

constexpr int32_t kGameOverMusic = 813;

class IngameGameOverStepsTest : public ingametest::IngameMenuRig {};

TEST_F(IngameGameOverStepsTest, NothingHappensWhileTheGameIsPaused)
{
    const Impl::Step steps[] = {&Impl::StepBeginGameOver, &Impl::StepWaitGameOverLayout,
                                &Impl::StepOpenGameOverMenu, &Impl::StepGameOverMenu};
    for (Impl::Step step : steps) {
        scene = std::make_unique<Impl>();
        scene->m_submit = &Impl::SubmitPlayFrame;
        Game::PauseManager::GetInstance()->ChangePauseCount(1, true);
        layoutManager->SetDrawContextKind(0);
        Music().Stop(0.0f);
        const int32_t loads = layoutManager->GetLoadListSize();
        OwnedTransition result = RunStep(step);
        EXPECT_TRUE(result.IsNone());
        EXPECT_TRUE(StepIs(step)) << "the step stays";
        EXPECT_TRUE(SubmitIs(&Impl::SubmitPlayFrame));
        EXPECT_EQ(DrawContextKind(), 0);
        EXPECT_EQ(Music().GetCurrentId(), -1);
        EXPECT_EQ(layoutManager->GetLoadListSize(), loads);
        EXPECT_FALSE(scene->m_inventoryManager.IsRegistered(Menu::kStateGameoverMenu));
        Game::PauseManager::GetInstance()->ChangePauseCount(1, false);
    }
}

TEST_F(IngameGameOverStepsTest, TheSequenceWaitsForTheGameOverLayoutItAskedFor)
{
    scene->m_submit = &Impl::SubmitPlayFrame;
    Game::SceneFlow::SetCurrentStartPoint(9);
    testsupport::LogCapture log;
    OwnedTransition begun = RunStep(&Impl::StepBeginGameOver);
    EXPECT_EQ(log.LinesStartingWith("mission: "),
              std::vector<std::string>{"mission: start point 9 is lost (game over)"});
    EXPECT_TRUE(StepIs(&Impl::StepWaitGameOverLayout));
    EXPECT_EQ(DrawContextKind(), 5);
    EXPECT_EQ(Music().GetCurrentId(), kGameOverMusic);
    ASSERT_EQ(layoutManager->GetLoadListSize(), 1);
    EXPECT_EQ(layoutManager->GetLoadListKind(0), Layout::LayoutGameover::kKind);

    // Kind 30 is asked for but not loaded yet: the wait holds.
    OwnedTransition waiting = Run();
    EXPECT_TRUE(StepIs(&Impl::StepWaitGameOverLayout));
    EXPECT_TRUE(SubmitIs(&Impl::SubmitPlayFrame));
}

TEST_F(IngameGameOverStepsTest, EachChoiceRestartsOrLeaves)
{
    enum Outcome { kRestart, kOutgame };
    struct Case {
        const char* name;
        void (Menu::StateGameoverMenu::*choose)();
        int32_t storyStep;
        Outcome outcome;
        int32_t destination;
    };
    const Case cases[] = {
        {"retry with a story step", &Menu::StateGameoverMenu::OnRetry, 5, kRestart, 0},
        {"retry without a story step", &Menu::StateGameoverMenu::OnRetry, -1, kOutgame, 1},
        {"mission select", &Menu::StateGameoverMenu::OnMissionSelect, 5, kOutgame, 1},
        {"title", &Menu::StateGameoverMenu::OnReturnToTitle, 5, kOutgame, 0},
    };
    for (const Case& c : cases) {
        scene = std::make_unique<Impl>();
        scene->m_submit = &Impl::SubmitPlayFrame;
        Game::SceneFlow::SetOutgameDestination(7);
        Game::Story::EventScript::SetVariable(0, c.storyStep);
        // The game-over menu without the layout manager's waits.
        OwnedTransition opened = RunStep(&Impl::StepOpenGameOverMenu);
        ASSERT_TRUE(StepIs(&Impl::StepGameOverMenu)) << c.name;
        EXPECT_TRUE(SubmitIs(nullptr)) << c.name;
        EXPECT_EQ(scene->m_inventoryManager.GetCurrentId(), Menu::kStateGameoverMenu) << c.name;
        OwnedTransition running = Run();
        EXPECT_TRUE(StepIs(&Impl::StepGameOverMenu)) << c.name << ": the menu runs";
        (scene->m_gameoverMenu.*c.choose)();
        Music().Play(kGameOverMusic, Sound::BgmPlayParam());
        OwnedTransition result = Run();

        EXPECT_EQ(Music().GetCurrentId(), -1) << c.name;
        EXPECT_FALSE(scene->m_inventoryManager.IsRegistered(Menu::kStateGameoverMenu)) << c.name;
        EXPECT_TRUE(layoutManager->IsUnloadQueued(Layout::LayoutGameover::kKind)) << c.name;
        if (c.outcome == kRestart) {
            EXPECT_TRUE(result.IsNone()) << c.name;
            EXPECT_TRUE(StepIs(&Impl::StepRestart)) << c.name;
            EXPECT_TRUE(SubmitIs(nullptr)) << c.name << ": submit unchanged";
            EXPECT_EQ(Game::SceneFlow::GetOutgameDestination(), 7) << c.name;
        } else {
            EXPECT_TRUE(result.Is<Game::OutgameLoadScene>()) << c.name;
            EXPECT_EQ(Game::SceneFlow::GetOutgameDestination(), c.destination) << c.name;
        }
    }
}

TEST_F(IngameGameOverStepsTest, TheReviveWaitReturnsToPlayKeepingTheSubmission)
{
    // The play step raised the pause when the revive item was used; with no
    // gauge animating the wait is over at once.
    RaiseMenuPause();
    scene->m_submit = &Impl::SubmitPhotoPhaseFrame;
    OwnedTransition result = RunStep(&Impl::StepRevive);
    EXPECT_TRUE(result.IsNone());
    EXPECT_TRUE(StepIs(&Impl::StepPlay));
    EXPECT_TRUE(SubmitIs(&Impl::SubmitPhotoPhaseFrame));
    EXPECT_EQ(MenuPauseCount(), 0u);
}

}  // namespace
