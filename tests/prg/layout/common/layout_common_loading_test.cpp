// The loading screen's state rules: show, the two kinds of hide, and the
// step that ends an entry or a leave; the getter is null until a screen is
// installed.
#include <gtest/gtest.h>

#include "layout/common/layout_common_loading.h"

#include "prg/layout/screen_layout_rig.h"
#include "support/arena_scope.h"

namespace {

using Layout::LayoutCommonLoading;

TEST(LayoutCommonLoadingTest, StatesFollowShowHideAndUpdate)
{
    struct Case {
        const char* name;
        int32_t start;        // reached through Show / Update / Hide
        bool immediately;     // the Hide under test
        int32_t afterHide;
        int32_t afterUpdate;  // one Update after that
    };
    const Case cases[] = {
        {"entering leaves", LayoutCommonLoading::kEntering, false, LayoutCommonLoading::kLeaving,
         LayoutCommonLoading::kHidden},
        {"shown leaves", LayoutCommonLoading::kShown, false, LayoutCommonLoading::kLeaving,
         LayoutCommonLoading::kHidden},
        {"leaving keeps leaving", LayoutCommonLoading::kLeaving, false, LayoutCommonLoading::kLeaving,
         LayoutCommonLoading::kHidden},
        {"hidden stays hidden", LayoutCommonLoading::kHidden, false, LayoutCommonLoading::kHidden,
         LayoutCommonLoading::kHidden},
        {"shown goes at once", LayoutCommonLoading::kShown, true, LayoutCommonLoading::kHidden,
         LayoutCommonLoading::kHidden},
        {"entering goes at once", LayoutCommonLoading::kEntering, true, LayoutCommonLoading::kHidden,
         LayoutCommonLoading::kHidden},
    };
    for (const Case& c : cases) {
        LayoutCommonLoading screen;
        if (c.start != LayoutCommonLoading::kHidden)
            screen.Show();
        if (c.start == LayoutCommonLoading::kShown || c.start == LayoutCommonLoading::kLeaving)
            screen.Update();
        if (c.start == LayoutCommonLoading::kLeaving)
            screen.Hide(false);
        ASSERT_EQ(screen.GetState(), c.start) << c.name;
        screen.Hide(c.immediately);
        EXPECT_EQ(screen.GetState(), c.afterHide) << c.name;
        EXPECT_EQ(screen.IsTransitioning(), c.afterHide == LayoutCommonLoading::kLeaving) << c.name;
        screen.Update();
        EXPECT_EQ(screen.GetState(), c.afterUpdate) << c.name;
        EXPECT_TRUE(screen.IsHidden()) << c.name;
    }
}

TEST(LayoutCommonLoadingTest, ShowSetsUpOnceAndCleanupHides)
{
    LayoutCommonLoading screen;
    EXPECT_FALSE(screen.IsSetUp());
    EXPECT_TRUE(screen.IsHidden());
    screen.Show();
    EXPECT_TRUE(screen.IsSetUp());
    EXPECT_TRUE(screen.IsTransitioning());
    screen.Update();
    EXPECT_EQ(screen.GetState(), LayoutCommonLoading::kShown);
    EXPECT_FALSE(screen.IsTransitioning());
    screen.Show();  // showing again enters again
    EXPECT_EQ(screen.GetState(), LayoutCommonLoading::kEntering);
    screen.Cleanup();
    EXPECT_TRUE(screen.IsHidden());
}

TEST(LayoutCommonLoadingTest, TheGetterReturnsTheInstalledScreen)
{
    EXPECT_EQ(Layout::GetCommonLoading(), nullptr);
    LayoutCommonLoading screen;
    Layout::SetCommonLoading(&screen);
    EXPECT_EQ(Layout::GetCommonLoading(), &screen);
    Layout::SetCommonLoading(nullptr);
    EXPECT_EQ(Layout::GetCommonLoading(), nullptr);
}

}  // namespace

namespace {

// Over a layout with animations, the entry lasts as long as "IN" and the
// leave as long as "OUT"; Hide(false) while entering starts "OUT" at once.
TEST(LayoutCommonLoadingTest, EntryAndLeaveLastAsLongAsTheirAnimations)
{
    using layouttest::AdvancesToEnd;
    testsupport::ArenaScope arenas;
    layouttest::ScreenLayoutRig rig;
    testsupport::PaneSpec root = testsupport::MakePane("root", layouttest::kNullPane, 1280, 720);
    root.children = {testsupport::MakePane("ALL", layouttest::kPicturePane)};
    rig.Build(0, root,
              {layouttest::Animation("IN", 3), layouttest::Animation("LOOP", 10, true), layouttest::Animation("OUT", 2)});
    LayoutCommonLoading screen(rig.Instance());
    screen.Show();
    EXPECT_EQ(screen.drawPriority, 12);
    EXPECT_EQ(rig.Alpha("ALL"), 255);
    int32_t steps = 0;
    while (screen.GetState() == LayoutCommonLoading::kEntering && steps < 100) {
        screen.Update();
        ++steps;
    }
    EXPECT_EQ(steps, AdvancesToEnd(3) + 1);
    EXPECT_EQ(screen.GetState(), LayoutCommonLoading::kShown);
    for (int32_t i = 0; i < 50; ++i)
        screen.Update();
    EXPECT_EQ(screen.GetState(), LayoutCommonLoading::kShown) << "LOOP keeps it up";
    screen.QueueDraw(rig.Frame(), nullptr);
    EXPECT_EQ(rig.TakeQueued().size(), 1u);

    screen.Show();
    screen.Hide(false);
    ASSERT_EQ(screen.GetState(), LayoutCommonLoading::kLeaving);
    steps = 0;
    while (!screen.IsHidden() && steps < 100) {
        screen.Update();
        ++steps;
    }
    EXPECT_EQ(steps, AdvancesToEnd(2) + 1);
    screen.QueueDraw(rig.Frame(), nullptr);
    EXPECT_TRUE(rig.TakeQueued().empty());
}

}  // namespace
