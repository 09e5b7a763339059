// The scroll bar over built frame and thumb part layouts: the thumb's size
// and the frame's length from the counts, the thumb's place along the
// track, the bar hidden when the list fits, the parts following their
// anchors, and the entering and leaving states.
#include "layout/panel/layout_scroll_bar.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "layout/resource/layout_data_resource.h"
#include "prg/layout/screen_layout_rig.h"
#include "qmgl/core/math/saturate_int.h"
#include "qmgl/scl/pane/pane.h"
#include "support/arena_scope.h"
#include "support/layout/hud_extras_layout_builder.h"

namespace {

using Layout::LayoutScrollBar;

constexpr int32_t kOwner = 0;
constexpr int32_t kFramePart = 1;
constexpr int32_t kThumbPart = 2;
constexpr int32_t kScrollIndex = 3;
constexpr float kTrack = 450.0f;

class LayoutScrollBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rig.Build(kOwner, testsupport::ScrollOwnerPanes());
        rig.Build(kFramePart, testsupport::ScrollFramePartPanes(), testsupport::ScrollPartAnimations());
        rig.Build(kThumbPart, testsupport::ScrollThumbPartPanes(), testsupport::ScrollPartAnimations());
        bar.Setup(rig.Instance(kOwner), nullptr, "scroll_frame_null", "scroll_move_null", kTrack,
                  rig.Instance(kFramePart), rig.Instance(kThumbPart), kScrollIndex);
    }
    qmgl::scl::CPane* Frame() const { return rig.Pane("03_Frame", kFramePart); }
    qmgl::scl::CPane* Thumb() const { return rig.Pane("03_Parts", kThumbPart); }
    void Advance()
    {
        rig.Instance(kFramePart)->AdvanceFrame();
        rig.Instance(kThumbPart)->AdvanceFrame();
    }

    testsupport::ArenaScope arenas;
    layouttest::ScreenLayoutRig rig;
    LayoutScrollBar bar;
};

TEST_F(LayoutScrollBarTest, SetupClonesBothPartsAndHidesTheSourcesAgain)
{
    ASSERT_NE(Frame(), nullptr);
    ASSERT_NE(Thumb(), nullptr);
    EXPECT_FALSE(rig.Visible("ALL", kFramePart));
    EXPECT_FALSE(rig.Visible("move_prg", kThumbPart));
    EXPECT_TRUE(rig.Visible("03_ALL", kFramePart)) << "the clone was made while its source showed";
    EXPECT_TRUE(rig.Visible("03_move_prg", kThumbPart));
    EXPECT_EQ(bar.GetState(), LayoutScrollBar::kHidden);
    EXPECT_EQ(bar.GetTrackLength(), kTrack);
}

TEST_F(LayoutScrollBarTest, TheThumbIsSizedFromTheCountsAndNeverShorterThanTheMinimum)
{
    struct Case {
        const char* name;
        int32_t visible;
        int32_t total;
        bool shown;
        float thumb;
    };
    const Case cases[] = {
        {"everything fits", 8, 8, false, 0.0f},
        {"8 of 30", 8, 30, true, 120.0f},
        {"8 of 500: 7.2 is too short", 8, 500, true, LayoutScrollBar::kMinThumbLength},
        {"negative counts: a thumb far past the pane range", INT32_MIN, -1, true,
         static_cast<float>(INT32_MIN) / -1.0f * 450.0f},
    };
    for (const Case& c : cases) {
        LayoutScrollBar fresh;
        fresh.Setup(rig.Instance(kOwner), nullptr, "scroll_frame_null", "scroll_move_null", kTrack,
                    rig.Instance(kFramePart), rig.Instance(kThumbPart), kScrollIndex);
        fresh.SetRange(c.visible, c.total, 0, 0);
        EXPECT_EQ(testsupport::ShownItself(Frame()), c.shown) << c.name;
        EXPECT_EQ(testsupport::ShownItself(Thumb()), c.shown) << c.name;
        EXPECT_FLOAT_EQ(fresh.GetThumbLength(), c.thumb) << c.name;
        if (c.shown) {
            EXPECT_EQ(Thumb()->GetWidth(), Math::SaturateToInt16(c.thumb)) << c.name;
            EXPECT_EQ(Thumb()->GetHeight(), 20) << c.name;
            EXPECT_EQ(Frame()->GetWidth(), 465) << c.name << ": the track and 15";
            EXPECT_EQ(Frame()->GetHeight(), testsupport::kScrollFrameHeight) << c.name << ": kept";
        }
    }
}

TEST_F(LayoutScrollBarTest, TheThumbRunsFromTheTopEndToTheBottomEndOfTheTrack)
{
    bar.SetRange(8, 30, 0, 0);
    struct Case {
        int32_t position;
        int32_t base;
        float y;
    };
    // (450 - 120) / 2 = 165 at either end; 22 positions between them.
    const Case cases[] = {{0, 0, 165.0f}, {11, 0, 0.0f}, {22, 0, -165.0f}, {30, 8, -165.0f},
                          {0, 3, 165.0f}, {40, 0, -165.0f}, {5, 5, 165.0f},
                          // Differences beyond int32 are still the ends.
                          {INT32_MAX, INT32_MIN, -165.0f}, {INT32_MIN, INT32_MAX, 165.0f}};
    for (const Case& c : cases) {
        bar.SetPosition(c.position, c.base);
        EXPECT_NEAR(Thumb()->GetTranslation().y, c.y, 1e-3) << c.position << " - " << c.base;
        EXPECT_NEAR(Thumb()->GetTranslation().x, 1.0f, 1e-6);
    }
}

