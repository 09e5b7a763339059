// The art book menus' names reach the layouts' own operations: each alias
// is called on a layout and what the operation did is read back; an
// installed layout is what GetLayout answers.
#include "layout/art_book/dab_layout_aliases.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "prg/layout/art_book/art_work_layout_rig.h"
#include "prg/layout/screen_layout_rig.h"
#include "support/arena_scope.h"
#include "support/layout/art_book_layout_builder.h"
#include "support/layout/art_book_sound_players.h"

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

// The art work screens are the real layouts, built in memory.
class DABArtWorkAliasesTest : public artworktest::ArtWorkLayoutRig {};

TEST_F(DABArtWorkAliasesTest, TheArtWorkScreensTakeTheMenusNames)
{
    const Layout::DigitalArtBookRecord records[] = {
        {1, 4, 0, 0, 0, 0, 10.0f, 10.0f, "img_004", "", 0, 0, 0, 0, "", -1, -1, 0, 0},
        {2, 5, 0, 0, 0, 0, 10.0f, 10.0f, "img_005", "", 0, 0, 0, 2, "", -1, -1, 0, 0},
    };
    Book().BuildCatalogue(records, 2);
    BuildLayouts();
    Layout::SetLeftArrow(*base, true);
    Layout::SetRightArrow(*base, true);
    Layout::SetRightArrow(*base, false);
    EXPECT_TRUE(ShownItself(artworktest::kBaseInstance, "Null_Arrow_left"));
    EXPECT_FALSE(ShownItself(artworktest::kBaseInstance, "Null_Arrow_right"));
    Layout::OpenPage(*image, 1, 4);
    EXPECT_EQ(image->GetState(), Layout::DABArtWorkWindowLayout::kPageRequested);
    EXPECT_EQ(image->GetPage(), 4);
    Layout::OpenPage(*character, 2, 5);
    Step(40);
    Layout::ClosePage(*character, 2, 5);
    EXPECT_EQ(character->GetState(), Layout::DABArtWorkWindowLayout::kFadingOut);
    EXPECT_TRUE(rig.Playing(Part(0, "FO_ALL").c_str(), artworktest::kCharacterInstance));
    Layout::SetLeftArrowAllowed(*zoom, false);
    zoom->Open("img_004", 10, 10, false);
    EXPECT_FALSE(ShownItself(artworktest::kZoomInstance, "Null_arrow_left"));
    Layout::SetLeftArrowAllowed(*zoom, true);
    Layout::ChangeImage(*zoom, "img_005", 10, 20, true);
    EXPECT_EQ(zoom->GetState(), Layout::DABArtWorkZoomLayout::kSwitchingOut);
    Step(40);
    EXPECT_TRUE(ShownItself(artworktest::kZoomInstance, "Null_Chara_Image")) << "the character flag came through";
    EXPECT_TRUE(ShownItself(artworktest::kZoomInstance, "Null_arrow_left"));
    Layout::SetText(*caption, 20015);
    EXPECT_EQ(caption->GetState(), Layout::DABWindowState::kHidden) << "a text opens nothing";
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
