// The art book menus' names reach the layouts' own operations: each alias
// is called on a layout and what the operation did (or, on a stand-in, the
// call it logged) is read back; an installed layout is what GetLayout
// answers.
#include "layout/art_book/dab_layout_aliases.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "prg/layout/screen_layout_rig.h"
#include "support/arena_scope.h"
#include "support/art_book_layout_builder.h"
#include "support/art_book_sound_players.h"

namespace {

using Calls = std::vector<std::string>;

TEST(DABLayoutAliasesTest, TheTopScreensTakeTheMenusNames)
{
    testsupport::ArenaScope arenas;
    layouttest::ScreenLayoutRig rig;
    rig.Build(0, testsupport::ArtBookTopPanes(), testsupport::ArtBookTopAnimations());
    rig.Build(1, testsupport::ArtBookCaptionPanes(), testsupport::ArtBookCaptionAnimations());
    {
        Layout::DABTopLayout top(rig.Instance(0));
        top.Setup();
        Layout::SelectCategory(top, 2);
        EXPECT_EQ(top.GetSelectedPackage(), 2);
        Layout::ShowChapterCursor(top, 3);
        EXPECT_EQ(top.GetChapterRow(), 3);
        EXPECT_TRUE(rig.Playing("Chapter_text_on_04_IN"));
        Layout::MoveChapterCursor(top, 1);
        EXPECT_EQ(top.GetChapterRow(), 1);
        EXPECT_TRUE(rig.Playing("Chapter_text_on_04_OUT"));
        Layout::DABCaptionLayout caption(rig.Instance(1));
        caption.Setup();
        Layout::Show(caption);
        EXPECT_TRUE(rig.Playing("FI_ALL", 1));
        caption.SetText(u"guide");
        Layout::Hide(caption);
        EXPECT_TRUE(rig.Playing("FO_ALL", 1));
        EXPECT_EQ(caption.GetState(), Layout::DABWindowState::kClosing);
        EXPECT_EQ(testsupport::ArtBookPaneText(static_cast<const qmgl::scl::CLayout*>(rig.LayoutOf(1)), "caption_text"),
                  u"guide");
    }
    rig.ReleaseAll();
}

TEST(DABLayoutAliasesTest, TheArtWorkScreensTakeTheMenusNames)
{
    Layout::DABArtWorkBaseLayout base(nullptr);
    Layout::SetLeftArrow(base, true);
    Layout::SetRightArrow(base, false);
    EXPECT_EQ(base.TakeCalls(), (Calls{"SetLeftArrowVisible 1", "SetRightArrowVisible 0"}));
    Layout::DABArtWorkImageLayout image(nullptr);
    Layout::DABArtWorkCharacterLayout character(nullptr);
    Layout::OpenPage(image, 1, 4);
    Layout::ClosePage(character, 2, 5);
    EXPECT_EQ(image.TakeCalls(), Calls{"Open 1 4"});
    EXPECT_EQ(character.TakeCalls(), Calls{"Close 2 5"});
    Layout::DABArtWorkZoomLayout zoom(nullptr);
    Layout::ChangeImage(zoom, "img_007", 10, 20, true);
    Layout::SetLeftArrowAllowed(zoom, false);
    EXPECT_EQ(zoom.TakeCalls(), (Calls{"RequestImage img_007 1", "SetLeftArrowFlag 0"}));
    Layout::DABArtWorkCaptionLayout window(nullptr);
    Layout::SetText(window, 20015);
    EXPECT_EQ(window.TakeCalls(), Calls{"SetMessage 20015"});
}

TEST(DABLayoutAliasesTest, TheSoundTrackTakesTheMenusNames)
{
    // A layout on no instance, over music players of the test's own.
    testsupport::ArtBookSoundPlayers players;
    Layout::DABSoundTrackBaseLayout track(nullptr);
    track.UsePlayers(players.Channel(0), players.Channel(1));
    Layout::ChangeAlbum(track, 3, 2, true);
    EXPECT_EQ(track.GetDisplayedAlbum(), 3);
    EXPECT_EQ(track.GetSelectedTrack(), 2);
    EXPECT_TRUE(Layout::IsTrackButtonShown(track));
    Layout::PlayTrack(track, 3202);
    EXPECT_EQ(players.TakeStart(0)->id, 3202);
    EXPECT_TRUE(Layout::IsPlaying(track));
    EXPECT_FALSE(Layout::IsTrackButtonShown(track));
    Layout::PauseTrack(track);
    EXPECT_FALSE(Layout::IsPlaying(track));
    Layout::PlayStream(track, 3300, false);
    EXPECT_EQ(players.TakeStart(0)->id, 3300);
    Layout::ResumeTrack(track);
    EXPECT_TRUE(Layout::IsPlaying(track));
}

TEST(DABLayoutAliasesTest, AnInstalledStandInIsTheLayout)
{
    Layout::DABArtWorkZoomLayout zoom(nullptr);
    EXPECT_EQ(Layout::DABArtWorkZoomLayout::GetLayout(), nullptr) << "no manager, nothing installed";
    Layout::DABArtWorkZoomLayout::Install(&zoom);
    EXPECT_EQ(Layout::DABArtWorkZoomLayout::GetLayout(), &zoom);
    EXPECT_EQ(Layout::DABTopLayout::GetLayout(), nullptr) << "each class has its own";
    Layout::DABArtWorkZoomLayout::Install(nullptr);
}

}  // namespace
