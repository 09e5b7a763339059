// The sound track player on the settable clock: play, pause and resume with
// their positions (also after days of uptime), jingles on the second
// player, the end of a track with loop and jingle skipping, the layers of
// album 3, and the enlarged view's hand-off.
#include "layout/art_book/sound_track/dab_sound_track_base_layout.h"

#include <gtest/gtest.h>

#include <optional>

#include "layout/art_book/sound_track/sound_track_table.h"
#include "prg/layout/art_book/sound_track_rig.h"

namespace {

using soundtracktest::MessageText;
using testsupport::BgmStart;

class DABSoundTrackPlaybackTest : public soundtracktest::SoundTrackRig {
protected:
    // The start taken from a channel, or a start of id -1.
    BgmStart Start(int32_t channel)
    {
        const std::optional<BgmStart> start = music.TakeStart(channel);
        return start.value_or(BgmStart{-1, 0, false, 0.0f});
    }
};

TEST_F(DABSoundTrackPlaybackTest, PlayPausesAndResumesFromThePausedPositionAfterLongUptimes)
{
    // 10^7 s of uptime: in single precision Now loses the half second.
    for (double base : {0.0, 1.0e7}) {
        SCOPED_TRACE(base);
        MakeTrack(0, base + 100.0);
        OpenScreen();
        track->PlaySelected(2000);
        const BgmStart first = Start(0);
        EXPECT_EQ(first.id, 2000);
        EXPECT_EQ(first.startMs, 0u);
        EXPECT_FALSE(first.loop) << "the loop flag is off";
        EXPECT_FLOAT_EQ(first.gain, 0.75f);
        EXPECT_EQ(TextOf("time_left"), u"02:34");
        EXPECT_EQ(TextOf("Title_Image_TrackName"), MessageText(20168));
        UpdateAt(base + 112.5);
        EXPECT_EQ(TextOf("elapsed_time"), u"00:12");
        music.TakeStops(0);
        track->PlaySelected(2000);
        EXPECT_TRUE(track->IsPaused());
        EXPECT_EQ(music.TakeStops(0), (std::vector<uint32_t>{500}));
        EXPECT_EQ(music.TakeStops(1), (std::vector<uint32_t>{500}));
        EXPECT_TRUE(rig.Visible("Play_Button"));
        EXPECT_FALSE(rig.Visible("Pause_Button"));
        UpdateAt(base + 125.0);
        EXPECT_EQ(TextOf("elapsed_time"), u"00:12") << "paused";
        now = base + 130.0;
        track->PlaySelected(2000);
        const BgmStart resumed = Start(0);
        EXPECT_EQ(resumed.id, 2000);
        EXPECT_EQ(resumed.startMs, 12500u);
        EXPECT_FALSE(resumed.loop);
        UpdateAt(base + 131.0);
        EXPECT_EQ(TextOf("elapsed_time"), u"00:13");
        EXPECT_DOUBLE_EQ(track->GetElapsed(), 13.5);
        track.reset();
    }
}

TEST_F(DABSoundTrackPlaybackTest, AJingleGoesToTheSecondPlayerAndIsForgottenWhenItEnds)
{
    MakeTrack(0);
    OpenScreen();
    track->PlaySelected(2000);
    Start(0);
    UpdateAt(105.0);
    track->MoveCursor(14, false);
    track->PlaySelected(2100);
    const BgmStart jingle = Start(1);
    EXPECT_EQ(jingle.id, 2100);
    EXPECT_FALSE(jingle.loop);
    EXPECT_EQ(Start(0).id, -1) << "the music goes on";
    EXPECT_EQ(track->GetPlayingTrack(), 0);
    EXPECT_EQ(TextOf("Title_Image_TrackName"), MessageText(20168));
    EXPECT_EQ(TextOf("time_left"), u"02:34");
    EXPECT_EQ(track->GetSecondStreamId(), 2100);
    UpdateAt(106.0);
    EXPECT_EQ(TextOf("elapsed_time"), u"00:06");
    EXPECT_EQ(track->GetSecondStreamId(), -1) << "the second player is idle again";
}

TEST_F(DABSoundTrackPlaybackTest, TheEndOfATrackSkipsJinglesWrapsAndLoopsWhatCanLoop)
{
    MakeTrack(0);
    OpenScreen();
    track->ToggleLoop();
    EXPECT_TRUE(track->IsLoopOn());
    EXPECT_EQ(TakeSounds(), (std::vector<int32_t>{385}));
    EXPECT_TRUE(rig.Visible("Loop_Button_loop"));
    track->MoveCursor(13, false);
    track->PlaySelected(2013);
    EXPECT_FALSE(Start(0).loop) << "track 13 cannot loop";
    track->SwitchAlbum(2, 0, false);
    const int32_t length = Menu::SoundTrackGetDuration(0, 13);
    UpdateAt(100.0 + length - 0.1);
    EXPECT_EQ(Start(0).id, -1);
    UpdateAt(100.0 + length);
    // Tracks 14-17 are jingles: the search wraps to track 0 of album 0.
    const BgmStart next = Start(0);
    EXPECT_EQ(next.id, 2000);
    EXPECT_TRUE(next.loop) << "track 0 starts with the loop flag";
    EXPECT_EQ(track->GetPlayingAlbum(), 0);
    EXPECT_EQ(track->GetPlayingTrack(), 0);
    EXPECT_EQ(TextOf("time_left"), u"02:34");

    UpdateAt(100.0 + length + 154.0);
    EXPECT_EQ(Start(0).id, 2000) << "a loopable track starts again";
    EXPECT_EQ(track->GetPlayingTrack(), 0);
}

TEST_F(DABSoundTrackPlaybackTest, AlbumThreesLayersTakeTurnsOnlyWhileItIsDisplayed)
{
    MakeTrack(3);
    OpenScreen();
    track->MoveCursor(3, false);
    track->PlaySelected(3203);
    EXPECT_EQ(Start(0).id, 3203);
    struct Case {
        double at;
        float layer0;
        float layer1;
    };
    const Case cases[] = {
        {100.5, 0.0f, 1.0f}, {111.0, 0.0f, 1.0f}, {111.25, 0.25f, 0.75f},
        {112.0, 1.0f, 0.0f}, {122.9, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        UpdateAt(c.at);
        EXPECT_FLOAT_EQ(music.LayerGain(0, 0), c.layer0) << c.at;
        EXPECT_FLOAT_EQ(music.LayerGain(0, 1), c.layer1) << c.at;
    }
    track->SwitchAlbum(1, 0, true);
    UpdateAt(123.5);
    EXPECT_FLOAT_EQ(music.LayerGain(0, 0), 1.0f) << "album 1 displayed: left as they are";
    EXPECT_FLOAT_EQ(music.LayerGain(0, 1), 0.0f);
}

TEST_F(DABSoundTrackPlaybackTest, AnEnlargedViewPausesAndGivesTheTrackBack)
{
    MakeTrack(0);
    OpenScreen();
    track->ResumeAfterZoom();
    const BgmStart title = Start(0);
    EXPECT_EQ(title.id, 811) << "no track started: the title menu's music";
    EXPECT_TRUE(title.loop);

    track->PlaySelected(2000);
    Start(0);
    UpdateAt(110.5);
    music.TakeStops(0);
    track->PauseForZoom();
    EXPECT_EQ(music.TakeStops(0), (std::vector<uint32_t>{500}));
    EXPECT_TRUE(track->IsPaused());
    track->PlayEntryStream(77, false);
    EXPECT_EQ(Start(0).id, 77);
    EXPECT_TRUE(track->IsEntryPlaying());
    now = 200.0;
    track->ResumeAfterZoom();
    const BgmStart resumed = Start(0);
    EXPECT_EQ(resumed.id, 2000);
    EXPECT_EQ(resumed.startMs, 10500u);
    EXPECT_TRUE(track->IsTrackPlaying());
    EXPECT_FALSE(track->IsEntryPlaying());

    // Paused by hand, the track stays paused and the work's sound stops.
    UpdateAt(201.0);
    track->PlaySelected(2000);
    track->PauseForZoom();
    track->PlayEntryStream(77, false);
    Start(0);
    music.SetPlaying(0, true);
    music.TakeStops(0);
    track->ResumeAfterZoom();
    EXPECT_EQ(music.TakeStops(0), (std::vector<uint32_t>{500}));
    EXPECT_EQ(Start(0).id, -1);
    EXPECT_TRUE(track->IsPaused());
}

}  // namespace
