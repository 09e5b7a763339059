// The capture frame, the centre circle and the reticle on a Finder layout
// built in memory: which animations run, in which direction, and that a
// part reacts only to changes of its inputs.
#include "layout/finder/finder_capture_frame.h"

#include <gtest/gtest.h>

#include <numbers>

#include "layout/finder/finder_reticle.h"
#include "prg/layout/layout_loader_fixture.h"
#include "prg/layout/screen_layout_rig.h"

namespace {

using Layout::FinderHudState;
using layouttest::Animation;
using testsupport::MakePane;

// Long enough that nothing ends unless a test runs it to its end.
constexpr uint16_t kCaptureAnimationLength = 20;

class FinderCaptureFrameTest : public layouttest::LayoutLoaderFixture {
protected:
    void SetUp() override
    {
        LayoutLoaderFixture::SetUp();
        testsupport::PaneSpec root = MakePane("finder", layouttest::kNullPane, 1280, 720);
        testsupport::PaneSpec reticle = MakePane("reticle_all", layouttest::kNullPane);
        reticle.children = {MakePane("crosshairs_parts", layouttest::kNullPane),
                            MakePane("level_line_parts", layouttest::kNullPane)};
        root.children = {MakePane("capture_frame_all", layouttest::kNullPane),
                         MakePane("center_circle_all", layouttest::kNullPane), reticle};
        std::vector<testsupport::AnimationSpec> animations;
        for (const char* name : {"capture_sign", "frame_charge", "frame_charge_eff", "morrow_shoot_start",
                                 "morrow_shoot_effect", "center_circle_alpha", "center_circle_effect",
                                 "crosshairs_in", "crosshairs_loop", "crosshairs_eff_in", "crosshairs_eff_loop",
                                 "lockon_effect", "hit_target_tilt"})
            animations.push_back(Animation(name, kCaptureAnimationLength));
        rig.Build(0, root, animations);
    }
    void TearDown() override
    {
        rig.ReleaseAll();
        LayoutLoaderFixture::TearDown();
    }
    // +1 running forwards, -1 backwards, 0 not running or never made.
    int Running(const char* name) const
    {
        const qmgl::scl::CAnimation* animation = rig.FindAnimation(name);
        if (animation == nullptr || !animation->IsPlaying())
            return 0;
        return animation->GetStep() >= 0.0f ? 1 : -1;
    }
    // Runs every animation past the end of a once-animation.
    void RunToEnd()
    {
        for (int32_t i = 0; i < layouttest::AdvancesToEnd(kCaptureAnimationLength) + 1; ++i)
            rig.Instance()->AdvanceFrame();
    }
    static FinderHudState Hud(float charge, int32_t level)
    {
        FinderHudState state;
        state.charge = charge;
        state.grade = level;
        return state;
    }

