// The now-playing notice: the notice key of the closed screen, its 15
// seconds, the close after an end of track, the notice of the next track
// in the background, a key press while it fades, and the message kept
// while fading that the draw shows under the layout lock (with the speed
// its name's ticker takes).
#include "layout/art_book/sound_track/dab_sound_track_notice_layout.h"

#include <gtest/gtest.h>

#include "layout/layout_system.h"
#include "layout/art_book/sound_track/sound_track_table.h"
#include "prg/layout/art_book/sound_track_rig.h"

namespace {

using soundtracktest::kNoticeLayout;
using soundtracktest::MessageText;

class DABSoundTrackNoticeTest : public soundtracktest::SoundTrackRig {
protected:
    // One press of the notice key (pressed in one update, let go in the next).
    void PressNoticeKey()
    {
        Update(NoticeKey());
        Update();
    }
    void UpdateNoticeUntilIdle()
    {
        for (int32_t i = 0; i < 40 && notice->Main().IsAnimationPlaying(); ++i)
            Update();
    }
    std::u16string NoticeText() const { return TextOf("music_name", kNoticeLayout); }
};

TEST_F(DABSoundTrackNoticeTest, TheKeyShowsTheFirstNameBeforeAnyTrackAndTheNoticeGoesAfter15Seconds)
{
    MakeTrack(0);
    EXPECT_FALSE(rig.Visible("Null_NowPlayingWindow", kNoticeLayout));
    EXPECT_EQ(notice->drawPriority, 13);
    TakeSounds();
    PressNoticeKey();
    EXPECT_TRUE(notice->IsShown());
    EXPECT_TRUE(track->IsNoticeShown());
    EXPECT_TRUE(rig.Visible("Null_NowPlayingWindow", kNoticeLayout));
    EXPECT_EQ(NoticeText(), MessageText(20168));
    EXPECT_EQ(TakeSounds(), (std::vector<int32_t>{385}));
    UpdateAt(114.9);
    EXPECT_TRUE(notice->IsShown());
    UpdateAt(115.0);
    EXPECT_FALSE(notice->IsShown());
    EXPECT_FALSE(track->IsNoticeShown());
    EXPECT_TRUE(rig.Playing("FO_ALL", kNoticeLayout));

    // A press while it fades out is dropped, not kept for later.
    PressNoticeKey();
    EXPECT_FALSE(notice->IsShown());
    EXPECT_FALSE(notice->HasPending());
    UpdateNoticeUntilIdle();
    track->QueueDraw(rig.Frame(), nullptr);
    notice->QueueDraw(rig.Frame(), nullptr);
    EXPECT_FALSE(notice->IsShown());
    EXPECT_TRUE(TakeSounds().empty());
}

TEST_F(DABSoundTrackNoticeTest, TheKeyWorksOnlyWhileTheScreenIsClosedEnabledAndNotBlocked)
{
    struct Case {
        const char* name;
        bool open;
        bool enabled;
        bool blocked;
        bool shows;
    };
    const Case cases[] = {{"closed", false, true, false, true},
                          {"screen open", true, true, false, false},
                          {"disabled", false, false, false, false},
                          {"blocked by the enlarged view", false, true, true, false}};
    for (const Case& c : cases) {
        MakeTrack(0);
        if (c.open)
            OpenScreen();
        track->noticeEnabled = c.enabled;
        track->noticeBlocked = c.blocked;
        PressNoticeKey();
        EXPECT_EQ(notice->IsShown(), c.shows) << c.name;
        notice->Hide();
        UpdateNoticeUntilIdle();
        track.reset();
    }
}

TEST_F(DABSoundTrackNoticeTest, AnEndOfTrackClosesTheNoticeOrAnnouncesTheNextTrack)
{
    MakeTrack(0);
    OpenScreen();
    track->MoveCursor(13, false);
    track->PlaySelected(2013);
    track->Close();
    for (int32_t i = 0; i < 40 && track->IsBusy(); ++i)
        Update();
    const double end = 100.0 + Menu::SoundTrackGetDuration(0, 13);
    now = end - 5.0;
    PressNoticeKey();
    ASSERT_TRUE(notice->IsShown());
    EXPECT_EQ(NoticeText(), MessageText(Menu::SoundTrackGetTitleTextId(0, 13)));
    UpdateNoticeUntilIdle();

    // With the screen open, the notice goes on the update after the end.
    OpenScreen();
    UpdateAt(end);
    EXPECT_EQ(track->GetPlayingTrack(), 0);
    EXPECT_TRUE(notice->IsShown());
    UpdateAt(end + 0.1);
    EXPECT_FALSE(notice->IsShown());

    // With the screen closed, the next track announces itself.
    track->Close();
    for (int32_t i = 0; i < 40 && track->IsBusy(); ++i)
        Update();
    UpdateNoticeUntilIdle();
    UpdateAt(end + 154.0);
    EXPECT_TRUE(notice->IsShown());
    EXPECT_EQ(NoticeText(), MessageText(Menu::SoundTrackGetTitleTextId(0, 1))) << "track 0 went on to track 1";
    EXPECT_TRUE(track->IsNoticeShown());
    UpdateAt(end + 154.1);
    EXPECT_TRUE(notice->IsShown()) << "the background end does not close its own notice";
}

TEST_F(DABSoundTrackNoticeTest, AMessageKeptWhileFadingIsShownByTheDrawUnderTheLayoutLock)
{
    ASSERT_TRUE(notice->Show(20100, false, false)) << "from Update, with the locking setter";
    EXPECT_EQ(NoticeText(), MessageText(20100));
    EXPECT_FLOAT_EQ(ScrollSpeed("music_name", kNoticeLayout), 1.7f);
    notice->Hide();
    EXPECT_FALSE(notice->Show(20101, true, false)) << "fading: kept";
    EXPECT_TRUE(notice->HasPending());
    EXPECT_EQ(notice->GetPendingMessage(), 20101);
    {
        const Layout::LayoutSystemLock held;
        notice->QueueDraw(rig.Frame(), nullptr);
    }
    EXPECT_FALSE(notice->IsShown()) << "not while the fade runs";
    for (int32_t i = 0; i < 40 && notice->Main().IsAnimationPlaying(); ++i)
        notice->Update();
    rig.TakeQueued();
    {
        const Layout::LayoutSystemLock held;
        notice->QueueDraw(rig.Frame(), nullptr);
    }
    EXPECT_TRUE(notice->IsShown());
    EXPECT_FALSE(notice->HasPending());
    EXPECT_EQ(NoticeText(), MessageText(20101));
    EXPECT_EQ(rig.TakeQueued(), (std::vector<const void*>{rig.LayoutOf(kNoticeLayout)}));
}

}  // namespace
