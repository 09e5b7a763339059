#include "layout/ingame_window/ingame_notice_part.h"

#include "sound/game_sound_manager.h"
#include "sound/se/game_se_manager.h"
#include "sound/se/se_play_param.h"

namespace Layout {
namespace {

constexpr float kNoticeSpeed = 1.0f;
constexpr int32_t kNoticeSound = 139;
constexpr float kNoticeSoundVolume = 0.7f;

void PlayNoticeSound()
{
    Sound::SePlayParam3D param;
    param.Init();
    param.volume = kNoticeSoundVolume;
    Sound::GameSoundManager::GetSeManager().PlaySe3D(kNoticeSound, param, 0, 0);
}

}  // namespace

void IngameNoticePart::Setup(LayoutInstance* instance, void* frameContext)
{
    m_handle.Setup(instance, frameContext, kHandleLayout, nullptr, nullptr, -1, nullptr, nullptr);
    m_state = kIdle;
    m_textId = -1;
    ClearQueue();
}

void IngameNoticePart::ClearQueue()
{
    for (Entry& entry : m_queue)
        entry = Entry{};
    m_readIndex = 0;
    m_writeIndex = 0;
}

void IngameNoticePart::Show(int32_t titleId, int32_t textId, bool playSound)
{
    if (m_state == kIdle) {
        Present(titleId, textId, playSound);
        return;
    }
    Entry& entry = m_queue[m_writeIndex];
    if (entry.titleId != -1)
        return;  // its entry is still taken: dropped
    entry = Entry{titleId, textId, playSound};
    m_writeIndex = (m_writeIndex + 1) % kQueueSize;
}

void IngameNoticePart::Present(int32_t titleId, int32_t textId, bool playSound)
{
    m_state = kOpening;
    m_textId = textId;
    m_frameCount = 0;
    m_handle.SetPaneVisible("UPDATE", true);
    m_handle.SetPaneAlpha("UPDATE", 255);
    m_handle.SetMessageText("sfnt_notice_title", titleId, false);
    m_handle.SetMessageText("sfnt_notice_text", textId, false);
    m_handle.PlayAnimation("UPDATE_IN", kNoticeSpeed, true);
    if (playSound)
        PlayNoticeSound();
}

void IngameNoticePart::Step()
{
    const bool done = !m_handle.IsAnimationPlaying();
    switch (m_state) {
    case kOpening:
        if (done) {
            m_handle.PlayAnimation("UPDATE_LOOP", kNoticeSpeed, true);
            m_state = kShown;
        }
        break;
    case kShown:
        if (++m_frameCount >= kShownSteps) {
            m_handle.SetAnimationFrame(-1);
            m_state = kClosing;
            m_handle.PlayAnimation("UPDATE_OUT", kNoticeSpeed, true);
        }
        break;
    case kClosing:
        if (done) {
            m_state = kIdle;
            Entry& next = m_queue[m_readIndex];
            if (next.titleId != -1) {
                const Entry taken = next;
                next = Entry{};
                m_readIndex = (m_readIndex + 1) % kQueueSize;
                Present(taken.titleId, taken.textId, taken.playSound);
            }
        }
        break;
    case kFadingOut:
        if (++m_fadeCount < kFadeSteps) {
            m_handle.SetPaneAlpha("UPDATE", (kFadeSteps - m_fadeCount) * 255 / kFadeSteps);
        } else {
            m_handle.SetPaneAlpha("UPDATE", 0);
            m_state = kSuspended;
        }
        break;
    case kFadingIn:
        if (++m_fadeCount < kFadeSteps) {
            m_handle.SetPaneAlpha("UPDATE", m_fadeCount * 255 / kFadeSteps);
        } else {
            m_handle.SetPaneAlpha("UPDATE", 255);
            m_state = kShown;  // the display time runs on where it stopped
        }
        break;
    default:
        break;
    }
}

void IngameNoticePart::Suspend()
{
    if (m_state == kOpening || m_state == kShown || m_state == kFadingIn) {
        m_fadeCount = 0;
        m_state = kFadingOut;
    }
}

void IngameNoticePart::Resume()
{
    if (m_state == kSuspended || m_state == kFadingIn) {
        m_fadeCount = 0;
        m_state = kFadingIn;
    }
}

void IngameNoticePart::Close(bool clearQueue)
{
    if (clearQueue)
        ClearQueue();
    if (m_state == kOpening || m_state == kShown || m_state == kFadingIn) {
        m_state = kClosing;
        m_handle.PlayAnimation("UPDATE_OUT", kNoticeSpeed, true);
    } else if (m_state == kSuspended) {
        m_state = kIdle;
    }
}

void IngameNoticePart::Reset()
{
    if (m_state == kIdle)
        return;
    m_state = kIdle;
    m_handle.SetPaneVisible("UPDATE", false);
    ClearQueue();
}

}  // namespace Layout
