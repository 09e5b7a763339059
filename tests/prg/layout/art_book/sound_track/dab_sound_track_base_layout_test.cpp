// The sound track screen over layouts built in memory: what Setup and Open
// show, the list window and its edges, switching albums and the arrow that
// turns itself off, the button guide, and Cleanup's stop of both players.
#include "layout/art_book/sound_track/dab_sound_track_base_layout.h"

#include <gtest/gtest.h>

#include "layout/art_book/sound_track/sound_track_table.h"
#include "prg/layout/art_book/sound_track_rig.h"

namespace {

using Layout::DABSoundTrackBaseLayout;
using soundtracktest::kListLayout;
using soundtracktest::MessageText;

class DABSoundTrackScreenTest : public soundtracktest::SoundTrackRig {
protected:
    std::u16string TrackName(int32_t album, int32_t track) const
    {
        return MessageText(Menu::SoundTrackGetTitleTextId(album, track));
    }
};

TEST_F(DABSoundTrackScreenTest, SetupHidesTheAlbumsAndOpenShowsTheChaptersAlbum)
{
    MakeTrack(2);
    EXPECT_EQ(track->GetState(), DABSoundTrackBaseLayout::kClosed);
    EXPECT_EQ(track->drawPriority, 12);
    for (const char* pane : {"Null_logo_album_03", "Title_image3", "Pause_Button", "ArrowON_left_side"})
        EXPECT_FALSE(rig.Visible(pane)) << pane;
    EXPECT_TRUE(rig.Visible("Play_Button"));
    EXPECT_EQ(TextOf("elapsed_time"), u"00:00");
    EXPECT_EQ(TextOf("time_left"), u"00:00");
    EXPECT_FALSE(rig.Visible("02_Null_cursor", kListLayout));
    track->QueueDraw(rig.Frame(), nullptr);
    EXPECT_TRUE(rig.TakeQueued().empty()) << "a closed screen draws nothing";

    // The rows are clones of the list's ticker name: each scrolls as its
    // template does, at the speed the screen gives it.
    track->Open();
    EXPECT_FLOAT_EQ(ScrollSpeed("02_text_listname", kListLayout), 3.0f) << "only the highlighted name scrolls";
    EXPECT_FLOAT_EQ(ScrollSpeed("03_text_listname", kListLayout), 0.0f);
    EXPECT_EQ(track->GetState(), DABSoundTrackBaseLayout::kOpening);
    EXPECT_TRUE(track->IsBusy());
    EXPECT_TRUE(rig.Visible("Null_logo_album_03"));
    EXPECT_FALSE(rig.Visible("Null_logo_album_01"));
    EXPECT_TRUE(rig.Visible("Title_image3"));
    EXPECT_TRUE(rig.Playing("TITLE_GAME_3_ON"));
    EXPECT_TRUE(rig.Playing("TITLE_IMAGE_03_FI"));
    EXPECT_EQ(RowText(0), TrackName(2, 0));
    EXPECT_EQ(RowText(7), TrackName(2, 7));
    EXPECT_TRUE(rig.Visible("02_Null_cursor", kListLayout));
    EXPECT_FALSE(rig.Visible("03_Null_cursor", kListLayout));
    EXPECT_TRUE(rig.Visible("Null_loop_button")) << "no track started";
    EXPECT_FALSE(rig.Visible("Loop_Button_loop"));
    track->QueueDraw(rig.Frame(), nullptr);
    const std::vector<const void*> queued = rig.TakeQueued();
    ASSERT_EQ(queued.size(), 4u) << "the screen, its list and the scroll bar's two parts";
    EXPECT_EQ(queued[0], rig.LayoutOf(0));
    for (int32_t i = 0; i < 40 && track->IsBusy(); ++i)
        Update();
    EXPECT_EQ(track->GetState(), DABSoundTrackBaseLayout::kActive);
}

TEST_F(DABSoundTrackScreenTest, OpenAlwaysSelectsTrackZeroOfTheManagersChapter)
{
    MakeTrack(0);
    OpenScreen();
    for (int32_t t = 1; t <= 3; ++t)
        track->MoveCursor(t, false);
    EXPECT_EQ(track->GetSelectedTrack(), 3);
    track->Close();
    for (int32_t i = 0; i < 40 && track->IsBusy(); ++i)
        Update();
    EXPECT_EQ(track->GetState(), DABSoundTrackBaseLayout::kClosed);
    Layout::DigitalArtBookManager::GetInstance()->chapter = 1;
    OpenScreen();
    EXPECT_EQ(track->GetDisplayedAlbum(), 1);
    EXPECT_EQ(track->GetSelectedTrack(), 0);
    EXPECT_EQ(track->GetCursorRow(), 0);
    EXPECT_EQ(RowText(0), TrackName(1, 0));
}

TEST_F(DABSoundTrackScreenTest, TheListWindowShowsTheAlbumsLastTracksAndKeepsToItsRows)
{
    MakeTrack(0);
    OpenScreen();
    ASSERT_EQ(Menu::SoundTrackCount(0), 18);
    for (int32_t t = 1; t <= 3; ++t)
        track->MoveCursor(t, false);
    EXPECT_EQ(TakeSounds(), (std::vector<int32_t>{384}));
    // Track 15 on row 2: 15 + 8 - 2 passes the 18 tracks, so the window
    // ends at the last track.
    track->MoveCursor(15, true);
    EXPECT_EQ(track->GetSelectedTrack(), 15);
    EXPECT_EQ(track->GetCursorRow(), 5);
    for (int32_t r = 0; r < 8; ++r)
        EXPECT_EQ(RowText(r), TrackName(0, 10 + r)) << "row " << r;
    EXPECT_TRUE(rig.Visible("07_Null_cursor", kListLayout));
    EXPECT_EQ(track->ScrollBar().GetTotalCount(), 18);

    track->Close();
    for (int32_t i = 0; i < 40 && track->IsBusy(); ++i)
        Update();
    OpenScreen();
    for (int32_t t = 1; t <= 8; ++t)
        track->MoveCursor(t, false);
    EXPECT_EQ(track->GetCursorRow(), 7) << "down from row 7 keeps row 7";
    EXPECT_EQ(RowText(7), TrackName(0, 8));
    EXPECT_EQ(RowText(0), TrackName(0, 1));
    for (int32_t t = 7; t >= 0; --t)
        track->MoveCursor(t, true);
    EXPECT_EQ(track->GetCursorRow(), 0) << "up from row 0 keeps row 0";
    EXPECT_EQ(RowText(0), TrackName(0, 0));
    EXPECT_TRUE(rig.Playing("02_Cursor_ON", kListLayout));
}

TEST_F(DABSoundTrackScreenTest, SwitchingAlbumsLightsAnArrowThatTurnsItselfOff)
{
    MakeTrack(0);
    OpenScreen();
    TakeSounds();
    track->SwitchAlbum(0, 3, true);
    EXPECT_TRUE(TakeSounds().empty()) << "the displayed album";
    EXPECT_EQ(AnimationOf(track->Arrows()), "");
    EXPECT_EQ(track->GetSelectedTrack(), 0);

    track->SwitchAlbum(1, 3, false);
    EXPECT_EQ(TakeSounds(), (std::vector<int32_t>{384}));
    EXPECT_EQ(track->GetDisplayedAlbum(), 1);
    EXPECT_EQ(track->GetSelectedTrack(), 3);
    EXPECT_EQ(AnimationOf(track->Arrows()), "TITLE_ARROW_RIGHT_ON");
    EXPECT_TRUE(rig.Visible("ArrowON_right_side"));
    EXPECT_FALSE(rig.Visible("ArrowON_left_side"));
    EXPECT_FALSE(rig.Visible("Title_image"));
    EXPECT_TRUE(rig.Playing("TITLE_GAME_1_OFF"));
    EXPECT_TRUE(rig.Visible("Title_image2"));
    EXPECT_TRUE(rig.Visible("Null_logo_album_02"));
    EXPECT_EQ(RowText(track->GetCursorRow()), TrackName(1, 3));
    for (int32_t i = 0; i < layouttest::AdvancesToEnd(testsupport::kArtBookSoundShortFrames); ++i)
        Update();
    EXPECT_EQ(AnimationOf(track->Arrows()), "TITLE_ARROW_RIGHT_ON") << "still lit on the update it ends";
    Update();
    EXPECT_EQ(AnimationOf(track->Arrows()), "TITLE_ARROW_RIGHT_OFF");
}

TEST_F(DABSoundTrackScreenTest, TheGuideFollowsTheAlbumTheLoopAndTheSelectedJingle)
{
    constexpr int32_t kBlank = -1;
    MakeTrack(3);
    OpenScreen();
    EXPECT_EQ(CaptionText(), Guide({20019, 20008, kBlank, 20018, 20009, kBlank, 20025, 20014, kBlank, 20011,
                                        20001}))
        << "album 3 with the loop entry";
    track->SwitchAlbum(0, 14, true);
    EXPECT_EQ(CaptionText(), Guide({20019, 20008, kBlank, 20018, 20028, kBlank, 20025, 20014, kBlank, 20012,
                                        20001}))
        << "a jingle selected on album 0";
    track->MoveCursor(13, true);
    track->PlaySelected(2013);
    EXPECT_EQ(CaptionText(), Guide({20019, 20008, kBlank, 20018, 20009, kBlank, 20012, 20001}))
        << "track 13 cannot loop: no loop entry";
    EXPECT_FALSE(rig.Visible("Null_loop_button"));
}

TEST_F(DABSoundTrackScreenTest, CleanupStopsAndResetsBothPlayers)
{
    MakeTrack(0);
    OpenScreen();
    track->PlaySelected(2000);
    track->MoveCursor(14, false);
    track->PlaySelected(2100);
    music.SetPlaying(0, true);
    music.SetPlaying(1, true);
    music.TakeStops(0);
    music.TakeStops(1);
    track->Cleanup();
    EXPECT_EQ(music.TakeStops(0), (std::vector<uint32_t>{200}));
    EXPECT_EQ(music.TakeStops(1), (std::vector<uint32_t>{200}));
    EXPECT_FALSE(music.TakeStart(0).has_value()) << "reset";
    EXPECT_FALSE(music.TakeStart(1).has_value());
    EXPECT_EQ(track->GetState(), DABSoundTrackBaseLayout::kClosed);
}

}  // namespace
