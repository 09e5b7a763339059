// The pre-rendered movie steps over a prerender manager whose movie player
// the test scripts: the movie plays until the manager lets it go, then play
// or the inventory that chose it comes back; a pause press (also one carried
// in from the play step) opens the skip menu, whose choices skip the movie,
// restart, or leave for the out-game load scene.
#include <gtest/gtest.h>

#include "layout/ingame_window/layout_ingame_window.h"
#include "app/scene/outgame_load_scene.h"
#include "prg/app/ingame/ingame_side_rig.h"
#include "sound/voice/voice_control.h"
#include "support/movie/scripted_movie_services.h"

namespace {

using Game::IngamePrerenderManager;
using ingametest::Impl;

constexpr int32_t kMovie = 5;
constexpr int32_t kPauseAction = 44;

class IngameMovieStepsTest : public ingametest::IngameSideRig {
protected:
    void SetUp() override
    {
        IngameSideRig::SetUp();
        movies = IngamePrerenderManager::GetInstance();
        movies->SetServices(&services);
    }
    void TearDown() override
    {
        movies->Stop();
        movies->SetServices(nullptr);
        IngameSideRig::TearDown();
    }
    // A movie that became active in play (draw context 3) or in the
    // inventory (4, with the inventory's pause lowered for it).
    void StartMovie(int32_t drawContext)
    {
        movies->Request(kMovie, false);
        ASSERT_TRUE(movies->IsActive());
        SetDrawContext(drawContext);
        scene->m_step = &Impl::StepPrerenderMovie;
        scene->m_submit = &Impl::SubmitMovieFrame;
    }
    // The skip menu opened from a movie that play started.
    void OpenSkipMenu()
    {
        StartMovie(3);
        scene->m_pauseOnEnter = true;
        Run();
        ASSERT_EQ(scene->m_step, &Impl::StepOpenMovieSkipMenu);
        Run();
        ASSERT_EQ(scene->m_step, &Impl::StepMovieSkipMenu);
    }

