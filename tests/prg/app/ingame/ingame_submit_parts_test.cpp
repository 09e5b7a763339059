// The submission's shared pieces: the HUD's screen state after each step,
// and the frame's HDR object, which a full record goes without.
#include "app/ingame/ingame_submit_parts.h"

#include <gtest/gtest.h>

#include "graphics/frame/render_frame.h"
#include "graphics/postfx/post_effect_manager.h"
#include "graphics/shader/shader_manager.h"
#include "layout/layout_manager.h"
#include "prg/layout/layout_player_scope.h"
#include "prg/system/loader_fixture.h"

namespace {

using Impl = Game::IngameScene::IngameSceneImpl;

// A screen state no submission writes, to see whether one was written.
constexpr int32_t kPartsUntouchedScreenState = 4;

class IngameSubmitPartsTest : public qmtest::LoaderFixture {
protected:
    void SetUp() override
    {
        LoaderFixture::SetUp();
        Layout::LayoutManager::Create();
        layouts = Layout::LayoutManager::GetInstance();
        ASSERT_NE(layouts, nullptr);
    }
    void TearDown() override
    {
        Layout::LayoutManager::Destroy();
        System::InvalidateAllSingletons();
        LoaderFixture::TearDown();
    }

    // The state and flag one HUD step leaves, from a known start.
    void RunHud(Impl::Step step, bool paused)
    {
        layouts->SetScreenState(kPartsUntouchedScreenState);
        layouts->hudShownFlag = false;
        Game::SubmitHudState(step, paused);
    }

    Layout::LayoutManager* layouts = nullptr;
};

TEST_F(IngameSubmitPartsTest, TheIntroLoadingGameOverAndResultStepsHideTheHud)
{
    const Impl::Step hidden[] = {
        &Impl::StepPrerenderMovie,    &Impl::StepBeginMissionIntro,  &Impl::StepWaitMissionIntro,
        &Impl::StepCloseMissionIntro, &Impl::StepLoadGuideMap,       &Impl::StepWaitGuideMap,
        &Impl::StepStartRun,          &Impl::StepLoadRun,            &Impl::StepFinishLoad,
        &Impl::StepRestart,           &Impl::StepRestartLoad,        &Impl::StepBeginGameOver,
        &Impl::StepWaitGameOverLayout, &Impl::StepOpenGameOverMenu,  &Impl::StepGameOverMenu,
        &Impl::StepBeginResult,       &Impl::StepWaitResultLayout,   &Impl::StepShowResult,
        &Impl::StepCheckResult,
    };
    int index = 0;
    for (Impl::Step step : hidden) {
        RunHud(step, false);
        EXPECT_EQ(layouts->GetScreenState(), 1) << "step " << index;
        EXPECT_FALSE(layouts->hudShownFlag) << "step " << index;
        ++index;
    }
    // Any other step leaves the state and lets the HUD show, unless paused.
    for (Impl::Step step : {&Impl::StepPlay, &Impl::StepFadeIn, &Impl::StepPauseMenu, &Impl::StepWaitBanks}) {
        RunHud(step, false);
        EXPECT_EQ(layouts->GetScreenState(), kPartsUntouchedScreenState);
        EXPECT_TRUE(layouts->hudShownFlag);
        RunHud(step, true);
        EXPECT_EQ(layouts->GetScreenState(), kPartsUntouchedScreenState);
        EXPECT_FALSE(layouts->hudShownFlag) << "not while paused";
    }
    // The layouts' own view (state 5) is left alone.
    layouts->SetScreenState(5);
    layouts->hudShownFlag = false;
    Game::SubmitHudState(&Impl::StepLoadRun, false);
    EXPECT_EQ(layouts->GetScreenState(), 5);
    EXPECT_FALSE(layouts->hudShownFlag);
}

TEST_F(IngameSubmitPartsTest, TheRaisedFinderGivesTheFinderState)
{
    layouttest::LayoutPlayerScope scope;
    ASSERT_NE(scope.player, nullptr);
    scope.player->RaiseFinder();
    ASSERT_TRUE(scope.player->IsFinderRaised());
    for (Impl::Step step : {&Impl::StepPlay, &Impl::StepLoadRun}) {
        RunHud(step, false);
        EXPECT_EQ(layouts->GetScreenState(), 3);
        EXPECT_FALSE(layouts->hudShownFlag);
    }
    scope.player->LowerFinder();
    RunHud(&Impl::StepPlay, false);
    EXPECT_EQ(layouts->GetScreenState(), kPartsUntouchedScreenState);
    EXPECT_TRUE(layouts->hudShownFlag);
}

// Takes the shader manager's jobs and runs none.
class IdleShaderSink final : public Graphics::ShaderJobSink {
public:
    bool Queue(void*, const System::FileJobOperations*) override { return true; }
    void Cancel(void*, const System::FileJobOperations*) override {}
};

TEST_F(IngameSubmitPartsTest, AFullRecordQueuesNoHdrObject)
{
    IdleShaderSink sink;
    Graphics::CreateShaderManager(&sink);
    Graphics::PostEffect::Initialize();
    Graphics::RenderFrame frame;
    Game::SubmitPostEffects(&frame, 0.5f, Game::kHdrNormal);
    EXPECT_EQ(frame.postEffectPasses.size(), 1u);
    EXPECT_EQ(Graphics::PostEffect::GetTimeStep(), 0.5f);
    EXPECT_NE(Graphics::PostEffect::GetStoredRequest(Graphics::PostEffect::kCategoryVignetting, 8), nullptr);

    System::QuickAllocator& bump = frame.GetAllocator();
    bump.AllocateAligned(static_cast<uint64_t>(bump.GetTotalSize() - bump.GetUsedSize()), 1, nullptr);
    Game::SubmitPostEffects(&frame, 0.5f, Game::kHdrCutscene);
    EXPECT_EQ(frame.postEffectPasses.size(), 1u) << "no room: nothing queued";
    frame.Reset();
    Graphics::PostEffect::Finalize();
    Graphics::ReleasePostEffectManager();
    Graphics::DestroyShaderManager();
}

}  // namespace