    layouttest::ScreenLayoutRig rig;
};

TEST_F(FinderCaptureFrameTest, AChargeThatStaysFullPlaysTheEffectOnce)
{
    Layout::FinderCaptureFrame frame(rig.Instance());
    EXPECT_EQ(frame.GetRootPane(), rig.Pane("capture_frame_all"));
    frame.Update(Hud(0.5f, 0));
    EXPECT_EQ(Running("frame_charge_eff"), 0);
    EXPECT_FLOAT_EQ(rig.FindAnimation("frame_charge")->GetFrame(), kCaptureAnimationLength * 0.5f);
    frame.Update(Hud(1.0f, 0));
    EXPECT_EQ(Running("frame_charge_eff"), 1);
    RunToEnd();
    ASSERT_EQ(Running("frame_charge_eff"), 0);
    frame.Update(Hud(1.0f, 0));
    EXPECT_EQ(Running("frame_charge_eff"), 0) << "an unchanged charge starts nothing";
}

TEST_F(FinderCaptureFrameTest, TheSpecialStartWaitsForTheLevelToChange)
{
    Layout::FinderCaptureFrame frame(rig.Instance());
    frame.Update(Hud(0.5f, 3));
    EXPECT_EQ(Running("capture_sign"), 1);
    EXPECT_EQ(Running("morrow_shoot_start"), 0) << "no special without a full charge";
    frame.Update(Hud(1.0f, 3));
    EXPECT_EQ(Running("morrow_shoot_start"), 0) << "the level has not changed";
    EXPECT_EQ(Running("morrow_shoot_effect"), 0);
}

TEST_F(FinderCaptureFrameTest, ASpecialThatEndsRunsBackwardsAndStopsTheEffect)
{
    Layout::FinderCaptureFrame frame(rig.Instance());
    frame.Update(Hud(1.0f, 3));
    EXPECT_EQ(Running("capture_sign"), 1);
    EXPECT_EQ(Running("morrow_shoot_start"), 1);
    RunToEnd();
    frame.Update(Hud(1.0f, 3));
    EXPECT_EQ(Running("morrow_shoot_effect"), 1) << "the effect follows the start";
    RunToEnd();
    frame.Update(Hud(1.0f, 3));
    EXPECT_EQ(Running("morrow_shoot_effect"), 1) << "and repeats while the special stays";

    frame.Update(Hud(1.0f, 0));
    EXPECT_EQ(Running("capture_sign"), -1);
    EXPECT_EQ(Running("morrow_shoot_start"), -1);
    EXPECT_FLOAT_EQ(rig.FindAnimation("morrow_shoot_start")->GetFrame(), kCaptureAnimationLength);
    RunToEnd();
    frame.Update(Hud(1.0f, 0));
    EXPECT_EQ(Running("morrow_shoot_effect"), 0);
    EXPECT_EQ(Running("morrow_shoot_start"), 0);
}

TEST_F(FinderCaptureFrameTest, TheCentreCircleFollowsTheTargetAndTheReadyCapture)
{
    Layout::FinderCenterCircle circle(rig.Instance());
    FinderHudState state = Hud(1.0f, 1);
    state.targetAimed = 1;
    circle.Update(state);
    EXPECT_EQ(Running("center_circle_alpha"), 1);
    EXPECT_EQ(Running("center_circle_effect"), 0) << "level 1 is not ready";
    state.grade = 2;
    circle.Update(state);
    EXPECT_EQ(Running("center_circle_effect"), 1);
    state = Hud(0.0f, 0);
    state.candidatePresent = 1;
    circle.Update(state);
    EXPECT_EQ(Running("center_circle_alpha"), -1);
    EXPECT_EQ(Running("center_circle_effect"), 1) << "a candidate keeps the glow";
}

TEST_F(FinderCaptureFrameTest, TheLevelLineTiltsWithinEightDegreesOfTheTargetsRoll)
{
    const auto radians = [](float degrees) { return static_cast<float>(degrees * std::numbers::pi / 180.0); };
    EXPECT_NEAR(Layout::FinderRollDifference(0.0f, radians(97.0f)), 7.0f, 1e-3f);
    EXPECT_NEAR(Layout::FinderRollDifference(0.0f, radians(98.0f)), 8.0f, 1e-3f);
    EXPECT_NEAR(Layout::FinderRollDifference(radians(10.0f), radians(-50.0f)), 30.0f, 1e-3f) << "folded at 45";

    struct Case {
        float target;
        int32_t level;
        bool tilted;
    };
    const Case cases[] = {{97.0f, 0, true}, {98.0f, 0, false}, {98.0f, 1, false}, {98.0f, 2, true}};
    for (const Case& c : cases) {
        Layout::FinderLevelLine line(rig.Instance());
        FinderHudState state = Hud(0.0f, c.level);
        state.targetAimed = 1;
        state.aimAngle = radians(c.target);
        line.Update(state);
        EXPECT_EQ(line.IsTiltShown(), c.tilted) << c.target << " at level " << c.level;
        EXPECT_EQ(Running("hit_target_tilt"), c.tilted ? 1 : 0) << c.target << " at level " << c.level;
        line.Reset();
    }
}

TEST_F(FinderCaptureFrameTest, TheCrossHairsStepThroughInAndLoop)
{
    Layout::FinderReticle reticle(rig.Instance(), 0);
    ASSERT_NE(reticle.GetCrossHairs(), nullptr);
    FinderHudState state;
    reticle.Update(state);
    EXPECT_EQ(rig.FindAnimation("lockon_effect"), nullptr) << "an idle cross-hairs part touches no animation";
    state.hintPending = 1;
    reticle.Update(state);
    EXPECT_EQ(Running("crosshairs_in"), 1);
    reticle.Update(state);
    EXPECT_EQ(reticle.GetCrossHairs()->GetState(), 1) << "in still running";
    RunToEnd();
    reticle.Update(state);
    EXPECT_EQ(Running("crosshairs_loop"), 1);
    state.ghostNearby = 1;
    reticle.Update(state);
    EXPECT_EQ(Running("crosshairs_eff_in"), 1);
    state.targetAimed = 1;
    reticle.Update(state);
    EXPECT_FALSE(rig.Visible("crosshairs_parts")) << "hidden with a target in the frame";
    reticle.Update(FinderHudState{});
    EXPECT_EQ(reticle.GetCrossHairs()->GetState(), 0);
    EXPECT_TRUE(rig.Visible("crosshairs_parts"));

    Layout::FinderReticle hidden(rig.Instance(), 3);
    EXPECT_EQ(hidden.GetCrossHairs(), nullptr) << "no sub-parts in the hide mode";
    EXPECT_EQ(hidden.GetLevelLine(), nullptr);
    hidden.Update(state);
    hidden.Reset();
}

}  // namespace
