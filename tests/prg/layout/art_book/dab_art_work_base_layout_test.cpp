// The art work frame: its book's title picture, the cached page arrows, and
// the window pattern's states on it (open, close, busy until the update
// after the animation ends, drawn while not hidden).
#include "layout/art_book/dab_art_work_base_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "prg/layout/art_book/art_work_layout_rig.h"

namespace {

using artworktest::kBaseInstance;
using Layout::DABArtWorkBaseLayout;

constexpr int32_t kBaseSteps = testsupport::kArtBookAnimationSteps;

class ArtWorkBaseTest : public artworktest::ArtWorkLayoutRig {};

TEST_F(ArtWorkBaseTest, TheFrameShowsTheTitleOfItsBook)
{
    const std::vector<std::string> titles = testsupport::ArtWorkBaseTitles();
    BuildLayouts();
    for (int32_t book = 0; book <= 3; ++book) {
        testsupport::ClearAssignedTexturesBelow(Layout(kBaseInstance)->GetRootPane());
        Book().book = book;
        base->Setup();
        const qmgl::scl::S_RESOURCE_VALUE* assigned = Assigned(kBaseInstance, "Artwork");
        if (book < 3)
            EXPECT_EQ(assigned, Layout(kBaseInstance)->FindResource(titles[book].c_str())) << book;
        else
            EXPECT_EQ(assigned, nullptr) << "another book leaves the pane as authored";
        EXPECT_EQ(base->drawPriority, 9);
    }
}

TEST_F(ArtWorkBaseTest, ArrowsChangeOnlyWhenTheirFlagChanges)
{
    BuildLayouts();
    base->SetLeftArrowVisible(false);
    base->SetRightArrowVisible(false);
    EXPECT_TRUE(ShownItself(kBaseInstance, "Null_Arrow_left")) << "a first hide leaves the pane as authored";
    EXPECT_TRUE(ShownItself(kBaseInstance, "Null_Arrow_right"));
    base->SetLeftArrowVisible(true);
    base->SetLeftArrowVisible(false);
    EXPECT_FALSE(ShownItself(kBaseInstance, "Null_Arrow_left"));
    EXPECT_TRUE(ShownItself(kBaseInstance, "Null_Arrow_right"));
    Pane(kBaseInstance, "Null_Arrow_left")->SetVisible(true);
    base->SetLeftArrowVisible(false);
    EXPECT_TRUE(ShownItself(kBaseInstance, "Null_Arrow_left")) << "a repeated flag is not applied again";

    base->SetArrowsVisible(false);
    EXPECT_FALSE(ShownItself(kBaseInstance, "Null_Arrow_all"));
    Pane(kBaseInstance, "Null_Arrow_all")->SetVisible(true);
    base->SetArrowsVisible(false);
    EXPECT_FALSE(ShownItself(kBaseInstance, "Null_Arrow_all")) << "the group has no cache";
}

TEST_F(ArtWorkBaseTest, TheFrameIsBusyUntilTheUpdateAfterItsAnimationEnds)
{
    BuildLayouts();
    EXPECT_FALSE(Queued(base));
    base->Open();
    EXPECT_TRUE(rig.Playing("FI_ALL", kBaseInstance));
    EXPECT_TRUE(base->IsBusy());
    Step(kBaseSteps);
    EXPECT_FALSE(rig.Playing("FI_ALL", kBaseInstance)) << "ended on this step";
    EXPECT_TRUE(base->IsBusy()) << "not yet seen by an update";
    Step();
    EXPECT_FALSE(base->IsBusy());
    EXPECT_EQ(base->GetState(), Layout::DABWindowState::kShown);
    EXPECT_TRUE(Queued(base));

    base->Close();
    EXPECT_TRUE(rig.Playing("FO_ALL", kBaseInstance));
    Step(kBaseSteps + 1);
    EXPECT_EQ(base->GetState(), Layout::DABWindowState::kHidden);
    EXPECT_FALSE(Queued(base));
}

}  // namespace
