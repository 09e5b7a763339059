#include "game/representation/representation_base.h"

#include "graphics/postfx/post_effect_manager.h"
#include "sound/game_sound_manager.h"
#include "sound/se/game_se_manager.h"
#include "sound/se/se_play_param.h"
#include "system/input/input_actions.h"
#include "system/input/vibrate_manager.h"

namespace Game::Representation {
namespace {

// Cues take vibration slot 0 at this priority; a stronger pattern stays.
constexpr int32_t kCueVibrationPriority = 100;
constexpr int32_t kCueVibrationChannel = 0;
// The first caller key of a cue's sound (the second is its id).
constexpr int32_t kCueSoundKey = 4;
// The cue's post effects: the screen-point request and the plain one.
constexpr int32_t kScreenPointCategory = 4;
constexpr int32_t kPlainCategory = 10;
constexpr int32_t kCuePostEffectPriority = 6;
// The beat intervals are given in frames of 1/30 s.
constexpr float kSecondsPerFrame = 1.0f / 30.0f;

}  // namespace

const CueRecord kEndCue = {0, -1, -1, -1};

void PlayCue(const CueRecord& cue)
{
    System::Vibrate::VibrateManager::GetInstance()->StartPatternById(cue.vibrationPattern, kCueVibrationPriority,
                                                                    kCueVibrationChannel);
    if (cue.soundEffect != -1) {
        Sound::SePlayParam param;
        param.Init();
        Sound::GameSoundManager::GetSeManager().PlaySe(cue.soundEffect, param, kCueSoundKey, cue.soundEffect);
    }
    const float centre[4] = {0.5f, 0.5f, 0.0f, 0.0f};
    Graphics::PostEffect::RequestAt(kScreenPointCategory, cue.screenPointEffect, centre, kCuePostEffectPriority,
                                    0.0f);
    Graphics::PostEffect::Request(kPlainCategory, cue.plainEffect, kCuePostEffectPriority, 0.0f);
}

RepresentationBase::RepresentationBase(float startThreshold, float slowInterval, float fastThreshold,
                                       float fastInterval)
    : m_startThreshold(startThreshold),
      m_slowInterval(slowInterval),
      m_fastThreshold(fastThreshold),
      m_fastInterval(fastInterval)
{
}

void RepresentationBase::StopCue()
{
    m_suspended = false;
    m_active = false;
}

bool RepresentationBase::IsFrozen() const
{
    return !m_enabled || m_suspended || System::Input::IsScriptInputLocked() ||
           System::Input::IsDirectionInputLocked() || System::Input::IsLayoutInputLocked() ||
           System::Input::IsTouchModeInputLocked();
}

void RepresentationBase::Beat(float m, float seconds, float* timer, float* interval, const CueRecord& beat)
{
    if (m <= m_startThreshold) {
        m_active = true;
        const float frames = m > m_fastThreshold ? (m - m_fastThreshold) / (m_startThreshold - m_fastThreshold) *
                                                           (m_slowInterval - m_fastInterval) +
                                                       m_fastInterval
                                                 : m_fastInterval;
        *interval = frames * kSecondsPerFrame;
        *timer += seconds;
        if (*timer >= *interval) {
            PlayCue(beat);
            *timer = 0.0f;
        }
    } else if (m_active) {
        m_active = false;
        PlayCue(kEndCue);
    }
}

}  // namespace Game::Representation
