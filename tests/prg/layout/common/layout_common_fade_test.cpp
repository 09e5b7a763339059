// The fade cover: linear ramps from the current alpha in both directions,
// the cover at once, the delay, the switch from a white to a black cover,
// and that an idle fade is neither advanced nor queued.
#include "layout/common/layout_common_fade.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/object/layout_object.h"
#include "prg/layout/screen_layout_rig.h"
#include "support/arena_scope.h"
#include "qmgl/scl/animation/animation.h"
#include "system/milestone_report.h"

namespace {

using Layout::LayoutCommonFade;
using layouttest::kNullPane;
using layouttest::kPicturePane;
using testsupport::MakePane;

class LayoutCommonFadeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::PaneSpec root = MakePane("root", kNullPane, 1280, 720);
        root.children = {MakePane("black_fade", kPicturePane, 1280, 720), MakePane("white_fade", kPicturePane, 1280, 720)};
        rig.Build(0, root, {layouttest::Animation("probe", 200, true)});
        fade.Setup();
        // A looping animation on the layout shows whether the fade advanced it.
        probe.Setup(rig.Instance(), nullptr, Layout::kHandleLayout, nullptr, nullptr, -1, nullptr, nullptr);
        probe.PlayAnimation("probe", 1.0f, true);
    }
    float ProbeFrame() const { return probe.GetCurrentAnimation()->GetFrame(); }
    std::vector<int32_t> Ramp(const char* pane, int32_t steps)
    {
        std::vector<int32_t> alphas;
        for (int32_t i = 0; i < steps; ++i) {
            fade.Update();
            alphas.push_back(rig.Alpha(pane));
        }
        return alphas;
    }

    testsupport::ArenaScope arenas;
    layouttest::ScreenLayoutRig rig;
    LayoutCommonFade fade{rig.Instance()};
    Layout::LayoutObject probe;
};

TEST_F(LayoutCommonFadeTest, AWhiteCoverRampsLinearlyAndIsCoveredOnTheStepAfterTheRamp)
{
    EXPECT_FALSE(rig.Visible("black_fade"));
    EXPECT_EQ(rig.Alpha("white_fade"), 0);
    fade.StartFadeOutWhite(10, 12);
    EXPECT_EQ(fade.drawPriority, 12);
    EXPECT_EQ(fade.GetColour(), LayoutCommonFade::kWhite);
    EXPECT_TRUE(fade.IsFading());
    EXPECT_TRUE(rig.Visible("white_fade"));
    EXPECT_FALSE(rig.Visible("black_fade"));
    const std::vector<int32_t> expected = {25, 51, 76, 102, 127, 153, 178, 204, 229, 255};
    EXPECT_EQ(Ramp("white_fade", 10), expected);
    EXPECT_FALSE(fade.IsCovered()) << "step 10 reaches 255, step 11 covers";
    fade.Update();
    EXPECT_TRUE(fade.IsCovered());
    EXPECT_EQ(rig.Alpha("white_fade"), 255);
    fade.QueueDraw(rig.Frame(), nullptr);
    EXPECT_EQ(rig.TakeQueued().size(), 1u);
}

TEST_F(LayoutCommonFadeTest, AFadeInEndsHiddenAndStopsAdvancingAndQueueing)
{
    fade.StartFadeOutBlack(0, 12);
    fade.StartFadeIn(10, 12);
    const std::vector<int32_t> expected = {229, 204, 178, 153, 127, 102, 76, 51, 25, 0};
    EXPECT_EQ(Ramp("black_fade", 10), expected);
    EXPECT_TRUE(rig.Visible("black_fade"));
    EXPECT_TRUE(fade.IsFading());
    const float before = ProbeFrame();
    fade.Update();  // step 11: hidden, idle, and still advanced once
    EXPECT_GT(ProbeFrame(), before);
    EXPECT_EQ(fade.GetState(), LayoutCommonFade::kIdle);
    EXPECT_FALSE(rig.Visible("black_fade"));
    const float last = ProbeFrame();
    fade.Update();
    fade.Update();
    EXPECT_EQ(ProbeFrame(), last) << "an idle fade does not advance the layout";
    fade.QueueDraw(rig.Frame(), nullptr);
    EXPECT_TRUE(rig.TakeQueued().empty());
}

