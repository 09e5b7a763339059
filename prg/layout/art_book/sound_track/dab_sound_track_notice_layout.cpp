#include "layout/art_book/sound_track/dab_sound_track_notice_layout.h"

#include "layout/art_book/sound_track/dab_sound_track_names.h"
#include "layout/layout_frame_context.h"
#include "system/milestone_report.h"

namespace Layout {
namespace {

constexpr int32_t kNoticeDrawPriority = 13;
constexpr float kNoticeFadeSpeed = 0.3f;
// Layout units per frame of the track name's ticker.
constexpr float kNoticeNameScroll = 1.7f;

}  // namespace

void DABSoundTrackNoticeLayout::Setup()
{
    m_state = 1;
    drawPriority = kNoticeDrawPriority;
    m_main.Setup(GetLayoutInstance(), LayoutFrameContext(), kHandleLayout, nullptr, nullptr, -1, nullptr, nullptr);
    m_main.SetPaneVisible(kNoticeWindow, false);
}

bool DABSoundTrackNoticeLayout::Show(int32_t message, bool queueWhenBusy, bool unlocked)
{
    if (m_main.IsAnimationPlaying()) {
        if (queueWhenBusy) {
            m_pending = 1;
            m_pendingMessage = message;
        }
        return false;
    }
    m_main.PlayAnimation(kFadeIn, kNoticeFadeSpeed, true);
    m_main.SetPaneVisible(kNoticeWindow, true);
    if (unlocked)
        m_main.SetMessageTextUnlocked(kNoticeText, message, false);
    else
        m_main.SetMessageText(kNoticeText, message, false);
    m_main.SetTextScrollSpeed(kNoticeText, kNoticeNameScroll);
    m_shown = 1;
    m_scrollTold = 0;
    m_pending = 0;
    m_pendingMessage = 0;
    return true;
}

void DABSoundTrackNoticeLayout::Hide()
{
    m_main.PlayAnimation(kFadeOut, kNoticeFadeSpeed, true);
    m_shown = 0;
}

void DABSoundTrackNoticeLayout::Update()
{
    if (m_state == 0)
        return;
    AdvanceWithParts();
    if (m_shown != 0 && m_scrollTold == 0 && m_main.IsTextScrolling(kNoticeText)) {
        m_scrollTold = 1;
        System::ReportMilestone("art book: now-playing notice's name scrolls, %.1f a frame", kNoticeNameScroll);
    }
}

void DABSoundTrackNoticeLayout::QueueDraw(Graphics::RenderFrame* frame, void* /*secondScreen*/)
{
    if (m_state == 0 || GetLayoutInstance() == nullptr)
        return;
    if (m_pending != 0 && m_pendingMessage != 0 && !m_main.IsAnimationPlaying() && m_shown == 0) {
        Show(m_pendingMessage, false, true);
        m_pending = 0;
        m_pendingMessage = 0;
    }
    QueueWithParts(frame);
}

}  // namespace Layout
