// The place notices over a layout built in memory: the next-place notice
// stays until closed, the place name leaves by itself after its entrance,
// and both hide at once.
#include "layout/ingame_window/ingame_place_parts.h"

#include <gtest/gtest.h>

#include "prg/layout/screen_layout_rig.h"
#include "support/arena_scope.h"

namespace {

using Layout::IngameNextPlacePart;
using Layout::IngamePlacePart;
using layouttest::kNullPane;
using layouttest::kPicturePane;
using testsupport::MakePane;

class IngamePlacePartsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::PaneSpec root = MakePane("root", kNullPane, 1280, 720);
        root.children = {MakePane("NEXT_PLACE", kPicturePane), MakePane("PLACE", kPicturePane)};
        rig.Build(0, root,
                  {layouttest::Animation("NEXT_PLACE_IN", 2), layouttest::Animation("NEXT_PLACE_LOOP", 20, true),
                   layouttest::Animation("NEXT_PLACE_OUT", 2), layouttest::Animation("P_BASE_IN", 2),
                   layouttest::Animation("P_BASE_OUT", 3), layouttest::Animation("P_LOOP", 20, true),
                   layouttest::Animation("P_SFNT_IN", 2), layouttest::Animation("P_SFNT_OUT", 2)});
        nextPlace.Setup(rig.Instance(), nullptr);
        place.Setup(rig.Instance(), nullptr);
    }
    void Steps(int32_t count)
    {
        for (int32_t i = 0; i < count; ++i) {
            nextPlace.Step();
            place.Step();
            rig.Instance()->AdvanceFrame();
        }
    }

    testsupport::ArenaScope arenas;
    layouttest::ScreenLayoutRig rig;
    IngameNextPlacePart nextPlace;
    IngamePlacePart place;
};

TEST_F(IngamePlacePartsTest, TheNextPlaceStaysWhileThePlaceNameLeavesByItself)
{
    nextPlace.Show(1020);
    place.Show(1019);
    EXPECT_TRUE(rig.Visible("NEXT_PLACE"));
    EXPECT_TRUE(rig.Visible("PLACE"));
    EXPECT_TRUE(rig.Playing("NEXT_PLACE_LOOP"));
    EXPECT_TRUE(rig.Playing("P_LOOP"));
    Steps(layouttest::AdvancesToEnd(2) + 1);
    EXPECT_EQ(nextPlace.GetState(), IngameNextPlacePart::kShown);
    EXPECT_EQ(place.GetState(), IngamePlacePart::kClosing) << "the name leaves after its entrance";
    EXPECT_TRUE(rig.Playing("P_BASE_OUT"));
    EXPECT_TRUE(rig.Playing("P_SFNT_OUT"));
    Steps(layouttest::AdvancesToEnd(3) + 1);
    EXPECT_EQ(place.GetState(), IngamePlacePart::kIdle);
    Steps(100);
    EXPECT_EQ(nextPlace.GetState(), IngameNextPlacePart::kShown) << "until it is closed";
    nextPlace.Close();
    EXPECT_EQ(nextPlace.GetState(), IngameNextPlacePart::kClosing);
    Steps(layouttest::AdvancesToEnd(2) + 1);
    EXPECT_EQ(nextPlace.GetState(), IngameNextPlacePart::kIdle);
}

TEST_F(IngamePlacePartsTest, HidesAreImmediateAndClosesOnlyWhereTheyApply)
{
    place.Close();
    nextPlace.Close();
    EXPECT_EQ(place.GetState(), IngamePlacePart::kIdle);
    EXPECT_EQ(nextPlace.GetState(), IngameNextPlacePart::kIdle);
    nextPlace.Show(1020);
    place.Show(1019);
    place.Close();
    EXPECT_EQ(place.GetState(), IngamePlacePart::kClosing);
    nextPlace.Hide();
    place.Hide();
    EXPECT_EQ(nextPlace.GetState(), IngameNextPlacePart::kIdle);
    EXPECT_EQ(place.GetState(), IngamePlacePart::kIdle);
    EXPECT_FALSE(rig.Visible("NEXT_PLACE"));
    EXPECT_FALSE(rig.Visible("PLACE"));
    EXPECT_EQ(place.GetPlaceId(), 1019);
}

}  // namespace
