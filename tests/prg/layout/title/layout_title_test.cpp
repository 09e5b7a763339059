// The title screen on a layout built in memory: the prompt and menu state
// steps, the selection change (also while the items fade in), the item
// positions by text language, and the shared vector helpers.
#include "layout/title/layout_title.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "layout/title/layout_title_math.h"
#include "character/option/option_manager.h"
#include "prg/layout/screen_layout_rig.h"
#include "qmgl/scl/animation/animation.h"
#include "qmgl/scl/animation/animation_data.h"
#include "qmgl/scl/pane/pane.h"
#include "support/arena_scope.h"
#include "support/layout/menu_screen_layout_builder.h"

namespace {

using Layout::LayoutTitle;

class LayoutTitleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Menu::OptionManager::GetInstance()->SetTextLanguage(0);
        rig.Build(0, testsupport::TitlePanes(), testsupport::TitleAnimations());
        title.Setup();
        for (int32_t id = 0; id < 5; ++id)
            title.AddItem(id);
    }
    void TearDown() override { Menu::OptionManager::GetInstance()->SetTextLanguage(0); }
    // Steps until the layout leaves `state` (at most 100 steps).
    void StepOut(int32_t state)
    {
        for (int32_t i = 0; i < 100 && title.GetState() == state; ++i)
            title.Update();
    }
    static bool Plays(Layout::LayoutObject& handle, int32_t index, const char* name)
    {
        const qmgl::scl::CAnimation* animation = handle.GetCurrentAnimation();
        return animation != nullptr && handle.IsAnimationPlaying() &&
               animation->GetResource()->HasName(Layout::MakePartName(index, name).c_str());
    }
    // To the idle menu with item `selected` chosen.
    void OpenMenu(int32_t selected)
    {
        title.ShowPressStart();
        StepOut(LayoutTitle::kPromptIn);
        title.StartMenu(selected);
        StepOut(LayoutTitle::kPromptOut);
        ASSERT_EQ(title.GetState(), LayoutTitle::kMenuIn);
    }
    float ItemX(int32_t i) const
    {
        const std::string root = Layout::MakePartName(i, "menu_normal_png");
        const qmgl::scl::CPane* pane = rig.Pane((root + "_RootNull").c_str());
        return pane != nullptr ? pane->GetTranslation().x : NAN;
    }

    testsupport::ArenaScope arenas;
    layouttest::ScreenLayoutRig rig;
    LayoutTitle title{rig.Instance()};
};

TEST_F(LayoutTitleTest, ThePromptFadesInLoopsAndLeadsIntoTheMenu)
{
    EXPECT_FALSE(title.IsBusy());
    title.ShowPressStart();
    EXPECT_TRUE(title.IsPressStartIntro());
    EXPECT_TRUE(title.IsBusy());
    EXPECT_TRUE(rig.Visible("Press_Any_Button"));
    EXPECT_FALSE(rig.Visible("R_fnt_press"));
    StepOut(LayoutTitle::kPromptIn);
    EXPECT_EQ(title.GetState(), LayoutTitle::kPromptLoop);
    EXPECT_FALSE(title.IsBusy());
    title.StartMenu(1);
    StepOut(LayoutTitle::kPromptOut);
    EXPECT_TRUE(title.IsMenuIntro());
    EXPECT_FALSE(title.NormalItem(1).IsVisible()) << "the selected item shows its selected part";
    EXPECT_TRUE(title.SelectedItem(1).IsVisible());
    EXPECT_TRUE(title.NormalItem(0).IsVisible());
    StepOut(LayoutTitle::kMenuIn);
    EXPECT_EQ(title.GetState(), LayoutTitle::kMenuIdle);
    EXPECT_TRUE(Plays(title.SelectedItem(1), 1, "MENU_SELECT_LOOP"));
    title.HideMenu();
    EXPECT_TRUE(title.IsBusy());
    StepOut(LayoutTitle::kMenuOut);
    EXPECT_EQ(title.GetState(), LayoutTitle::kHidden);
}

TEST_F(LayoutTitleTest, SkipsWorkOnlyInTheirOwnState)
{
    title.SkipPressStartIntro();
    title.SkipMenuIntro();
    EXPECT_EQ(title.GetState(), LayoutTitle::kHidden);
    title.ShowPressStart();
    title.SkipMenuIntro();
    EXPECT_EQ(title.GetState(), LayoutTitle::kPromptIn);
    title.SkipPressStartIntro();
    EXPECT_EQ(title.GetState(), LayoutTitle::kPromptLoop);
    title.StartMenu(0);
    StepOut(LayoutTitle::kPromptOut);
    title.SkipMenuIntro();
    EXPECT_EQ(title.GetState(), LayoutTitle::kMenuIdle);
    EXPECT_TRUE(Plays(title.SelectedItem(0), 0, "MENU_SELECT_LOOP"));
}

