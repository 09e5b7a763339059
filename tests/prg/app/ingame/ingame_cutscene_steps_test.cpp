// The real-time cutscene steps over the cutscene manager in its playing
// state (no event player): the cutscene runs until the manager lets it go,
// then play comes back; a pause carried in from the play step opens the skip
// menu, whose skip ends the cutscene.
#include <gtest/gtest.h>

#include "app/scene/outgame_load_scene.h"
#include "prg/app/ingame/ingame_side_rig.h"

namespace {

using Game::IngameRtmManager;
using ingametest::Impl;

class IngameCutsceneStepsTest : public ingametest::IngameSideRig {
protected:
    void SetUp() override
    {
        IngameSideRig::SetUp();
        cutscenes = IngameRtmManager::GetInstance();
    }
    void StartCutscene()
    {
        cutscenes->PushState(IngameRtmManager::kPlay);
        ASSERT_TRUE(cutscenes->IsPlaying());
        SetDrawContext(3);
        scene->m_step = &Impl::StepCutscene;
        scene->m_submit = &Impl::SubmitCutsceneFrame;
    }

    IngameRtmManager* cutscenes = nullptr;
};

TEST_F(IngameCutsceneStepsTest, TheCutsceneRunsUntilTheManagerEndsItThenPlayComesBack)
{
    StartCutscene();
    Run();
    Run();
    EXPECT_EQ(scene->m_step, &Impl::StepCutscene);
    cutscenes->RequestSkip();
    Run();
    EXPECT_FALSE(cutscenes->IsPlaying());
    EXPECT_EQ(scene->m_step, &Impl::StepPlay);
    EXPECT_EQ(scene->m_submit, &Impl::SubmitPlayFrame);
    EXPECT_EQ(DrawContextKind(), 0);
}

TEST_F(IngameCutsceneStepsTest, APauseCarriedInOpensTheSkipMenuWhoseSkipEndsTheCutscene)
{
    StartCutscene();
    scene->m_pauseOnEnter = true;
    Run();
    EXPECT_EQ(scene->m_step, &Impl::StepOpenCutsceneSkipMenu);
    EXPECT_FALSE(scene->m_pauseOnEnter);
    EXPECT_TRUE(cutscenes->IsPlaying()) << "the update ran as paused";
    Run();
    ASSERT_EQ(scene->m_step, &Impl::StepCutsceneSkipMenu);
    EXPECT_EQ(scene->m_pauseMenu.GetMenu().GetMode(), Menu::MenuPauseMenu::kModeEvent);
    EXPECT_EQ(MusicId(), 815);

    Choose(Menu::StatePauseMenu::kResultSkip);
    EXPECT_TRUE(RunWhile(&Impl::StepCutsceneSkipMenu).IsNone());
    EXPECT_EQ(scene->m_step, &Impl::StepCutscene);
    EXPECT_EQ(scene->m_submit, &Impl::SubmitCutsceneFrame);
    EXPECT_TRUE(cutscenes->IsSkipRequested());
    EXPECT_EQ(MusicId(), -1);
    Run();
    EXPECT_EQ(scene->m_step, &Impl::StepPlay) << "the skip ends the cutscene";
    EXPECT_EQ(Level(), 0);
}

TEST_F(IngameCutsceneStepsTest, RetryWithoutACheckPointLeavesForMissionSelect)
{
    Game::Story::EventScript::SetVariable(0, -1);
    StartCutscene();
    scene->m_pauseOnEnter = true;
    Run();
    Run();
    Choose(Menu::StatePauseMenu::kResultRetry);
    EXPECT_TRUE(RunWhile(&Impl::StepCutsceneSkipMenu).Is<Game::OutgameLoadScene>());
    EXPECT_EQ(Game::SceneFlow::GetOutgameDestination(), 1);
}

}  // namespace
