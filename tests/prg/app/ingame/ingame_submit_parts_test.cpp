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
    // A few steps of each family that hides the HUD, and of those that do not.
    struct Case {
        Impl::Step step;
        const char* what;
        bool hidden;
    };
    const Case cases[] = {
        {&Impl::StepPrerenderMovie, "the intro movie", true},
        {&Impl::StepWaitMissionIntro, "the mission intro", true},
        {&Impl::StepLoadRun, "the run's load", true},
        {&Impl::StepRestartLoad, "the restart's load", true},
        {&Impl::StepGameOverMenu, "the game-over menu", true},
        {&Impl::StepShowResult, "the mission result", true},
        {&Impl::StepPlay, "play", false},
        {&Impl::StepFadeIn, "the fade in", false},
        {&Impl::StepPauseMenu, "the pause menu", false},
        {&Impl::StepWaitBanks, "the banks' wait", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Game::IsHudHiddenStep(c.step), c.hidden) << c.what;
        RunHud(c.step, false);
        if (c.hidden) {
            EXPECT_EQ(layouts->GetScreenState(), 1) << c.what;
            EXPECT_FALSE(layouts->hudShownFlag) << c.what;
            continue;
        }
        // Any other step leaves the state and lets the HUD show, unless paused.
        EXPECT_EQ(layouts->GetScreenState(), kPartsUntouchedScreenState) << c.what;
        EXPECT_TRUE(layouts->hudShownFlag) << c.what;
        RunHud(c.step, true);
        EXPECT_EQ(layouts->GetScreenState(), kPartsUntouchedScreenState) << c.what;
        EXPECT_FALSE(layouts->hudShownFlag) << c.what << ": not while paused";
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
