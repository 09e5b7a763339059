// The art work caption window: its own open and close animations and the
// window pattern's Open while closing.
#include "layout/art_book/dab_art_work_caption_layout.h"

#include <gtest/gtest.h>

#include "prg/layout/art_book/art_work_layout_rig.h"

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

}  // namespace
