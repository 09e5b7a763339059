// The art work caption window: its own open and close animations, the
// window pattern's Open while closing, and the message it shows.
#include "layout/art_book/dab_art_work_caption_layout.h"

#include <gtest/gtest.h>

#include "prg/layout/art_book/art_book_layout_rig.h"
#include "prg/layout/art_book/art_work_layout_rig.h"
#include "support/layout/art_book_work_layout_builder.h"

namespace {

using artworktest::kCaptionInstance;
using Layout::DABArtWorkCaptionLayout;

class ArtWorkCaptionTest : public artworktest::ArtWorkLayoutRig {};

TEST_F(ArtWorkCaptionTest, TheCaptionWindowOpensAndClosesWithItsWindowAnimations)
{
    BuildLayouts();
    EXPECT_EQ(caption->drawPriority, 12);
    caption->Open();
    EXPECT_TRUE(rig.Playing("WINDOW_FI", kCaptionInstance));
    Step(testsupport::kArtBookAnimationSteps + 1);
    EXPECT_EQ(caption->GetState(), Layout::DABWindowState::kShown);
    caption->Close();
    EXPECT_TRUE(rig.Playing("WINDOW_FO", kCaptionInstance));
    EXPECT_TRUE(caption->IsBusy());
    Step();
    caption->Open();
    EXPECT_EQ(caption->GetState(), Layout::DABWindowState::kOpening) << "open while closing";
    EXPECT_TRUE(rig.Playing("WINDOW_FI", kCaptionInstance));
}

// With the art book's message files loaded.
class ArtWorkCaptionTextTest : public artbooklayouttest::ArtBookLayoutRig {};

TEST_F(ArtWorkCaptionTextTest, AMessageGoesIntoTheTextBox)
{
    layouts.Build(0, testsupport::ArtWorkCaptionPanes(), testsupport::ArtBookAnimations({"WINDOW_FI", "WINDOW_FO"}));
    DABArtWorkCaptionLayout window(layouts.Instance(0));
    window.Setup();
    window.SetMessage(20015);
    EXPECT_EQ(Text("TextBox"), u"20015");
    window.SetMessage(22003);
    EXPECT_EQ(Text("TextBox"), u"22003");
    EXPECT_FALSE(window.IsBusy()) << "a text opens nothing";
}

}  // namespace
