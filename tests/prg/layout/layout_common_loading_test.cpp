// The loading screen's state rules: show, the two kinds of hide, and the
// step that ends an entry or a leave; the getter is null until a screen is
// installed.
#include <gtest/gtest.h>

#include "layout/layout_common_loading.h"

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
