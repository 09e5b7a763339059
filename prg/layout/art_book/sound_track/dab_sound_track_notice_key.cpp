// The sound track player's side of the now-playing notice: the notice key
// while the screen is closed, the notice after an end of track, and the
// timer that takes it down.
#include <cmath>

#include "layout/art_book/sound_track/dab_sound_track_base_layout.h"
#include "layout/art_book/sound_track/dab_sound_track_notice_layout.h"
#include "layout/layout_input.h"
#include "layout/art_book/sound_track/sound_track_table.h"
#include "system/input/input.h"
#include "system/milestone_report.h"

namespace Layout {
namespace {

// Pad 0's notice key.
constexpr int32_t kNoticeKeyPad = 0;
constexpr int32_t kNoticeKeyAction = 15;
constexpr int32_t kNoticeKeySound = 385;
// Whole seconds a notice stays up.
constexpr int64_t kNoticeKeySeconds = 15;

int64_t WholeNoticeSeconds(double seconds)
{
    return static_cast<int64_t>(std::trunc(seconds));
}

}  // namespace

void DABSoundTrackBaseLayout::UpdateNoticeTimer()
{
    if (m_noticeShown == 0)
        return;
    const double now = Now();
    m_noticeAge = WholeNoticeSeconds(now - static_cast<double>(m_noticeShownTime));
    if (m_noticeAge >= kNoticeKeySeconds || m_advancing != 0) {
        m_noticeShown = 0;
        m_noticeShownTime = WholeNoticeSeconds(now);
        if (m_notice != nullptr)
            m_notice->Hide();
    }
}

void DABSoundTrackBaseLayout::HandleNoticeKey(int32_t message)
{
    if (m_screenOpen != 0 || !noticeEnabled || noticeBlocked || m_notice == nullptr)
        return;
    if (!IsActionTriggered(System::Input::GetPad(kNoticeKeyPad), kNoticeKeyAction))
        return;
    if (m_notice->Show(message, false, false)) {
        System::ReportMilestone("art book: now-playing notice shows text %d", message);
        PlayScreenSound(kNoticeKeySound);
        m_noticeShown = 1;
        m_noticeShownTime = WholeNoticeSeconds(Now());
    }
}

void DABSoundTrackBaseLayout::ShowNoticeAfterAdvance()
{
    if (m_notice == nullptr)
        return;
    if (m_notice->Show(Menu::SoundTrackGetTitleTextId(m_playingAlbum, m_playingTrack), true, false)) {
        m_noticeShown = 1;
        m_noticeShownTime = WholeNoticeSeconds(Now());
    }
}

}  // namespace Layout
