// The five submission hooks on a constructed in-game scene: the frame's
// time step they leave (scaled, zero while paused, zero for the photo
// phase), the HUD state they set after the step, the movie and cutscene
// hooks falling back to the play hook when nothing plays, and a playing
// cutscene posting its presentation and lighting its frame, and every
// hook handing the frame to the wind areas.
#include "app/ingame/ingame_scene_impl.h"

#include <gtest/gtest.h>

#include <optional>

#include "system/pause_manager.h"
#include "app/scene/cutscene/ingame_rtm_manager.h"
#include "game/environment/light/light_area_object.h"
#include "game/environment/light/light_area_submit.h"
#include "game/environment/wind_area_data.h"
#include "game/environment/wind_area_manager.h"
#include "character/environment/area_states.h"
#include "graphics/frame/render_frame.h"
#include "graphics/postfx/post_effect_manager.h"
#include "layout/layout_manager.h"
#include "prg/app/ingame/ingame_scene_rig.h"
#include "prg/rtm/rtm_event_rig.h"
#include "support/log_capture.h"
#include "support/postfx/post_effect_store.h"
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

// The draw-queue pass of a playing cutscene: the event's vignetting and
// noise (priority 1) and its first light area (the light areas' HDR block,
// priority 7, and the area's fog) reach the frame; without the event
// nothing of either is posted.
TEST_F(IngameSubmitTest, APlayingCutscenePostsItsPresentationAndLightsItsFrame)
{
    namespace PostEffect = Graphics::PostEffect;
    testsupport::PostEffectScope postEffects;
    Game::IngameRtmManager* cutscenes = Game::IngameRtmManager::GetInstance();
    ASSERT_NE(cutscenes->GetPlayer(), nullptr) << "the run made the event player";
    cutscenes->PushState(Game::IngameRtmManager::kPlay);
    ASSERT_TRUE(cutscenes->IsPlaying());
    Submit(&Impl::SubmitCutsceneFrame, &Impl::StepCutscene);
    EXPECT_FALSE(testsupport::StoredPostEffect(PostEffect::kCategoryHdr, Game::LightArea::kLightAreaPostPriority))
        << "no event: no light areas";

    testsupport::RecordingAllocator arena;
    {
        rtmtest::RtmEventFiles files(&arena);
        testsupport::RtmEventBodySpec spec;
        spec.header.endFrame = 100.0f;
        files.SetUpBody(spec);
        files.SetUpOthers();
        files.Hand(*cutscenes->GetPlayer());
        EXPECT_TRUE(cutscenes->GetPlayer()->UpdateLoading());
        postEffects.Clear();
        Graphics::RenderFrame frame;
        frame.SetTimeStep(kSubmitHookStep);
        m_scene->SubmitCutsceneFrame(&frame);
        const auto vignetting = testsupport::StoredPostEffect(PostEffect::kCategoryVignetting, 1);
        EXPECT_TRUE(vignetting.has_value()) << "the event's presentation";
        if (vignetting.has_value()) {
            float values[1];
            testsupport::BlockFloats(*vignetting, values);
            EXPECT_EQ(values[0], 0.5f) << "the event's starting vignetting";
        }
        EXPECT_TRUE(testsupport::StoredPostEffect(PostEffect::kCategoryNoise, 1));
        EXPECT_TRUE(testsupport::StoredPostEffect(PostEffect::kCategoryHdr, Game::LightArea::kLightAreaPostPriority))
            << "the event's first area lights the frame";
        const Game::LightArea::LightAreaObject* first = cutscenes->GetPlayer()->GetLightAreaState()->slots[0];
        EXPECT_NE(first, nullptr);
        if (first != nullptr) {
            const Game::LightArea::LightAreaFogBlock fog = Game::LightArea::BuildFogBlock(first->fog, first->fog, 1.0f);
            EXPECT_EQ(frame.fog.v3.w, fog.rows[6][3]) << "the area's fog is the frame's";
            EXPECT_EQ(frame.fog.p1, fog.rows[1][1]);
        }
        frame.Reset();
        cutscenes->Abort();
    }
}

// The play, photo-phase and photo-mode hooks each hand their frame to the
// wind areas beside the rain and the weather: a fresh manager with a file
// registered tells it on the first frame and not again; without a file
// nothing is told.
TEST_F(IngameSubmitTest, EveryHookHandsItsFrameToTheWindAreas)
{
    namespace Wind = Game::WindArea;
    const std::string told = "wind areas: go with the frames, 1 file(s) registered";
    const struct {
        const char* name;
        Impl::Submit hook;
        Impl::Step step;
    } cases[] = {
        {"play", &Impl::SubmitPlayFrame, &Impl::StepPlay},
        {"photo phase", &Impl::SubmitPhotoPhaseFrame, &Impl::StepPlay},
        {"photo mode", &Impl::SubmitPhotoModeFrame, &Impl::StepPhotoMode},
    };
    std::optional<Wind::WindAreaDataResource> file;
    file.emplace("stage.wad", System::get_game_allocator());
    for (const auto& c : cases) {
        Wind::CreateWindAreaManager(nullptr);
        {
            testsupport::LogCapture log;
            Submit(c.hook, c.step);
            EXPECT_TRUE(log.LinesStartingWith("wind areas:").empty()) << c.name << ": no file registered";
        }
        Wind::AddWindAreas(&*file);
        testsupport::LogCapture log;
        Submit(c.hook, c.step);
        Submit(c.hook, c.step);
        EXPECT_EQ(log.LinesStartingWith("wind areas:"), std::vector<std::string>{told}) << c.name;
        Wind::RemoveWindAreas(&*file);
    }
    Wind::DestroyWindAreaManager();
    file.reset();
}

}  // namespace
