// The sound track screen's lifecycle: binding, open and close, the state
// steps and the per-frame order of Update.
#include "layout/art_book/sound_track/dab_sound_track_base_layout.h"

#include <cstdio>

#include "layout/art_book/sound_track/dab_sound_track_names.h"
#include "layout/art_book/sound_track/dab_sound_track_notice_layout.h"
#include "layout/art_book/dab_caption_layout.h"
#include "layout/art_book/digital_art_book_manager.h"
#include "layout/layout_frame_context.h"
#include "layout/layout_manager.h"
#include "sound/bgm/bgm_channel.h"
#include "sound/bgm/bgm_stream_control.h"
#include "sound/sound_system.h"

namespace Layout {
namespace {

constexpr int32_t kSoundTrackDrawPriority = 12;
// Part kinds of kind 160's part list.
constexpr int32_t kTrackListPartKind = 161;
constexpr int32_t kTrackScrollFrameKind = 134;
constexpr int32_t kTrackScrollThumbKind = 135;
constexpr float kTrackListScrollLength = 450.0f;
// The list-part instances of the rows start at 2 (0 and 1 are authored).
constexpr int32_t kTrackFirstRowPart = 2;
// Rows 1-7 are placed by the code; row 0 keeps its authored place.
constexpr float kTrackRowX = -385.0f;
constexpr float kTrackRow1Y = 2.0f;
constexpr float kTrackRowStepY = -70.0f;
// The main and second music players: channels of the BGM stream control.
constexpr int32_t kTrackMainChannel = 0;
constexpr int32_t kTrackSecondChannel = 1;
constexpr uint32_t kTrackCleanupFadeMs = 200;

void BindSoundTrackWhole(LayoutObject* handle, LayoutInstance* instance)
{
    handle->Setup(instance, LayoutFrameContext(), kHandleLayout, nullptr, nullptr, -1, nullptr, nullptr);
}

int32_t SoundTrackChapter()
{
    const DigitalArtBookManager* manager = DigitalArtBookManager::GetInstance();
    return manager != nullptr ? manager->chapter : 0;
}

Sound::BgmChannel* SoundSystemChannel(int32_t channel)
{
    Sound::SoundSystem* sound = Sound::SoundSystem::GetInstance();
    Sound::BgmStreamControl* control = sound != nullptr ? sound->GetBgmStreamControl() : nullptr;
    return control != nullptr ? control->GetChannel(channel) : nullptr;
}

}  // namespace

void DABSoundTrackBaseLayout::UsePlayers(Sound::BgmChannel* mainPlayer, Sound::BgmChannel* secondPlayer)
{
    m_mainPlayer = mainPlayer;
    m_secondPlayer = secondPlayer;
}

void DABSoundTrackBaseLayout::Setup()
{
    m_state = kClosed;
    m_displayedAlbum = SoundTrackChapter();
    drawPriority = kSoundTrackDrawPriority;
    m_cursorRow = -1;
    UsePlayers(SoundSystemChannel(kTrackMainChannel), SoundSystemChannel(kTrackSecondChannel));

    LayoutInstance* instance = GetLayoutInstance();
    for (LayoutObject* handle : {&m_main, &m_arrows, &m_play, &m_pause, &m_playFlash, &m_pauseFlash, &m_playRoll,
                                 &m_pauseRoll, &m_trackName, &m_elapsedText, &m_totalText, &m_seekBar, &m_indicator})
        BindSoundTrackWhole(handle, instance);
    for (int32_t a = 0; a < kAlbums; ++a) {
        BindSoundTrackWhole(&m_titleImages[a], instance);
        BindSoundTrackWhole(&m_titleGames[a], instance);
    }
    m_notice = DABSoundTrackNoticeLayout::GetLayout();
    m_caption = DABCaptionLayout::GetLayout();

    m_scrollBar.Setup(instance, LayoutFrameContext(), kScrollFrameAnchor, kScrollThumbAnchor, kTrackListScrollLength,
                      GetPartSlot(LayoutManager::FindVariantIndex(kKind, kTrackScrollFrameKind)),
                      GetPartSlot(LayoutManager::FindVariantIndex(kKind, kTrackScrollThumbKind)), 0);
    m_scrollBar.SetBarVisible(true);

    LayoutInstance* list = GetPartSlot(LayoutManager::FindVariantIndex(kKind, kTrackListPartKind));
    m_listRoot.Setup(list, LayoutFrameContext(), kHandleFollower, kListAnchor, nullptr, 0, nullptr, instance);
    char anchor[32];
    for (int32_t r = 0; r < kRows; ++r) {
        std::snprintf(anchor, sizeof(anchor), kRowAnchorFormat, r + 1);
        m_rows[r].Setup(list, LayoutFrameContext(), kHandlePartFollower, anchor, kRowTemplate, r + kTrackFirstRowPart,
                        kListAnchor, instance);
        m_rows[r].SetPaneVisible(kRowCursor, false);
    }
    for (int32_t r = 1; r < kRows; ++r) {
        const float y = r == 1 ? kTrackRow1Y : static_cast<float>(static_cast<int32_t>(kTrackRowStepY * static_cast<float>(r - 1)));
        m_rows[r].SetPanePosition(kTrackRowX, y, nullptr);
    }

    for (const char* pane : {kRowCursor, kRowBack, kRowName})
        m_listRoot.SetPaneVisible(pane, false);
    for (int32_t a = 0; a < kAlbums; ++a) {
        m_main.SetPaneVisible(kAlbumLogos[a], false);
        m_main.SetPaneVisible(kAlbumTitles[a].pane, false);
    }
    m_main.SetPaneVisible(kArrowLeftSide, false);
    m_main.SetPaneVisible(kArrowRightSide, false);
    m_main.SetPaneVisible(kPlayButtonNull, true);
    m_main.SetPaneVisible(kPauseButtonPane, false);

    m_elapsedText.SetText(kElapsedPane, kZeroTime, -1);
    m_totalText.SetText(kLengthPane, kZeroTime, -1);
    m_trackName.SetText(kTrackNamePane, u"", -1);
    m_elapsedMinutes = m_elapsedSeconds = 0;
    m_lengthMinutes = m_lengthSeconds = 0;
    m_advancing = 0;
    noticeEnabled = true;
}

void DABSoundTrackBaseLayout::Open()
{
    m_main.PlayAnimation(kFadeIn, 1.0f, true);
    m_listRoot.PlayAnimation(kFadeIn, 1.0f, true);
    m_displayedAlbum = SoundTrackChapter();
    if (m_displayedAlbum < 0 || m_displayedAlbum >= kAlbums)
        m_displayedAlbum = 0;
    m_selectedTrack = 0;
    if (m_cursorRow < 0)
        m_cursorRow = 0;
    for (int32_t a = 0; a < kAlbums; ++a) {
        m_main.SetPaneVisible(kAlbumLogos[a], false);
        m_main.SetPaneVisible(kAlbumTitles[a].pane, false);
    }
    ShowAlbum(m_displayedAlbum);
    RefreshList();
    m_scrollBar.SetRange(kRows, TrackCount(m_displayedAlbum), m_selectedTrack, m_cursorRow);
    m_scrollBar.Show();
    if (m_playing) {
        SetSeekBarWhole(Now() - m_startTime);
        m_indicator.PlayAnimation(kIndicatorFlash, 1.0f, false);
    }
    ShowOpenLoopMark();
    if (m_caption != nullptr)
        m_caption->Open();
    WriteGuide(kPlayLabel, !StartedTrackCannotLoop());
    m_screenOpen = 1;
    m_state = kOpening;
}

void DABSoundTrackBaseLayout::Close()
{
    m_screenOpen = 0;
    m_listRoot.PlayAnimation(kFadeOut, 1.0f, true);
    m_main.PlayAnimation(kFadeOut, 1.0f, true);
    if (m_caption != nullptr)
        m_caption->Close();
    m_scrollBar.Hide();
    m_state = kClosing;
}

void DABSoundTrackBaseLayout::Cleanup()
{
    m_scrollBar.Reset();
    if (m_mainPlayer != nullptr) {
        StopIfPlaying(m_mainPlayer, kTrackCleanupFadeMs);
        m_mainPlayer->Reset();
    }
    if (m_secondPlayer != nullptr) {
        m_secondPlayer->Reset();
        StopIfPlaying(m_secondPlayer, kTrackCleanupFadeMs);
    }
    m_state = kClosed;
}

void DABSoundTrackBaseLayout::QueueDraw(Graphics::RenderFrame* frame, void* /*secondScreen*/)
{
    if (m_state != kClosed)
        QueueWithParts(frame);
}

void DABSoundTrackBaseLayout::Update()
{
    UpdateNoticeTimer();
    m_advancing = 0;
    if (m_state == kClosed) {
        BackgroundPlayback();
        return;
    }
    switch (m_state) {
    case kOpening:
        if (!m_main.IsAnimationPlaying())
            m_state = kOpened;
        break;
    case kOpened:
        m_state = kActive;
        break;
    case kActive:
        UpdateArrows();
        PlayRowCursorLoop();
        break;
    case kClosing:
        if (!m_main.IsAnimationPlaying())
            m_state = kClosed;
        break;
    default:
        break;
    }
    ForegroundPlayback();
    AdvanceWithParts();
    m_listRoot.UpdateAnchor();
    m_scrollBar.Update();
}

}  // namespace Layout
