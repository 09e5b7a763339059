// The prologue logo: a Show while "IN" runs restarts nothing, a pause
// freezes it on screen, and the step in which "IN" ends still advances the
// layout but no longer queues it.
#include "layout/cutscene/layout_prologue_logo.h"

#include <gtest/gtest.h>

#include <vector>

#include "system/pause_manager.h"
#include "layout/object/layout_object.h"
#include "prg/layout/screen_layout_rig.h"
#include "qmgl/scl/animation/animation.h"
#include "support/arena_scope.h"
#include "support/layout/hud_extras_layout_builder.h"

namespace {

using Layout::LayoutPrologueLogo;

class LayoutPrologueLogoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::vector<testsupport::AnimationSpec> animations = testsupport::PrologueLogoAnimations();
        animations.push_back(layouttest::Animation("probe", 200, true));
        rig.Build(0, testsupport::PrologueLogoPanes(), animations);
        logo.Setup();
        // A looping animation shows whether the logo advanced the layout.
        probe.Setup(rig.Instance(), nullptr, Layout::kHandleLayout, nullptr, nullptr, -1, nullptr, nullptr);
        probe.PlayAnimation("probe", 1.0f, true);
    }
    void TearDown() override
    {
        if (paused)
            Pause(false);
    }
    float ProbeFrame() const { return probe.GetCurrentAnimation()->GetFrame(); }
    float InFrame() const { return rig.FindAnimation("IN")->GetFrame(); }
    bool Queued()
    {
        logo.QueueDraw(rig.Frame(), nullptr);
        return !rig.TakeQueued().empty();
    }
    void Pause(bool on)
    {
        paused = on;
        Game::PauseManager::GetInstance()->ChangePauseCount(0, on);
        Game::PauseManager::GetInstance()->Update();
    }

    testsupport::ArenaScope arenas;
    layouttest::ScreenLayoutRig rig;
    LayoutPrologueLogo logo{rig.Instance()};
    Layout::LayoutObject probe;
    bool paused = false;
};

TEST_F(LayoutPrologueLogoTest, AHiddenLogoIsNeitherSteppedNorQueued)
{
    EXPECT_FALSE(logo.IsShowing());
    const float frame = ProbeFrame();
    logo.Update();
    EXPECT_EQ(ProbeFrame(), frame);
    EXPECT_FALSE(Queued());
}

TEST_F(LayoutPrologueLogoTest, AShowWhileTheLogoPlaysRestartsNothing)
{
    logo.Show();
    EXPECT_TRUE(logo.IsShowing());
    EXPECT_TRUE(rig.Playing("IN"));
    for (int32_t i = 0; i < 4; ++i)
        logo.Update();
    const float frame = InFrame();
    EXPECT_GT(frame, 0.0f);
    logo.Show();
    EXPECT_EQ(InFrame(), frame);
    EXPECT_EQ(logo.GetState(), LayoutPrologueLogo::kPlaying);
}

TEST_F(LayoutPrologueLogoTest, APauseFreezesTheLogoOnScreen)
{
    logo.Show();
    logo.Update();
    Pause(true);
    const float frame = InFrame();
    for (int32_t i = 0; i < 50; ++i)
        logo.Update();
    EXPECT_EQ(InFrame(), frame);
    EXPECT_TRUE(logo.IsShowing());
    EXPECT_TRUE(Queued());
    Pause(false);
    logo.Update();
    EXPECT_GT(InFrame(), frame);
}

TEST_F(LayoutPrologueLogoTest, TheStepInWhichInEndsIsSteppedButNotDrawn)
{
    logo.Show();
    for (int32_t i = 0; i < layouttest::AdvancesToEnd(testsupport::kLogoInFrames); ++i) {
        logo.Update();
        ASSERT_TRUE(logo.IsShowing()) << i;
        ASSERT_TRUE(Queued()) << i;
    }
    ASSERT_FALSE(rig.Playing("IN"));
    const float frame = ProbeFrame();
    logo.Update();
    EXPECT_FALSE(logo.IsShowing());
    EXPECT_GT(ProbeFrame(), frame) << "still stepped";
    EXPECT_FALSE(Queued());
    const float after = ProbeFrame();
    logo.Update();
    EXPECT_EQ(ProbeFrame(), after) << "hidden from then on";
}

}  // namespace
