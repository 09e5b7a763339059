// The five submission hooks on a constructed in-game scene: the frame's
// time step they leave (scaled, zero while paused, zero for the photo
// phase), the HUD state they set after the step, and the movie and
// cutscene hooks falling back to the play hook when nothing plays.
#include "app/ingame/ingame_scene_impl.h"

#include <gtest/gtest.h>

#include "system/pause_manager.h"
#include "graphics/frame/render_frame.h"
#include "layout/layout_manager.h"
#include "prg/app/ingame/ingame_scene_rig.h"
#include "system/time_control_manager.h"

namespace {

using Impl = Game::IngameScene::IngameSceneImpl;

constexpr float kSubmitHookStep = 1.0f / 60.0f;
// A screen state no hook writes.
constexpr int32_t kHookUntouchedScreenState = 4;

class IngameSubmitTest : public testsupport::IngameSceneRig {
protected:
    void SetUp() override
    {
        IngameSceneRig::SetUp();
        Layout::LayoutManager::Create();
        TimeControlManager::GetInstance()->SetTimeScale(0.5f);
        ASSERT_NE(MakeScene(), nullptr);
    }
    void TearDown() override
    {
        DestroyScene();
        SetPaused(false);
        TimeControlManager::GetInstance()->Reset();
        Layout::LayoutManager::Destroy();
        IngameSceneRig::TearDown();
    }

    // The time step a hook leaves on a fresh record of one update step.
    float Submit(Impl::Submit hook, Impl::Step step)
    {
        Graphics::RenderFrame frame;
        frame.SetTimeStep(kSubmitHookStep);
        m_scene->m_step = step;
        Layout::LayoutManager::GetInstance()->SetScreenState(kHookUntouchedScreenState);
        (m_scene->*hook)(&frame);
        const float left = frame.GetTimeStep();
        frame.Reset();
        return left;
    }
    static void SetPaused(bool paused)
    {
        Game::PauseManager* pause = Game::PauseManager::GetInstance();
        if (paused != (pause->GetPauseLevel() != 0)) {
            pause->ChangePauseCount(0, paused);
            pause->Update();
        }
    }
    static int32_t ScreenState() { return Layout::LayoutManager::GetInstance()->GetScreenState(); }
};

TEST_F(IngameSubmitTest, ThePlayFrameScalesItsTimeAndStopsItWhilePaused)
{
    EXPECT_EQ(Submit(&Impl::SubmitPlayFrame, &Impl::StepPlay), kSubmitHookStep * 0.5f);
    EXPECT_EQ(ScreenState(), kHookUntouchedScreenState);
    EXPECT_TRUE(Layout::LayoutManager::GetInstance()->hudShownFlag);
    SetPaused(true);
    EXPECT_EQ(Submit(&Impl::SubmitPlayFrame, &Impl::StepPlay), 0.0f);
    // Photo mode's time goes on while paused.
    EXPECT_EQ(Submit(&Impl::SubmitPhotoModeFrame, &Impl::StepPhotoMode), kSubmitHookStep * 0.5f);
}

TEST_F(IngameSubmitTest, TheHudIsHiddenAfterALoadingStepAndThePhotoPhaseStopsTime)
{
    EXPECT_EQ(Submit(&Impl::SubmitPlayFrame, &Impl::StepLoadRun), kSubmitHookStep * 0.5f);
    EXPECT_EQ(ScreenState(), 1);
    EXPECT_EQ(Submit(&Impl::SubmitPhotoPhaseFrame, &Impl::StepLoadRun), 0.0f);
    EXPECT_EQ(ScreenState(), kHookUntouchedScreenState) << "the photo phase sets no HUD state";
}

TEST_F(IngameSubmitTest, WithNothingPlayingTheMovieAndCutsceneHooksSubmitAsPlay)
{
    for (Impl::Submit hook : {&Impl::SubmitMovieFrame, &Impl::SubmitCutsceneFrame}) {
        EXPECT_EQ(Submit(hook, &Impl::StepLoadRun), kSubmitHookStep * 0.5f);
        EXPECT_EQ(ScreenState(), 1);
    }
}

}  // namespace
