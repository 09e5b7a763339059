// The sound track screen's list, albums and button guide.
#include <algorithm>
#include <initializer_list>

#include "layout/art_book/sound_track/dab_sound_track_base_layout.h"
#include "layout/art_book/sound_track/dab_sound_track_names.h"
#include "layout/art_book/sound_track/dab_sound_track_rules.h"
#include "layout/art_book/dab_caption_layout.h"
#include "layout/layout_input.h"
#include "layout/message/msg_manager.h"
#include "layout/art_book/sound_track/sound_track_table.h"
#include "system/milestone_report.h"

namespace Layout {
namespace {

constexpr int32_t kTrackCursorSound = 384;
// Layout units per frame of the highlighted row's name ticker.
constexpr float kTrackSelectedNameScroll = 3.0f;
constexpr int32_t kTrackListLastRow = DABSoundTrackBaseLayout::kRows - 1;
constexpr int32_t kTrackLastAlbum = DABSoundTrackBaseLayout::kAlbums - 1;
// A single space between the guide's entries.
constexpr int32_t kTrackGuideSpace = -1;

}  // namespace

int32_t DABSoundTrackBaseLayout::TrackCount(int32_t album) const
{
    return Menu::SoundTrackCount(album);
}

void DABSoundTrackBaseLayout::RefreshList()
{
    const int32_t count = TrackCount(m_displayedAlbum);
    const int32_t visible = std::min(count, kRows);
    const DABListWindow window = RefreshListWindow(m_selectedTrack, m_cursorRow, count, kRows);
    m_selectedTrack = window.selected;
    m_cursorRow = window.row;
    for (int32_t r = 0; r < kRows; ++r) {
        LayoutObject& row = m_rows[r];
        if (r >= visible) {
            row.SetPaneVisible(kRowBack, false);
            row.SetPaneVisible(kRowName, false);
            row.SetPaneVisible(kRowCursor, false);
            continue;
        }
        const int32_t track = m_selectedTrack + (r - m_cursorRow);
        if (!row.IsPaneVisible(kRowBack))
            row.SetPaneVisible(kRowBack, true);
        if (!row.IsPaneVisible(kRowName))
            row.SetPaneVisible(kRowName, true);
        row.SetMessageText(kRowName, Menu::SoundTrackGetTitleTextId(m_displayedAlbum, track), false);
        row.SetTextScrollSpeed(kRowName, r == m_cursorRow ? kTrackSelectedNameScroll : 0.0f);
    }
    ApplyCursor();
}

void DABSoundTrackBaseLayout::ApplyCursor()
{
    const int32_t visible = std::min(TrackCount(m_displayedAlbum), kRows);
    for (int32_t r = 0; r < visible; ++r) {
        m_rows[r].SetPaneVisible(kRowCursor, r == m_cursorRow);
        if (r == m_cursorRow)
            m_rows[r].PlayAnimation(kRowCursorOn, 1.0f, true);
    }
}

void DABSoundTrackBaseLayout::MoveCursor(int32_t track, bool movedUp)
{
    const int32_t count = TrackCount(m_displayedAlbum);
    if (count <= 0)
        return;
    if (m_selectedTrack >= count)
        m_selectedTrack = count - 1;
    track = std::clamp(track, 0, count - 1);
    if (track == m_selectedTrack)
        return;
    const int32_t previousRow = std::clamp(m_cursorRow, 0, kTrackListLastRow);
    m_selectedTrack = track;
    m_cursorRow = movedUp ? std::max(m_cursorRow - 1, 0) : std::min(m_cursorRow + 1, kTrackListLastRow);
    PlayScreenSound(kTrackCursorSound);
    RefreshList();
    m_rows[previousRow].PlayAnimation(kRowCursorOff, 1.0f, true);
    ApplyCursor();
    m_scrollBar.SetPosition(m_selectedTrack, m_cursorRow);
    WriteTrackGuide();
}

void DABSoundTrackBaseLayout::ShowAlbum(int32_t album)
{
    const DABAlbumTitle& title = kAlbumTitles[album];
    m_main.SetPaneVisible(kAlbumLogos[album], true);
    m_titleGames[album].PlayAnimation(title.gameShown, 1.0f, true);
    m_main.SetPaneVisible(title.pane, true);
    m_titleImages[album].PlayAnimation(title.imageShown, 1.0f, true);
}

void DABSoundTrackBaseLayout::SwitchAlbum(int32_t album, int32_t track, bool movedLeft)
{
    if (album == m_displayedAlbum || album < 0 || album > kTrackLastAlbum)
        return;
    m_arrows.PlayAnimation(movedLeft ? kArrowLeftOn : kArrowRightOn, 1.0f, true);
    m_main.SetPaneVisible(kArrowLeftSide, movedLeft);
    m_main.SetPaneVisible(kArrowRightSide, !movedLeft);
    m_arrowPending = 1;
    PlayScreenSound(kTrackCursorSound);

    const DABAlbumTitle& old = kAlbumTitles[m_displayedAlbum];
    if (m_titleGames[m_displayedAlbum].IsAnimationPlaying())
        m_titleGames[m_displayedAlbum].StopAnimation();
    m_titleGames[m_displayedAlbum].PlayAnimation(old.gameLeaving, 1.0f, true);
    m_main.SetPaneVisible(old.pane, false);
    m_titleImages[m_displayedAlbum].PlayAnimation(old.imageLeaving, 1.0f, true);

    m_displayedAlbum = album;
    System::ReportMilestone("art book: sound track shows album %d", album);
    const int32_t count = TrackCount(album);
    m_selectedTrack = count > 0 ? std::min(track, count - 1) : 0;
    RefreshList();

    if (m_titleGames[album].IsAnimationPlaying())
        m_titleGames[album].StopAnimation();
    ShowAlbum(album);
    m_scrollBar.SetRange(kRows, count, m_selectedTrack, m_cursorRow);
    m_scrollBar.SetPosition(m_selectedTrack, m_cursorRow);
    WriteTrackGuide();
}

void DABSoundTrackBaseLayout::UpdateArrows()
{
    if (m_arrows.IsAnimationPlaying() || m_arrowPending == 0)
        return;
    if (m_main.IsPaneVisible(kArrowLeftSide))
        m_arrows.PlayAnimation(kArrowLeftOff, 1.0f, true);
    else if (m_main.IsPaneVisible(kArrowRightSide))
        m_arrows.PlayAnimation(kArrowRightOff, 1.0f, true);
    else
        return;
    m_arrowPending = 0;
}

void DABSoundTrackBaseLayout::PlayRowCursorLoop()
{
    if (m_cursorRow < 0 || m_cursorRow > kTrackListLastRow)
        return;
    LayoutObject& row = m_rows[m_cursorRow];
    if (!row.IsAnimationPlaying())
        row.PlayAnimation(kRowCursorLoop, 1.0f, false);
}

void DABSoundTrackBaseLayout::WriteTrackGuide()
{
    const bool jingle = Menu::SoundTrackIsJingle(m_displayedAlbum, m_selectedTrack);
    WriteGuide(jingle ? kJinglePlayLabel : kPlayLabel, !StartedTrackCannotLoop());
}

void DABSoundTrackBaseLayout::WriteGuide(int32_t playLabel, bool loopEntry)
{
    Message::MsgManager* messages = Message::MsgManager::GetInstance();
    if (m_caption == nullptr || messages == nullptr)
        return;
    char16_t* buffer = messages->GetWorkBuffer();
    const int32_t size = Message::MsgManager::GetWorkBufferSize();
    Message::MsgManager::AppendString(buffer, size, u"", true);
    const auto add = [&](std::initializer_list<int32_t> ids) {
        for (int32_t id : ids)
            Message::MsgManager::AppendString(buffer, size, id == kTrackGuideSpace ? u" " : messages->GetText(id), false);
    };
    add({kGuideBack, kGuideBackLabel, kTrackGuideSpace, kGuidePlay, playLabel, kTrackGuideSpace});
    if (loopEntry)
        add({kGuideLoop, kGuideLoopLabel, kTrackGuideSpace});
    if (m_displayedAlbum != 0)
        add({kGuidePrevious});
    if (m_displayedAlbum != kTrackLastAlbum)
        add({kGuideNext});
    add({kGuideAlbum});
    m_caption->SetText(buffer);
}

}  // namespace Layout
