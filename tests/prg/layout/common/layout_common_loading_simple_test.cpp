// The in-game loading and saving indicator: the 30 shown steps before it
// may leave, the saving text over a loading indicator and the loading one
// coming back by itself, the Hide calls that cancel that, and the draw
// suppression of the loading text only.
#include "layout/common/layout_common_loading_simple.h"

#include <gtest/gtest.h>

#include "prg/layout/screen_layout_rig.h"
#include "support/arena_scope.h"

namespace {

using Layout::LayoutCommonLoadingSimple;
using layouttest::AdvancesToEnd;
using layouttest::kNullPane;
using layouttest::kPicturePane;
using testsupport::MakePane;

constexpr uint16_t kIndicatorInFrames = 2;
constexpr uint16_t kIndicatorOutFrames = 3;

class LayoutCommonLoadingSimpleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::PaneSpec root = MakePane("root", kNullPane, 1280, 720);
        root.children = {MakePane("INGAME_LOADING", kPicturePane), MakePane("R_load_base_ingame_00", kPicturePane),
                         MakePane("R_load_base_ingame", kPicturePane), MakePane("R_fnt_load_ingame_00", kPicturePane),
                         MakePane("R_fnt_load_ingame", kPicturePane)};
        rig.Build(0, root,
                  {layouttest::Animation("LOADING_IN", kIndicatorInFrames), layouttest::Animation("LOADING_LOOP", 20, true),
                   layouttest::Animation("LOADING_OUT", kIndicatorOutFrames)});
        indicator.Setup();
    }
    // Updates until the state leaves `state`; the count of updates, or -1
    // after 1000.
    int32_t StepsIn(int32_t state)
    {
        for (int32_t steps = 1; steps <= 1000; ++steps) {
            indicator.Update();
            if (indicator.GetState() != state)
                return steps;
        }
        return -1;
    }

    testsupport::ArenaScope arenas;
    layouttest::ScreenLayoutRig rig;
    LayoutCommonLoadingSimple indicator{rig.Instance()};
};

// The entry ends on the update that finds the animation over: one more than
// its advances.
constexpr int32_t kIndicatorEntrySteps = AdvancesToEnd(kIndicatorInFrames) + 1;
constexpr int32_t kIndicatorLeaveSteps = AdvancesToEnd(kIndicatorOutFrames) + 1;

TEST_F(LayoutCommonLoadingSimpleTest, AnEarlyHideWaitsForTheEntryAndThirtyShownSteps)
{
    EXPECT_EQ(indicator.drawPriority, 14);
    indicator.ShowLoading();
    EXPECT_EQ(indicator.GetState(), LayoutCommonLoadingSimple::kEntering);
    EXPECT_EQ(rig.Alpha("INGAME_LOADING"), 255);
    indicator.Update();
    indicator.Hide(false);
    EXPECT_EQ(indicator.GetState(), LayoutCommonLoadingSimple::kEntering) << "remembered, not done";
    EXPECT_EQ(StepsIn(LayoutCommonLoadingSimple::kEntering), kIndicatorEntrySteps - 1);
    EXPECT_EQ(StepsIn(LayoutCommonLoadingSimple::kShown), LayoutCommonLoadingSimple::kMinimumShownSteps);
    EXPECT_EQ(indicator.GetState(), LayoutCommonLoadingSimple::kLeaving);
    EXPECT_EQ(StepsIn(LayoutCommonLoadingSimple::kLeaving), kIndicatorLeaveSteps - 1);
    EXPECT_TRUE(indicator.IsHidden());

    // Once 30 steps are shown a Hide leaves at once.
    indicator.ShowLoading();
    StepsIn(LayoutCommonLoadingSimple::kEntering);
    for (int32_t i = 0; i < LayoutCommonLoadingSimple::kMinimumShownSteps; ++i)
        indicator.Update();
    indicator.Hide(false);
    EXPECT_EQ(indicator.GetState(), LayoutCommonLoadingSimple::kLeaving);
}

TEST_F(LayoutCommonLoadingSimpleTest, ALoadingIndicatorThatASaveInterruptedComesBack)
{
    indicator.ShowLoading();
    StepsIn(LayoutCommonLoadingSimple::kEntering);
    indicator.Update();
    indicator.ShowSaving();
    EXPECT_FALSE(indicator.IsLoadingMode()) << "the saving text replaces it at once";
    EXPECT_EQ(indicator.GetState(), LayoutCommonLoadingSimple::kEntering);
    EXPECT_TRUE(indicator.IsReshowPending());
    indicator.ShowLoading();  // while saving: only remembered
    EXPECT_FALSE(indicator.IsLoadingMode());
    EXPECT_EQ(StepsIn(LayoutCommonLoadingSimple::kEntering), kIndicatorEntrySteps);
    for (int32_t i = 0; i < LayoutCommonLoadingSimple::kMinimumShownSteps; ++i)
        indicator.Update();
    indicator.Hide(false);
    ASSERT_EQ(indicator.GetState(), LayoutCommonLoadingSimple::kLeaving);
    EXPECT_EQ(StepsIn(LayoutCommonLoadingSimple::kLeaving), kIndicatorLeaveSteps);
    EXPECT_EQ(indicator.GetState(), LayoutCommonLoadingSimple::kEntering) << "back without a call";
    EXPECT_TRUE(indicator.IsLoadingMode());
    EXPECT_FALSE(indicator.IsReshowPending());
}

TEST_F(LayoutCommonLoadingSimpleTest, HidesCancelTheReshow)
{
    struct Case {
        const char* name;
        bool secondHide;  // a second Hide(false) before 30 shown steps
        bool immediately;
        bool reshown;
    };
    const Case cases[] = {
        {"two early hides cancel it", true, false, false},
        {"one early hide keeps it", false, false, true},
        {"an immediate hide cancels it", false, true, false},
    };
    for (const Case& c : cases) {
        LayoutCommonLoadingSimple fresh{rig.Instance()};
        fresh.Setup();
        fresh.ShowLoading();
        fresh.ShowSaving();
        ASSERT_TRUE(fresh.IsReshowPending()) << c.name;
        if (c.immediately) {
            fresh.Hide(true);
            EXPECT_TRUE(fresh.IsHidden()) << c.name << ": gone at once";
        } else {
            fresh.Hide(false);
            if (c.secondHide)
                fresh.Hide(false);
        }
        for (int32_t i = 0; i < 200; ++i)
            fresh.Update();
        EXPECT_EQ(!fresh.IsHidden(), c.reshown) << c.name;
        EXPECT_TRUE(fresh.IsLoadingMode() || !c.reshown) << c.name;
        EXPECT_FALSE(fresh.IsReshowPending()) << c.name;
    }
}

TEST_F(LayoutCommonLoadingSimpleTest, SuppressionHidesOnlyTheLoadingText)
{
    indicator.SuppressLoadingDraw(true);
    EXPECT_FALSE(indicator.IsLoadingDrawEnabled());
    indicator.ShowLoading();
    EXPECT_EQ(StepsIn(LayoutCommonLoadingSimple::kEntering), kIndicatorEntrySteps) << "it still runs";
    indicator.QueueDraw(rig.Frame(), nullptr);
    EXPECT_TRUE(rig.TakeQueued().empty());
    indicator.ShowSaving();
    indicator.QueueDraw(rig.Frame(), nullptr);
    EXPECT_EQ(rig.TakeQueued().size(), 1u);
    indicator.Hide(true);
    indicator.QueueDraw(rig.Frame(), nullptr);
    EXPECT_TRUE(rig.TakeQueued().empty());
}

}  // namespace
