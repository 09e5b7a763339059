// The feeder's streaming loop and its command dispatch.
#include <atomic>
#include <cmath>

#include "host/audio/voice.h"
#include "qmsl/stream/stream_feeder.h"
#include "qmsl/stream/stream_source_slot.h"

namespace qmsl {

using host::audio::kErrorFail;
using host::audio::kErrorInvalidArg;
using host::audio::kFalse;
using host::audio::kOk;
using host::audio::Result;

namespace {

// Wake-up periods of the streaming loop, in ms: status and owed refills
// stay current without buffer events, and a drain is checked less often.
constexpr uint32_t kStreamingWakeMs = 10;
constexpr uint32_t kDrainingWakeMs = 50;

uint8_t RecordState(StreamBufferRecord& record)
{
    return std::atomic_ref<uint8_t>(record.state).load(std::memory_order_acquire);
}

}  // namespace

uint32_t CQmslStreamFeeder::GetPosition(uint64_t* samplesPlayed)
{
    qmgl::ScopedCriticalSection hold(m_commandLock);
    host::audio::VoiceState state;
    if (m_voice.Voice() != nullptr)
        m_voice.Voice()->GetState(&state);
    if (samplesPlayed != nullptr)
        *samplesPlayed = state.samplesPlayed;
    return WrapStreamPosition(state.samplesPlayed, m_startOffset, m_length, m_loopStart,
                              m_loopable);
}

void CQmslStreamFeeder::UpdateStatus()
{
    host::audio::VoiceState state;
    m_voice.Voice()->GetState(&state);
    float level = 0.0f;
    m_voice.ReadLevel(&level);
    std::lock_guard<std::mutex> hold(m_statusLock);
    m_samplesPlayed = state.samplesPlayed;
    m_position = WrapStreamPosition(state.samplesPlayed, m_startOffset, m_length, m_loopStart,
                                    m_loopable);
    m_level = level;
}

Result CQmslStreamFeeder::Dispatch()
{
    const FeederCommand& c = m_command;
    if (c.type < kCmdGain || c.type > kCmdMatrix)
        return kFalse;
    if (m_voice.Voice() == nullptr)
        return kFalse;
    host::audio::SourceVoice* voice = m_voice.Voice();
    switch (c.type) {
    case kCmdGain:
        return voice->SetVolume(c.gain, 0);
    case kCmdPartGain:
        return m_voice.SetPartGain(static_cast<int32_t>(c.part), c.partGain, 0);
    case kCmdPitch:
        return m_voice.SetPitch(c.pitch, 0);
    case kCmdRatio:
        return voice->SetFrequencyRatio(c.ratio, 0);
    case kCmdPan:
        if (m_playFlags & kFeedPositional)
            return kFalse;
        return m_voice.SetPan(c.pan, 0);
    case kCmdAngles:
        if (!(m_playFlags & kFeedPositional))
            return kFalse;
        return m_voice.SetAngles(c.angles[0], c.angles[1], (m_playFlags & kFeedFrontCentre) != 0,
                                 0);
    case kCmdLoopCount:
        if (m_loopable) {
            m_loopCount = static_cast<int32_t>(c.loopCount);
            {
                std::lock_guard<std::mutex> hold(m_statusLock);
                m_statusLoopCount = c.loopCount;
            }
            Notify(kNotifyLoop);
        }
        return kFalse;
    case kCmdEffectSend:
        return m_voice.SetSendLevel(c.send, 0);
    case kCmdLowPass:
        return m_voice.SetLowPass(c.lowPass, 0);
    case kCmdHighPass:
        return m_voice.SetHighPass(c.highPass, 0);
    case kCmdFilter:
        return m_voice.SetFilter(c.filterSlot, c.filter, 0);
    case kCmdMatrix:
        return m_voice.SetUserMatrix(c.matrix, 0);
    default:
        return kFalse;
    }
}

void CQmslStreamFeeder::StreamingLoop()
{
    bool draining = false;
    uint32_t owed = 0;
    uint64_t lastSamples = 0;
    bool failed = false;
    host::audio::SourceVoice* voice = m_voice.Voice();
    auto stopAndFlush = [&] {
        voice->Stop(0, 0);
        voice->FlushSourceBuffers();
    };
    for (;;) {
        // While draining, a request that does not end the stream waits for
        // the drain; the manual event would otherwise wake the loop at once.
        const bool holdRequests = draining && m_wake.EventIsSet() &&
                                  m_command.type != kCmdStop && m_command.type != kCmdQuit &&
                                  m_command.type != kCmdStart;
        m_commandLock.Leave();
        const StreamWakeResult woke =
            m_wake.Wait(draining ? kDrainingWakeMs : kStreamingWakeMs,
                        holdRequests ? StreamWakeOrder::UnitsOnly : StreamWakeOrder::UnitsFirst);
        m_commandLock.Enter();
        m_wakes.fetch_add(1, std::memory_order_relaxed);
        UpdateStatus();

        if (draining) {
            host::audio::VoiceState state;
            voice->GetState(&state);
            if (state.samplesPlayed == lastSamples) {
                voice->Stop(0, 0);
                break;
            }
            lastSamples = state.samplesPlayed;
            if (woke == StreamWakeResult::Event) {
                const uint32_t type = m_command.type;
                if (type == kCmdStop || type == kCmdQuit || type == kCmdStart) {
                    stopAndFlush();
                    break;
                }
            }
            continue;
        }

        if (woke == StreamWakeResult::TimedOut) {
            while (owed > 0 && FillOne() == kOk) {
                --owed;
                CountRefill();
            }
            continue;
        }

        if (woke == StreamWakeResult::Unit) {
            StreamBufferRecord& record = m_records[m_nextCompleted];
            m_nextCompleted = (m_nextCompleted + 1) % kFeederBuffers;
            if (RecordState(record) != 3) {
                // The voice finished a buffer other than the oldest queued:
                // playing on would mean stale data.
                stopAndFlush();
                failed = true;
                break;
            }
            std::atomic_ref<uint8_t>(record.state).store(0, std::memory_order_release);
            if (!m_endReached) {
                if (FillOne() == kOk)
                    CountRefill();
                else
                    ++owed;
                continue;
            }
            host::audio::VoiceState state;
            voice->GetState(&state);
            if (state.samplesPlayed == 0)
                break;
            if (state.buffersQueued != 0)
                continue;
            draining = true;
            lastSamples = state.samplesPlayed;
            continue;
        }

        // A request.
        const uint32_t type = m_command.type;
        if (type == kCmdStop || type == kCmdQuit || type == kCmdStart) {
            stopAndFlush();
            break;
        }
        Result result = kFalse;
        bool endNow = false;
        if (type == kCmdPause) {
            const uint32_t state = m_state.load(std::memory_order_relaxed);
            if (m_command.pause && state == kFeederPlaying) {
                result = voice->Stop(0, 0);
                if (host::audio::Succeeded(result))
                    SetState(kFeederPaused);
                else
                    endNow = true;
            } else if (!m_command.pause && state == kFeederPaused) {
                result = voice->Start(0, 0);
                if (host::audio::Succeeded(result))
                    SetState(kFeederPlaying);
                else
                    endNow = true;
            }
        } else {
            result = Dispatch();
        }
        m_command.result = result;
        m_wake.ResetEvent();
        m_done.Set();
        if (endNow) {
            stopAndFlush();
            failed = true;
            break;
        }
    }
    if (failed)
        SetState(kFeederFailed);
    else
        SetState(kFeederStopped);
    EndVoice();
}

}  // namespace qmsl