    // The movie player stays preparing: the requested movie stays active
    // until the test lets it go.
    testsupport::ScriptedMovieServices services{false, true, true};
    IngamePrerenderManager* movies = nullptr;
};

TEST_F(IngameMovieStepsTest, AMovieFromPlayReturnsToPlayOnceItIsOver)
{
    StartMovie(3);
    Run();
    Run();
    EXPECT_EQ(scene->m_step, &Impl::StepPrerenderMovie) << "the movie is still active";
    movies->Stop();
    Run();
    EXPECT_EQ(scene->m_step, &Impl::StepPlay);
    EXPECT_EQ(scene->m_submit, &Impl::SubmitPlayFrame);
    EXPECT_EQ(DrawContextKind(), 0);
    Run();
    EXPECT_EQ(Level(), 0) << "no pause is raised";
}

TEST_F(IngameMovieStepsTest, AMovieChosenInTheInventoryReturnsToTheInventoryWithPauseAndMusic815)
{
    StartMovie(4);
    Sound::GameSoundManager::GetVoiceControl().SetForcePause(true);
    Run();
    EXPECT_EQ(scene->m_step, &Impl::StepPrerenderMovie);
    EXPECT_EQ(Level(), 0);
    movies->Stop();
    Run();
    EXPECT_EQ(scene->m_step, &Impl::StepInventory);
    EXPECT_EQ(scene->m_submit, &Impl::SubmitPlayFrame);
    EXPECT_EQ(DrawContextKind(), 1);
    EXPECT_EQ(MusicId(), 815);
    EXPECT_FALSE(Sound::GameSoundManager::GetVoiceControl().IsForcePaused()) << "the game's voices are no longer held";
    Game::PauseManager::GetInstance()->Update();
    EXPECT_EQ(Level(), 2) << "the inventory's pause is raised again";
    Game::PauseManager::GetInstance()->ChangePauseCount(0, false);
}

TEST_F(IngameMovieStepsTest, APauseCarriedInFromPlayOpensTheSkipMenuOnTheNextUpdate)
{
    StartMovie(3);
    scene->m_pauseOnEnter = true;
    Run();
    EXPECT_EQ(scene->m_step, &Impl::StepOpenMovieSkipMenu);
    EXPECT_FALSE(scene->m_pauseOnEnter) << "the carried press is used once";
    EXPECT_TRUE(movies->IsActive());
    Run();
    EXPECT_EQ(scene->m_step, &Impl::StepMovieSkipMenu);
    EXPECT_EQ(scene->m_pauseManager.GetCurrentId(), Menu::kStatePauseMenu);
    EXPECT_EQ(scene->m_pauseMenu.GetMenu().GetMode(), Menu::MenuPauseMenu::kModeEvent) << "the skip menu";
    EXPECT_EQ(MusicId(), 815);
    Run();
    EXPECT_EQ(Level(), 2);
    EXPECT_EQ(scene->m_step, &Impl::StepMovieSkipMenu) << "the menu stays open";
}

TEST_F(IngameMovieStepsTest, APausePressedWhileTheMovieRunsOpensTheSkipMenu)
{
    StartMovie(3);
    HoldActions({kPauseAction});
    Game::PauseManager::GetInstance()->Update();
    (scene.get()->*scene->m_step)(nullptr);
    HoldActions({});
    EXPECT_EQ(scene->m_step, &Impl::StepOpenMovieSkipMenu);
}

TEST_F(IngameMovieStepsTest, SkippingTheMovieStopsTheMusicAndGoesBackToTheMovie)
{
    OpenSkipMenu();
    Choose(Menu::StatePauseMenu::kResultSkip);
    EXPECT_TRUE(RunWhile(&Impl::StepMovieSkipMenu).IsNone());
    EXPECT_EQ(scene->m_step, &Impl::StepPrerenderMovie);
    EXPECT_EQ(scene->m_submit, &Impl::SubmitMovieFrame);
    EXPECT_TRUE(movies->WasSkipped());
    EXPECT_EQ(MusicId(), -1);
    EXPECT_EQ(scene->m_pauseManager.GetCurrentState(), nullptr) << "the states are detached";
    Game::PauseManager::GetInstance()->Update();
    EXPECT_EQ(Level(), 0) << "the skip menu's pause is lowered";
}

TEST_F(IngameMovieStepsTest, SkipMenuChoicesLeaveOrRestart)
{
    struct Case {
        const char* name;
        int32_t choice;
        int32_t checkPoint;
        bool leaves;
        int32_t destination;
        Impl::Step step;
    };
    const Case cases[] = {
        {"retry with a check point", 2, 7, false, 0, &Impl::StepRestart},
        {"retry without a check point", 2, -1, true, 1, &Impl::StepMovieSkipMenu},
        {"mission select", 3, 7, true, 1, &Impl::StepMovieSkipMenu},
        {"title", 4, 7, true, 0, &Impl::StepMovieSkipMenu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        movies->Stop();
        Game::SceneFlow::SetOutgameDestination(5);
        Game::Story::EventScript::SetVariable(0, c.checkPoint);
        OpenSkipMenu();
        Choose(c.choice);
        const ingametest::OwnedTransition transition = RunWhile(&Impl::StepMovieSkipMenu);
        EXPECT_EQ(transition.Is<Game::OutgameLoadScene>(), c.leaves);
        EXPECT_EQ(transition.IsNone(), !c.leaves);
        EXPECT_EQ(scene->m_step, c.step);
        if (c.step == &Impl::StepRestart) {
            EXPECT_EQ(scene->m_submit, nullptr);
            EXPECT_EQ(Game::SceneFlow::GetOutgameDestination(), 5) << "no destination is set";
        } else {
            EXPECT_EQ(Game::SceneFlow::GetOutgameDestination(), c.destination);
        }
        Game::PauseManager::GetInstance()->Update();
        EXPECT_EQ(Level(), 0);
    }
}

}  // namespace
