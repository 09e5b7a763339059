// The art book window pattern on a layout built in memory: when Opening
// and Closing settle (the update after the animation ends), which updates
// step the layout, what is queued, and Open over a running Close.
#include "layout/art_book/dab_window_pattern.h"

#include <gtest/gtest.h>

#include "prg/layout/screen_layout_rig.h"
#include "qmgl/scl/animation/animation.h"
#include "support/arena_scope.h"
#include "support/layout/art_book_layout_builder.h"

namespace {

using Layout::DABWindowState;
using testsupport::kArtBookAnimationSteps;

class DABWindowPatternTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rig.Build(0, testsupport::ArtBookCaptionPanes(), testsupport::ArtBookAnimations({"FI_ALL", "FO_ALL"}, {"LOOP"}));
        window.Bind(rig.Instance(0));
        Layout::BindDABHandle(other, rig.Instance(0));
    }
    float Frame(const char* name) const { return rig.FindAnimation(name)->GetFrame(); }
    // Updates until the state changes; the updates taken (-1: none in 100).
    int32_t UpdatesUntilChange()
    {
        const DABWindowState start = window.GetState();
        for (int32_t n = 1; n <= 100; ++n) {
            window.Update();
            if (window.GetState() != start)
                return n;
        }
        return -1;
    }

    testsupport::ArenaScope arenas;
    layouttest::ScreenLayoutRig rig;
    Layout::DABWindowPattern window;
    Layout::LayoutObject other;
};

TEST_F(DABWindowPatternTest, OpeningAndClosingSettleOnTheUpdateAfterTheirAnimationEnds)
{
    EXPECT_EQ(window.GetState(), DABWindowState::kHidden);
    EXPECT_FALSE(window.IsBusy());
    window.Open("FI_ALL");
    EXPECT_EQ(window.GetState(), DABWindowState::kOpening);
    EXPECT_TRUE(window.IsBusy());
    EXPECT_TRUE(rig.Playing("FI_ALL"));
    EXPECT_EQ(UpdatesUntilChange(), kArtBookAnimationSteps + 1);
    EXPECT_EQ(window.GetState(), DABWindowState::kShown);
    EXPECT_FALSE(window.IsBusy());

    window.Close("FO_ALL");
    EXPECT_TRUE(window.IsBusy());
    EXPECT_TRUE(rig.Playing("FO_ALL"));
    EXPECT_EQ(UpdatesUntilChange(), kArtBookAnimationSteps + 1);
    EXPECT_EQ(window.GetState(), DABWindowState::kHidden);
}

TEST_F(DABWindowPatternTest, OnlyAHiddenLayoutIsNeitherSteppedNorQueued)
{
    PlayDABAnimation(other, "LOOP");
    window.Update();
    EXPECT_FLOAT_EQ(Frame("LOOP"), 0.0f) << "hidden: not stepped";
    window.QueueDraw(rig.Frame());
    EXPECT_TRUE(rig.TakeQueued().empty());

    window.Open("FI_ALL");
    window.QueueDraw(rig.Frame());
    EXPECT_EQ(rig.TakeQueued(), std::vector<const void*>{rig.LayoutOf(0)});
    UpdatesUntilChange();
    window.Close("FO_ALL");
    for (int32_t i = 0; i < kArtBookAnimationSteps; ++i)
        window.Update();
    const float before = Frame("LOOP");
    window.Update();
    ASSERT_EQ(window.GetState(), DABWindowState::kHidden);
    EXPECT_NE(Frame("LOOP"), before) << "the update that ends Closing steps the layout";
    const float closed = Frame("LOOP");
    window.Update();
    EXPECT_FLOAT_EQ(Frame("LOOP"), closed);
    window.QueueDraw(rig.Frame());
    EXPECT_TRUE(rig.TakeQueued().empty());
}

TEST_F(DABWindowPatternTest, OpenWhileClosingRestartsTheOpenAnimationAndCleanupHides)
{
    window.Open("FI_ALL");
    UpdatesUntilChange();
    window.Close("FO_ALL");
    window.Update();
    window.Update();
    window.Open("FI_ALL");
    EXPECT_EQ(window.GetState(), DABWindowState::kOpening);
    EXPECT_TRUE(rig.Playing("FI_ALL"));
    EXPECT_FLOAT_EQ(Frame("FI_ALL"), 0.0f) << "from its first frame";
    EXPECT_FALSE(rig.Playing("FO_ALL"));
    window.Update();
    window.Open("FI_ALL");
    EXPECT_GT(Frame("FI_ALL"), 0.0f) << "the running open animation runs on";
    window.Cleanup();
    EXPECT_EQ(window.GetState(), DABWindowState::kHidden);
    EXPECT_FALSE(window.IsBusy());
}

}  // namespace