TEST_F(LayoutCommonFadeTest, ZeroFramesCoverAtOnceUnlessADelayIsPending)
{
    fade.StartFadeOutBlack(0, 12);
    EXPECT_TRUE(fade.IsCovered());
    EXPECT_TRUE(rig.Visible("black_fade"));
    EXPECT_EQ(rig.Alpha("black_fade"), 255);
    EXPECT_EQ(fade.drawPriority, 12);

    fade.Reset();
    EXPECT_FALSE(rig.Visible("black_fade"));
    fade.SetDelay(3);
    fade.StartFadeOutBlack(0, 12);
    EXPECT_EQ(fade.GetState(), LayoutCommonFade::kCovering);
    for (int32_t step = 1; step <= 3; ++step) {
        fade.Update();
        EXPECT_EQ(fade.GetState(), LayoutCommonFade::kCovering) << step;
        EXPECT_EQ(fade.GetDelay(), 3 - step);
    }
    fade.Update();
    EXPECT_TRUE(fade.IsCovered()) << "the fourth step ends a ramp of no frames";
    EXPECT_EQ(rig.Alpha("black_fade"), 255);
}

TEST_F(LayoutCommonFadeTest, ABlackCoverOverAWhiteOneRampsFromTheWhitesFloatAlpha)
{
    fade.StartFadeOutWhite(10, 12);
    Ramp("white_fade", 5);  // float alpha 127.5, pane 127
    ASSERT_FLOAT_EQ(fade.GetAlpha(), 127.5f);
    fade.StartFadeOutBlack(5, 12);
    EXPECT_FALSE(rig.Visible("white_fade"));
    EXPECT_EQ(rig.Alpha("white_fade"), 0);
    EXPECT_TRUE(rig.Visible("black_fade"));
    EXPECT_EQ(fade.GetColour(), LayoutCommonFade::kBlack);
    const std::vector<int32_t> expected = {153, 178, 204, 229, 255};
    EXPECT_EQ(Ramp("black_fade", 5), expected) << "127.5 + 25.5k, truncated";
}

TEST_F(LayoutCommonFadeTest, AFadeInWithoutACoverTouchesNoPaneAndEndsAfterItsFrames)
{
    fade.StartFadeIn(4, 2);
    EXPECT_EQ(fade.drawPriority, 2);
    for (int32_t step = 0; step < 4; ++step) {
        fade.Update();
        EXPECT_TRUE(fade.IsFading()) << step;
    }
    fade.Update();
    EXPECT_EQ(fade.GetState(), LayoutCommonFade::kIdle);
    EXPECT_EQ(rig.Alpha("black_fade"), 0);
    EXPECT_EQ(rig.Alpha("white_fade"), 0);
}

// A script knows the screen is covered once the cover stands whole, and
// uncovered once it is gone, by a fade-in's end or by a reset.
TEST_F(LayoutCommonFadeTest, TheCoverAndItsEndAreToldOnceEach)
{
    std::vector<std::string> lines;
    System::SetMilestoneListener(
        [](void* context, const char* line) { static_cast<std::vector<std::string>*>(context)->push_back(line); },
        &lines);
    fade.StartFadeOutBlack(2, 12);
    Ramp("black_fade", 5);
    fade.StartFadeOutBlack(0, 12);  // covered already: not told again
    fade.StartFadeIn(2, 12);
    Ramp("black_fade", 2);
    const size_t beforeEnd = lines.size();
    Ramp("black_fade", 3);
    fade.StartFadeOutWhite(0, 12);
    fade.Reset();
    System::SetMilestoneListener(nullptr, nullptr);
    EXPECT_EQ(beforeEnd, 1u) << "uncovering is not uncovered";
    const std::vector<std::string> expected = {"screen: covered", "screen: uncovered", "screen: covered",
                                               "screen: uncovered"};
    EXPECT_EQ(lines, expected);
}

}  // namespace