TEST_F(LayoutTitleTest, ASelectionWhileTheItemsFadeInEndsIdleWithTheNewItemLooping)
{
    OpenMenu(0);
    title.SelectItem(2);
    EXPECT_EQ(title.GetState(), LayoutTitle::kSelectionChange);
    EXPECT_FALSE(title.IsBusy()) << "input goes on while the selection changes";
    StepOut(LayoutTitle::kSelectionChange);
    EXPECT_EQ(title.GetState(), LayoutTitle::kMenuIdle);
    EXPECT_EQ(title.GetSelected(), 2);
    EXPECT_TRUE(title.SelectedItem(2).IsVisible());
    EXPECT_FALSE(title.NormalItem(2).IsVisible());
    EXPECT_FALSE(title.SelectedItem(0).IsVisible());
    EXPECT_TRUE(Plays(title.SelectedItem(2), 2, "MENU_SELECT_LOOP"));
}

TEST_F(LayoutTitleTest, BackToThePromptHidesTheItemsAndFadesThePromptIn)
{
    OpenMenu(0);
    StepOut(LayoutTitle::kMenuIn);
    title.BackToPressStart();
    EXPECT_TRUE(title.IsBusy());
    StepOut(LayoutTitle::kMenuBack);
    EXPECT_EQ(title.GetState(), LayoutTitle::kPromptIn);
    for (int32_t i = 0; i < 5; ++i) {
        EXPECT_FALSE(title.NormalItem(i).IsVisible()) << i;
        EXPECT_FALSE(title.SelectedItem(i).IsVisible()) << i;
    }
}

TEST_F(LayoutTitleTest, ItemsAreCappedAtFiveAndResetEmptiesThem)
{
    title.AddItem(4);
    EXPECT_EQ(title.GetItemCount(), 5);
    title.ShowPressStart();
    title.ResetItems();
    EXPECT_EQ(title.GetItemCount(), 0);
    EXPECT_EQ(title.GetState(), LayoutTitle::kHidden);
}

TEST_F(LayoutTitleTest, ItemPositionsFollowTheTextLanguage)
{
    struct Case {
        uint16_t language;
        float item0;
        float item4;
    };
    const Case cases[] = {{0, -97.0f, 1180.5f}, {1, -184.83330f, 1282.5f}, {2, -168.0f, 1198.5f},
                          {3, -114.0f, 1182.05f}, {4, -97.0f, 1180.5f}, {5, -97.0f, 1180.5f}};
    for (const Case& c : cases) {
        Menu::OptionManager::GetInstance()->SetTextLanguage(c.language);
        OpenMenu(0);
        EXPECT_FLOAT_EQ(ItemX(0), c.item0) << c.language;
        EXPECT_FLOAT_EQ(ItemX(4), c.item4) << c.language;
    }
    // A language past the table keeps the last positions set.
    Menu::OptionManager::GetInstance()->SetTextLanguage(6);
    OpenMenu(0);
    EXPECT_FLOAT_EQ(ItemX(4), 1180.5f);
}

TEST(LayoutTitleMath, SignedAngleAndRanges)
{
    const float halfPi = 1.5707964f;
    EXPECT_NEAR(Layout::SignedAngleY({1, 0, 0, 0}, {0, 0, 1, 0}), halfPi, 1e-6);
    EXPECT_NEAR(Layout::SignedAngleY({0, 0, 1, 0}, {1, 0, 0, 0}), -halfPi, 1e-6);
    EXPECT_NEAR(Layout::SignedAngleY({2, 0, 0, 0}, {-3, 0, 0, 0}), -2.0f * halfPi, 1e-6);
    struct Case {
        int32_t value, from, to;
        float expected;
    };
    const Case cases[] = {{5, 0, 10, 0.5f}, {-3, 0, 10, 0.0f}, {20, 0, 10, 1.0f}, {5, 5, 5, 0.0f}, {6, 5, 5, 1.0f}};
    for (const Case& c : cases)
        EXPECT_EQ(Layout::InverseLerpClamped(c.value, c.from, c.to), c.expected) << c.value;
    EXPECT_EQ(Layout::InverseLerpClampedAnyOrder(7, 10, 0), 0.7f);
    Math::Vector4 v{1, 2, 3, 4};
    const Math::Vector4 flat = Layout::FlattenY(&v);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_EQ(flat.z, 3.0f);
    EXPECT_EQ(Layout::FlattenZ(&v).z, 0.0f);
}

}  // namespace
