// The stream core's control thread at work: applying a posted command,
// starting and stopping the stream, pausing and resuming, and advancing the
// fades. Everything here runs on the control thread holding the core lock.
#include <algorithm>
#include <cmath>

#include "qmsl/engine/engine.h"
#include "qmsl/stream/str_file.h"
#include "qmsl/stream/stream_core.h"

namespace qmsl {

namespace {

// An envelope that has faded below this has stopped the stream.
constexpr float kSilentEnvelope = 0.00001f;
// Voice flags every stream voice is created with.
constexpr uint32_t kStreamVoiceFlags = 8;

}  // namespace

float CQmslStreamCore::EffectiveGain() const
{
    if (m_mute)
        return 0.0f;
    float gain = m_volume.current * m_fader.current * m_envelope.current * m_pause.current;
    if (m_positional)
        gain *= m_emitter.gain;
    return gain;
}

void CQmslStreamCore::SendGain()
{
    m_feeder.FeedSetGain(EffectiveGain());
}

void CQmslStreamCore::SendPitch()
{
    if (m_positional)
        m_feeder.FeedSetRatio(std::exp2(m_pitch.current) * m_emitter.doppler);
    else
        m_feeder.FeedSetPitch(m_pitch.current);
}

bool CQmslStreamCore::AnyFadeRunning() const
{
    if (m_fader.Running() || m_envelope.duration > 0.0f || m_pause.Running() ||
        m_volume.Running() || m_pitch.Running())
        return true;
    for (const LinearFade& part : m_parts)
        if (part.Running())
            return true;
    return false;
}

void CQmslStreamCore::ApplyCommand(StreamCommand& c, uint32_t now)
{
    if (c.flags & kCommandPlay)
        Play(c, now);
    const bool playing = (m_flags & kCorePlaying) != 0;
    if ((c.flags & kCommandPause) && playing && !(m_flags & kCorePaused)) {
        if (c.pauseFadeMs > 0) {
            m_pause.FadeTo(0.0f, c.pauseFadeMs, now, false);
            m_flags |= kCorePausing;
            m_flags &= ~kCoreResuming;
        } else {
            m_pause.Set(0.0f);
            PauseNow(now);
            m_flags &= ~(kCorePausing | kCoreResuming);
        }
    }
    if ((c.flags & kCommandResume) && playing) {
        const bool paused = (m_flags & kCorePaused) != 0;
        if (c.resumeFadeMs > 0) {
            m_pause.FadeTo(1.0f, c.resumeFadeMs, now, paused);
            if (m_pause.Running())
                m_flags |= kCoreResuming;
        } else {
            // A pause fade cut short leaves the voice at its last level
            // unless the full level is sent now.
            const bool changed = m_pause.current != 1.0f;
            m_pause.Set(1.0f);
            m_flags &= ~kCoreResuming;
            if (changed && !paused)
                SendGain();
        }
        m_flags &= ~kCorePausing;
        if (paused)
            ResumeNow(now);
    }
    const bool paused = (m_flags & kCorePaused) != 0;
    if (c.flags & kCommandFader) {
        m_fader.FadeTo(c.fader, c.faderFadeMs, now, false);
        SendGain();
    }
    if (c.flags & kCommandVolume) {
        m_volume.FadeTo(c.volume, c.volumeFadeMs, now, paused);
        if (m_volume.Running())
            m_flags |= kCoreVolumeFade;
        SendGain();
    }
    if (c.flags & kCommandPitch) {
        m_pitch.FadeTo(c.pitch, c.pitchFadeMs, now, paused);
        if (m_pitch.Running())
            m_flags |= kCorePitchFade;
        SendPitch();
    }
    if (m_positional) {
        if (!(c.flags & kCommandVolume))
            SendGain();
        if (!(c.flags & kCommandPitch))
            SendPitch();
        m_feeder.FeedSetAngles(m_emitter.panX, m_emitter.panY);
    } else if (c.flags & kCommandPan) {
        m_feeder.FeedSetPan(c.pan);
    }
    if (c.flags & kCommandLoopCount)
        m_feeder.FeedSetLoopCount(c.loopCount);
    if (c.flags & kCommandPartVolumes) {
        for (uint32_t k = 0; k < kStreamParts; ++k) {
            if (!(c.partMask & (1u << k)))
                continue;
            m_parts[k].FadeTo(c.partVolumes[k], c.partFadeMs[k], now, paused);
            if (!paused || !m_parts[k].Running())
                m_feeder.FeedSetPartGain(k, m_parts[k].current);
        }
    }
    if (c.flags & kCommandEffectSend) {
        m_send = c.send;
        m_feeder.FeedSetEffectSend(m_send);
    }
    if (c.flags & kCommandFilters) {
        for (uint32_t k = 0; k < 2; ++k) {
            if (!(c.filterMask & (1u << k)))
                continue;
            m_filters[k] = c.filters[k];
            if (host::audio::Failed(m_feeder.FeedSetFilter(k, m_filters[k])))
                break;
        }
    }
    if (c.flags & kCommandMatrix)
        m_feeder.FeedSetMatrix(&c.matrix[0][0]);
    if (c.flags & kCommandStop)
        StopWith(c.stop, now);
}

void CQmslStreamCore::Play(StreamCommand& c, uint32_t now)
{
    if (m_flags & kCorePlaying)
        StopNow();
    const StreamPlayParams& p = c.play;
    const float pan = (c.flags & kCommandPan) ? c.pan : 0.0f;
    c.flags &= ~kCommandPan;
    m_volume.Complete();
    m_pitch.Complete();
    if (p.flags & kPlayVolumeGiven)
        m_volume.Set(p.volume);
    if (p.flags & kPlayPitchGiven)
        m_pitch.Set(p.pitch);
    if (p.flags & kPlaySendGiven)
        m_send = p.send;
    if (c.flags & kCommandFilters) {
        for (uint32_t k = 0; k < 2; ++k)
            if (c.filterMask & (1u << k))
                m_filters[k] = c.filters[k];
        c.flags &= ~kCommandFilters;
    }
    for (uint32_t i = 0; i < p.partCount && p.parts != nullptr; ++i)
        if (p.parts[i].part < kStreamParts)
            m_parts[p.parts[i].part].Set(p.parts[i].level);
    uint32_t mode = (p.flags & kPlayPositionMask) >> kPlayPositionShift;
    uint32_t position = p.position;
    if (mode == kPlayPositionNone) {
        mode = kSeekSamples;
        position = 0;
    }

    m_lock.Leave();
    host::audio::Result result = m_slot.Attach(c.file, c.offset);
    if (c.file != nullptr)
        c.file->EndUse();
    c.file = nullptr;
    if (host::audio::Succeeded(result))
        result = m_slot.Seek(mode, position);
    m_lock.Enter();

    const bool startPaused = (p.flags & kPlayStartPaused) != 0;
    if (host::audio::Succeeded(result)) {
        if (p.fadeInMs > 0) {
            m_flags |= kCoreFadingIn;
            m_envelope.Start(p.fadeInMs, 0.0f, 1.0f, static_cast<int32_t>(p.fadeInCurve));
        } else {
            m_envelope.Start(0, 1.0f, 1.0f, static_cast<int32_t>(p.fadeInCurve));
        }
        if (p.loopCount != 0)
            m_flags |= kCoreLooping;
        if (startPaused) {
            m_pause.Set(0.0f);
            m_flags |= kCorePaused;
        } else {
            m_pause.Set(1.0f);
        }
        const uint8_t selector = p.selector != 0 ? p.selector : m_defaultSelector;
        const uint32_t feederFlags = (p.flags & (kPlayFrontCentre | kPlayVolumeMeter)) |
                                     kFeedStartPaused | (m_positional ? kFeedPositional : 0);
        float gain = m_volume.current * m_fader.current * m_envelope.current * m_pause.current;
        if (m_positional)
            gain *= m_emitter.gain;
        m_lock.Leave();
        result = m_feeder.FeedStart(&m_slot, kStreamVoiceFlags, gain, 1.0f,
                                    static_cast<uint32_t>(p.loopCount), feederFlags, selector);
        m_lock.Enter();
    }
    if (host::audio::Failed(result)) {
        m_lock.Leave();
        m_slot.StopSource();
        m_slot.Detach();
        m_lock.Enter();
        m_flags = kCoreFailed;
        m_phase = 0;
        return;
    }
    m_flags |= kCorePlaying;
    m_feeder.FeedSetEffectSend(m_send);
    m_feeder.FeedSetFilter(0, m_filters[0]);
    m_feeder.FeedSetFilter(1, m_filters[1]);
    if (c.flags & kCommandMatrix) {
        m_feeder.FeedSetMatrix(&c.matrix[0][0]);
        c.flags &= ~kCommandMatrix;
    } else {
        m_feeder.FeedSetMatrix(nullptr);
    }
    if (!startPaused) {
        // The feeder always starts paused: resuming arms the envelope and
        // sends the levels first.
        m_flags |= kCorePaused;
        ResumeNow(now);
    }
    if (m_positional)
        m_feeder.FeedSetAngles(m_emitter.panX, m_emitter.panY);
    else
        m_feeder.FeedSetPan(pan);
    m_phase = 0;
}

int32_t CQmslStreamCore::StopWith(const StreamStopParams& stop, uint32_t now)
{
    if (stop.fadeMs == 0) {
        StopNow();
        return 0;
    }
    if (!(m_flags & kCorePlaying))
        return 1;
    const uint32_t t = std::min(stop.fadeMs, kMaxFadeMs);
    if (m_flags & kCoreStopping) {
        const float elapsed = static_cast<float>(m_envelope.position);
        const float r = std::max(0.0f, m_envelope.duration - elapsed);
        const float fresh = static_cast<float>(t);
        bool keep = false;
        switch (stop.mode & 3) {
        case 1:
            keep = fresh < r;
            break;
        case 2:
            keep = r < fresh;
            break;
        case 3:
            keep = true;
            break;
        default:
            break;
        }
        if (keep)
            return 0;
    }
    m_envelope.Start(t, m_envelope.current, 0.0f, static_cast<int32_t>(stop.curve));
    if (!(m_flags & kCorePaused)) {
        m_envelope.anchor = static_cast<int32_t>(now);
        m_envelope.anchorPending = false;
        SendGain();
    }
    m_flags &= ~kCoreFadingIn;
    m_flags |= kCoreStopping;
    return 0;
}

void CQmslStreamCore::StopNow()
{
    m_lock.Leave();
    m_feeder.FeedStop();
    m_slot.StopSource();
    m_lock.Enter();
    m_slot.Detach();
    if (m_envelope.duration > 0.0f) {
        m_envelope.current = m_envelope.end;
        m_envelope.duration = 0.0f;
    }
    m_volume.Complete();
    m_pitch.Complete();
    for (LinearFade& part : m_parts)
        part.Complete();
    m_flags &= ~(kCoreFadingIn | kCoreStopping | kCoreVolumeFade | kCorePitchFade);
}

void CQmslStreamCore::PauseNow(uint32_t now)
{
    if (m_envelope.duration > 0.0f && !m_envelope.anchorPending) {
        m_envelope.Advance(static_cast<int32_t>(now));
        m_envelope.anchorPending = true;
    }
    m_volume.Freeze(now);
    m_pitch.Freeze(now);
    for (LinearFade& part : m_parts)
        part.Freeze(now);
    m_feeder.FeedPause(true);
    m_flags |= kCorePaused;
}

host::audio::Result CQmslStreamCore::ResumeNow(uint32_t now)
{
    if (m_envelope.anchorPending) {
        m_envelope.anchor = static_cast<int32_t>(now) - m_envelope.position;
        m_envelope.anchorPending = false;
    }
    m_pause.Arm(now);
    m_volume.Arm(now);
    m_pitch.Arm(now);
    for (LinearFade& part : m_parts)
        part.Arm(now);
    for (uint32_t k = 0; k < kStreamParts; ++k)
        m_feeder.FeedSetPartGain(k, m_parts[k].current);
    SendGain();
    SendPitch();
    const host::audio::Result result = m_feeder.FeedPause(false);
    if (host::audio::Failed(result))
        return result;
    m_flags &= ~kCorePaused;
    return result;
}

bool CQmslStreamCore::AdvanceFades(uint32_t now)
{
    bool gainChanged = m_fader.Advance(now);
    if (!(m_flags & kCorePlaying)) {
        if (m_envelope.duration > 0.0f) {
            m_envelope.current = m_envelope.end;
            m_envelope.duration = 0.0f;
        }
        m_pause.Complete();
        m_volume.Complete();
        m_pitch.Complete();
        for (LinearFade& part : m_parts)
            part.Complete();
        m_flags &= ~(kCoreVolumeFade | kCorePitchFade);
        return m_fader.Running();
    }
    if (!(m_flags & kCorePaused)) {
        gainChanged |= m_envelope.Advance(static_cast<int32_t>(now));
        if ((m_flags & (kCoreFadingIn | kCoreStopping)) && !(m_envelope.duration > 0.0f)) {
            if (m_envelope.current < kSilentEnvelope) {
                // The stream reads as playing until its voice and source
                // have stopped: a caller that sees it idle may free the
                // bytes the source plays from.
                StopNow();
                m_flags &= kCoreFailed;
                return m_fader.Running();
            }
            m_flags &= ~(kCoreFadingIn | kCoreStopping);
        }
        gainChanged |= m_pause.Advance(now);
        if (!m_pause.Running()) {
            if (m_flags & kCorePausing) {
                m_flags &= ~kCorePausing;
                PauseNow(now);
            } else {
                m_flags &= ~kCoreResuming;
            }
        }
        gainChanged |= m_volume.Advance(now);
        if (m_pitch.Advance(now))
            SendPitch();
        for (uint32_t k = 0; k < kStreamParts; ++k)
            if (m_parts[k].Advance(now))
                m_feeder.FeedSetPartGain(k, m_parts[k].current);
    }
    if (gainChanged)
        SendGain();
    if (!m_volume.Running())
        m_flags &= ~kCoreVolumeFade;
    if (!m_pitch.Running())
        m_flags &= ~kCorePitchFade;
    return AnyFadeRunning();
}

}  // namespace qmsl