TEST_F(LayoutScrollBarTest, SetBarVisibleShowsTheBarOnlyForAListThatDoesNotFit)
{
    bar.SetRange(8, 30, 0, 0);
    bar.SetBarVisible(false);
    EXPECT_FALSE(testsupport::ShownItself(Frame()));
    EXPECT_FALSE(testsupport::ShownItself(Thumb()));
    bar.SetShown(true);
    EXPECT_TRUE(testsupport::ShownItself(Frame()));
    EXPECT_TRUE(testsupport::ShownItself(Thumb()));
    bar.SetRange(30, 30, 0, 0);
    bar.SetBarVisible(true);
    EXPECT_FALSE(testsupport::ShownItself(Frame()));
    EXPECT_FALSE(testsupport::ShownItself(Thumb()));
}

TEST_F(LayoutScrollBarTest, UpdateKeepsThePartsOnTheirAnchors)
{
    rig.Pane("scroll_frame_null", kOwner)->SetTranslation(120.0f, -60.0f, 0.0f);
    // The anchors' places are read from the owner's last step.
    rig.Instance(kOwner)->AdvanceFrame();
    bar.Update();
    const qmgl::scl::CPane* root = rig.Pane("03_ALL_RootNull", kFramePart);
    ASSERT_NE(root, nullptr);
    EXPECT_FLOAT_EQ(root->GetTranslation().x, 120.0f);
    EXPECT_FLOAT_EQ(root->GetTranslation().y, -60.0f);
    const qmgl::scl::CPane* thumbRoot = rig.Pane("03_move_prg_RootNull", kThumbPart);
    ASSERT_NE(thumbRoot, nullptr);
    EXPECT_FLOAT_EQ(thumbRoot->GetTranslation().x, testsupport::kScrollThumbAnchorX);
    EXPECT_FLOAT_EQ(thumbRoot->GetTranslation().y, testsupport::kScrollThumbAnchorY);
}

TEST_F(LayoutScrollBarTest, EnteringAndLeavingEndWithTheFrameAnimation)
{
    bar.Show();
    EXPECT_EQ(bar.GetState(), LayoutScrollBar::kEntering);
    EXPECT_TRUE(rig.Playing("03_IN", kFramePart));
    EXPECT_TRUE(rig.Playing("03_IN", kThumbPart));
    for (int32_t i = 0; i < layouttest::AdvancesToEnd(testsupport::kScrollAnimationFrames); ++i) {
        bar.Update();
        EXPECT_EQ(bar.GetState(), LayoutScrollBar::kEntering) << i;
        Advance();
    }
    bar.Update();
    EXPECT_EQ(bar.GetState(), LayoutScrollBar::kShown);

    bar.PlayChange();
    EXPECT_EQ(bar.GetState(), LayoutScrollBar::kEntering);
    EXPECT_TRUE(rig.Playing("03_CHANGE", kFramePart));
    bar.ShowAtOnce();
    EXPECT_EQ(bar.GetState(), LayoutScrollBar::kShown);

    bar.Hide();
    EXPECT_EQ(bar.GetState(), LayoutScrollBar::kLeaving);
    for (int32_t i = 0; i < layouttest::AdvancesToEnd(testsupport::kScrollAnimationFrames); ++i)
        Advance();
    bar.Update();
    EXPECT_EQ(bar.GetState(), LayoutScrollBar::kHidden);
    bar.Show();
    bar.Reset();
    EXPECT_EQ(bar.GetState(), LayoutScrollBar::kHidden);
}

// The frame and thumb are found when the bar is set up: taken out of its
// clone's tree, where no search by name reaches it, the thumb still
// follows the list.
TEST_F(LayoutScrollBarTest, TheFrameAndThumbAreFoundOnceWhenTheBarIsSetUp)
{
    qmgl::scl::CPane* thumb = Thumb();
    qmgl::scl::CPane* frame = Frame();
    ASSERT_NE(thumb, nullptr);
    ASSERT_NE(frame, nullptr);
    qmgl::scl::CPane* parent = thumb->GetParent();
    ASSERT_NE(parent, nullptr);
    thumb->AddReference();
    parent->RemoveChild(thumb);
    ASSERT_EQ(bar.GetThumbHandle().FindPane("Parts"), nullptr);

    bar.SetRange(8, 30, 0, 0);
    EXPECT_EQ(thumb->GetWidth(), 120);
    bar.SetPosition(22, 0);
    EXPECT_NEAR(thumb->GetTranslation().y, -165.0f, 1e-3);
    bar.SetBarVisible(false);
    EXPECT_FALSE(testsupport::ShownItself(thumb));
    EXPECT_FALSE(testsupport::ShownItself(frame));

    EXPECT_TRUE(parent->AddChild(thumb, false));
    thumb->ReleaseReference();
}

}  // namespace
