#include "qmsl/stream/stream_player.h"

#include <algorithm>
#include <new>

#include "qmsl/engine/engine.h"
#include "qmsl/stream/str_file.h"
#include "qmsl/engine/voice_limits.h"

namespace qmsl {

namespace {

// Alignment of the core memory behind the player's record.
constexpr uint32_t kCoreMemoryAlignment = 16;
// Pass filters set by cut-off: their Q and the frequencies they may reach.
constexpr float kPassFilterQ = 0.7071f;
constexpr float kPassFilterLowestHz = 20.0f;
constexpr float kPassFilterHighestHz = 20000.0f;
constexpr uint32_t kMaxCutoffHz = 24000;
// Play flags PlaySimple and PlayCompact add: effect send and cut-off given
// (both 0), so a simple play switches the low-pass off and keeps the running
// pitch unless the caller gives one.
constexpr uint32_t kSimplePlayFlags = kPlaySendGiven | kPlayCutoffGiven;
// State bits of a pending play, and of one that starts paused.
constexpr uint32_t kPendingPlayBits = 3;
constexpr uint32_t kPendingPausedPlayBits = 11;

uint32_t PlayerRecordBytes()
{
    return (static_cast<uint32_t>(sizeof(CQmslStreamPlayer)) + kCoreMemoryAlignment - 1) &
           ~(kCoreMemoryAlignment - 1);
}

}  // namespace

uint32_t CQmslStreamPlayer::GetRequiredSize(const StreamCoreInit*)
{
    return PlayerRecordBytes() + kStreamPlayerCoreBytes;
}

int32_t CQmslStreamPlayer::Create(CQmslStreamPlayer** out, CQmslEngine* engine,
                                  const StreamCoreInit* params, void* memory,
                                  uint32_t memorySize)
{
    if (engine == nullptr || out == nullptr)
        return kQmslBadArgument;
    *out = nullptr;
    if (memory == nullptr || memorySize < GetRequiredSize(params) ||
        reinterpret_cast<uintptr_t>(memory) % alignof(CQmslStreamPlayer) != 0)
        return kQmslBadArgument;
    auto* player = new (memory) CQmslStreamPlayer(engine);
    const StreamCoreInit defaults;
    const int32_t result = player->Init(engine, params != nullptr ? *params : defaults,
                                        static_cast<uint8_t*>(memory) + PlayerRecordBytes());
    if (result != kQmslOk) {
        player->~CQmslStreamPlayer();
        return result;
    }
    *out = player;
    return kQmslOk;
}

void CQmslStreamPlayer::Destroy(CQmslStreamPlayer* player)
{
    if (player != nullptr)
        player->~CQmslStreamPlayer();
}

CQmslStreamPlayer::CQmslStreamPlayer(CQmslEngine* engine) : m_engine(engine), m_core(engine) {}

CQmslStreamPlayer::~CQmslStreamPlayer()
{
    Shutdown(false);
}

void CQmslStreamPlayer::DropPendingPlay()
{
    if ((m_pending.flags & kCommandPlay) && m_pending.file != nullptr)
        m_pending.file->EndUse();
    m_pending.file = nullptr;
    m_pending.flags &= ~kCommandPlay;
}

void CQmslStreamPlayer::ClearPending()
{
    m_pending.flags = 0;
    m_pending.file = nullptr;
    m_pending.partMask = 0;
    m_pending.filterMask = 0;
}

int32_t CQmslStreamPlayer::Init(CQmslEngine* engine, const StreamCoreInit& params,
                                uint8_t* coreMemory)
{
    {
        qmgl::ScopedCriticalSection player(m_lock);
        qmgl::ScopedCriticalSection life(m_lifeLock);
        m_engine = engine;
        const int32_t core = m_core.Init(params, kPlayerBufferUnits, coreMemory);
        if (core != kQmslOk) {
            DropPendingPlay();
            ClearPending();
            m_core.Shutdown();
            return core;
        }
        m_core.OnInit();
        ClearPending();
        m_suspend = 0;
    }
    // Registered without the player's locks: the engine lock comes first
    // wherever both are held (the update, Shutdown).
    const int32_t slot = m_engine->AttachStreamPlayer(this);
    qmgl::ScopedCriticalSection player(m_lock);
    if (slot < 0) {
        ClearPending();
        m_core.Shutdown();
        return slot;
    }
    m_slot = slot;
    return kQmslOk;
}

int32_t CQmslStreamPlayer::Shutdown(bool keepRegistration)
{
    {
        qmgl::ScopedCriticalSection engine(m_engine->EngineLock());
        m_lock.Enter();
        m_lifeLock.Enter();
        if (!keepRegistration && m_slot >= 0) {
            m_engine->DetachStreamPlayer(this);
            m_slot = -1;
        }
    }
    DropPendingPlay();
    ClearPending();
    m_core.OnRelease();
    m_core.Shutdown();
    m_lifeLock.Leave();
    m_lock.Leave();
    return kQmslOk;
}

int32_t CQmslStreamPlayer::GetSlot()
{
    qmgl::ScopedCriticalSection hold(m_lock);
    return m_slot;
}

uint32_t CQmslStreamPlayer::PendingStateBits() const
{
    if (!(m_pending.flags & kCommandPlay))
        return 0;
    return (m_pending.play.flags & kPlayStartPaused) ? kPendingPausedPlayBits : kPendingPlayBits;
}

int32_t CQmslStreamPlayer::GetStatus(StreamCoreStatus* out, float* level)
{
    if (out == nullptr)
        return kQmslBadArgument;
    qmgl::ScopedCriticalSection hold(m_lock);
    const int32_t result = m_core.GetStatus(out, level);
    if (result == kQmslOk) {
        out->status |= PendingStateBits();
        out->startFrame = 0xFFFFFFFFu;
    }
    return result;
}

uint32_t CQmslStreamPlayer::GetState()
{
    qmgl::ScopedCriticalSection hold(m_lock);
    return m_core.GetStatusWord() | PendingStateBits();
}

int32_t CQmslStreamPlayer::ProbeStream(CQmslStrFile* file, uint32_t offset, StreamInfo* out,
                                       uint32_t)
{
    return StreamSourceSlot::Probe(file, out, offset);
}

int32_t CQmslStreamPlayer::Play(CQmslStrFile* file, uint32_t offset,
                                const StreamPlayParams& params)
{
    if (file == nullptr)
        return kQmslBadArgument;
    const uint32_t f = params.flags;
    if ((f & kPlayVolumeGiven) && !InRange(params.volume, 0.0f, 1.0f))
        return kQmslBadArgument;
    if ((f & kPlayPitchGiven) && !InRange(params.pitch, kMinPitch, kMaxPitch))
        return kQmslBadArgument;
    if ((f & kPlaySendGiven) && !InRange(params.send, 0.0f, 1.0f))
        return kQmslBadArgument;
    if ((f & kPlayCutoffGiven) && params.cutoffHz > kMaxCutoffHz)
        return kQmslBadArgument;
    if (params.fadeInMs > kMaxFadeMs)
        return kQmslBadArgument;
    if (params.partCount > kStreamParts || (params.partCount > 0 && params.parts == nullptr))
        return kQmslBadArgument;
    uint32_t seen = 0;
    for (uint32_t i = 0; i < params.partCount; ++i) {
        const StreamPartVolume& pair = params.parts[i];
        if (pair.part >= kStreamParts || (seen & (1u << pair.part)) ||
            !InRange(pair.level, 0.0f, 1.0f))
            return kQmslBadArgument;
        seen |= 1u << pair.part;
    }

    qmgl::ScopedCriticalSection hold(m_lock);
    DropPendingPlay();
    file->BeginUse();
    m_pending.file = file;
    m_pending.offset = offset;
    m_pending.play = params;
    std::copy(params.parts, params.parts + params.partCount, m_pending.partStorage);
    m_pending.play.parts = m_pending.partStorage;
    StreamPlayParams& stored = m_pending.play;

    m_pending.flags |= kCommandPlay;
    m_pending.flags &= ~(kCommandStop | kCommandMatrix | kCommandPause | kCommandResume);

    // Immediate settings still pending fold into the play, so that the
    // start does not lose them.
    if ((m_pending.flags & kCommandVolume) && m_pending.volumeFadeMs == 0) {
        if (!(stored.flags & kPlayVolumeGiven)) {
            stored.volume = m_pending.volume;
            stored.flags |= kPlayVolumeGiven;
        }
        m_pending.flags &= ~kCommandVolume;
    }
    if ((m_pending.flags & kCommandPitch) && m_pending.pitchFadeMs == 0) {
        if (!(stored.flags & kPlayPitchGiven)) {
            stored.pitch = m_pending.pitch;
            stored.flags |= kPlayPitchGiven;
        }
        m_pending.flags &= ~kCommandPitch;
    }
    if (m_pending.flags & kCommandPartVolumes) {
        for (uint32_t k = 0; k < kStreamParts; ++k) {
            if (!(m_pending.partMask & (1u << k)) || m_pending.partFadeMs[k] != 0)
                continue;
            bool listed = false;
            for (uint32_t i = 0; i < stored.partCount; ++i)
                listed = listed || m_pending.partStorage[i].part == k;
            if (!listed && stored.partCount < kStreamParts)
                m_pending.partStorage[stored.partCount++] = {k, m_pending.partVolumes[k]};
            m_pending.partMask &= ~(1u << k);
        }
        if (m_pending.partMask == 0)
            m_pending.flags &= ~kCommandPartVolumes;
    }
    if (m_pending.flags & kCommandEffectSend) {
        if (!(stored.flags & kPlaySendGiven)) {
            stored.send = m_pending.send;
            stored.flags |= kPlaySendGiven;
        }
        m_pending.flags &= ~kCommandEffectSend;
    }
    if (stored.flags & kPlayCutoffGiven) {
        stored.flags &= ~kPlayCutoffGiven;
        SetPassFilter(0, stored.cutoffHz);
    }
    return kQmslOk;
}

int32_t CQmslStreamPlayer::PlaySimple(CQmslStrFile* file, uint32_t offset, bool loop,
                                      uint32_t fadeInMs, uint32_t fadeInCurve)
{
    StreamPlayParams params;
    params.flags = kSimplePlayFlags;
    params.volume = 1.0f;
    params.send = 0.0f;
    params.cutoffHz = 0;
    params.loopCount = loop ? -1 : 0;
    params.fadeInMs = fadeInMs;
    params.fadeInCurve = fadeInCurve;
    return Play(file, offset, params);
}

int32_t CQmslStreamPlayer::PlayCompact(CQmslStrFile* file, uint32_t offset,
                                       const StreamPlayParamsCompact& compact)
{
    StreamPlayParams params;
    params.flags = compact.flags | kSimplePlayFlags;
    params.volume = compact.volume;
    params.pitch = compact.pitch;
    params.position = compact.position;
    params.loopCount = compact.loopCount;
    params.fadeInMs = compact.fadeInMs;
    params.fadeInCurve = compact.fadeInCurve;
    params.selector = compact.selector;
    params.send = 0.0f;
    params.cutoffHz = 0;
    return Play(file, offset, params);
}

int32_t CQmslStreamPlayer::Stop(const StreamStopParams& params)
{
    if (params.fadeMs > kMaxFadeMs)
        return kQmslBadArgument;
    qmgl::ScopedCriticalSection hold(m_lock);
    StreamStopParams stop = params;
    if (m_pending.flags & kCommandPlay) {
        // The cancelled play becomes the settings it would have applied.
        const StreamPlayParams& play = m_pending.play;
        if ((play.flags & kPlayVolumeGiven) && !(m_pending.flags & kCommandVolume)) {
            m_pending.volume = play.volume;
            m_pending.volumeFadeMs = 0;
            m_pending.flags |= kCommandVolume;
        }
        if ((play.flags & kPlayPitchGiven) && !(m_pending.flags & kCommandPitch)) {
            m_pending.pitch = play.pitch;
            m_pending.pitchFadeMs = 0;
            m_pending.flags |= kCommandPitch;
        }
        if ((play.flags & kPlaySendGiven) && !(m_pending.flags & kCommandEffectSend)) {
            m_pending.send = play.send;
            m_pending.flags |= kCommandEffectSend;
        }
        uint32_t mask = (m_pending.flags & kCommandPartVolumes) ? m_pending.partMask : 0;
        for (uint32_t i = 0; i < play.partCount; ++i) {
            const uint32_t k = m_pending.partStorage[i].part;
            if (k >= kStreamParts || (mask & (1u << k)))
                continue;
            m_pending.partVolumes[k] = m_pending.partStorage[i].level;
            m_pending.partFadeMs[k] = 0;
            mask |= 1u << k;
        }
        m_pending.partMask = mask;
        if (mask != 0)
            m_pending.flags |= kCommandPartVolumes;
        DropPendingPlay();
        stop.fadeMs = 0;
        stop.curve = 0;
    } else if (stop.fadeMs != 0 && (m_pending.flags & kCommandStop)) {
        const uint32_t pendingFade = m_pending.stop.fadeMs;
        bool keep = pendingFade == 0;
        switch (stop.mode & 3) {
        case 1:
            keep = keep || pendingFade > stop.fadeMs;
            break;
        case 2:
            keep = keep || pendingFade < stop.fadeMs;
            break;
        case 3:
            keep = true;
            break;
        default:
            break;
        }
        if (keep)
            return kQmslOk;
    }
    m_pending.stop = stop;
    m_pending.flags |= kCommandStop;
    return kQmslOk;
}

int32_t CQmslStreamPlayer::Pause(uint32_t fadeMs)
{
    if (fadeMs > kMaxFadeMs)
        return kQmslBadArgument;
    qmgl::ScopedCriticalSection hold(m_lock);
    m_pending.pauseFadeMs = fadeMs;
    if (fadeMs == 0)
        m_pending.play.flags |= kPlayStartPaused;
    m_pending.flags |= kCommandPause;
    m_pending.flags &= ~kCommandResume;
    return kQmslOk;
}

int32_t CQmslStreamPlayer::Resume(uint32_t fadeMs)
{
    if (fadeMs > kMaxFadeMs)
        return kQmslBadArgument;
    qmgl::ScopedCriticalSection hold(m_lock);
    m_pending.resumeFadeMs = fadeMs;
    if (fadeMs == 0)
        m_pending.play.flags &= ~kPlayStartPaused;
    m_pending.flags |= kCommandResume;
    m_pending.flags &= ~kCommandPause;
    return kQmslOk;
}

int32_t CQmslStreamPlayer::Suspend()
{
    qmgl::ScopedCriticalSection hold(m_lifeLock);
    if (m_suspend == 0xFFFFFFFFu)
        return kQmslPlatformFailed;
    if (m_suspend++ == 0)
        m_core.OnSuspend();
    return kQmslOk;
}

int32_t CQmslStreamPlayer::Unsuspend(uint32_t flags)
{
    qmgl::ScopedCriticalSection hold(m_lifeLock);
    const uint32_t before = m_suspend;
    if (flags & kUnsuspendAll) {
        m_suspend = 0;
    } else {
        if (m_suspend == 0)
            return kQmslPlatformFailed;
        --m_suspend;
    }
    if (before != 0 && m_suspend == 0)
        m_core.OnSuspend();
    return kQmslOk;
}

int32_t CQmslStreamPlayer::SetVolume(float level, uint32_t fadeMs)
{
    if (!InRange(level, 0.0f, 1.0f) || fadeMs > kMaxFadeMs)
        return kQmslBadArgument;
    qmgl::ScopedCriticalSection hold(m_lock);
    m_pending.volume = level;
    m_pending.volumeFadeMs = fadeMs;
    if (fadeMs == 0)
        m_pending.play.volume = level;
    m_pending.flags |= kCommandVolume;
    return kQmslOk;
}

int32_t CQmslStreamPlayer::SetFader(float level, uint32_t fadeMs)
{
    if (!InRange(level, 0.0f, 1.0f) || fadeMs > kMaxFadeMs)
        return kQmslBadArgument;
    qmgl::ScopedCriticalSection hold(m_lock);
    m_pending.fader = level;
    m_pending.faderFadeMs = fadeMs;
    m_pending.flags |= kCommandFader;
    return kQmslOk;
}

int32_t CQmslStreamPlayer::SetPitch(float octaves, uint32_t fadeMs)
{
    if (!InRange(octaves, kMinPitch, kMaxPitch) || fadeMs > kMaxFadeMs)
        return kQmslBadArgument;
    qmgl::ScopedCriticalSection hold(m_lock);
    m_pending.pitch = octaves;
    m_pending.pitchFadeMs = fadeMs;
    if (fadeMs == 0)
        m_pending.play.pitch = octaves;
    m_pending.flags |= kCommandPitch;
    return kQmslOk;
}

int32_t CQmslStreamPlayer::SetEffectSend(float level)
{
    if (!InRange(level, 0.0f, 1.0f))
        return kQmslBadArgument;
    qmgl::ScopedCriticalSection hold(m_lock);
    m_pending.send = level;
    m_pending.play.send = level;
    m_pending.flags |= kCommandEffectSend;
    return kQmslOk;
}

int32_t CQmslStreamPlayer::SetLoopCount(int32_t count)
{
    qmgl::ScopedCriticalSection hold(m_lock);
    if (m_pending.flags & kCommandPlay) {
        m_pending.play.loopCount = count;
        return kQmslOk;
    }
    m_pending.loopCount = static_cast<uint32_t>(count);
    m_pending.flags |= kCommandLoopCount;
    return kQmslOk;
}

int32_t CQmslStreamPlayer::SetLoop(bool loop)
{
    return SetLoopCount(loop ? -1 : 0);
}

int32_t CQmslStreamPlayer::SetPartVolumes(uint32_t count, const StreamPartVolume* pairs,
                                          uint32_t fadeMs)
{
    if (count > 0 && pairs == nullptr)
        return kQmslBadArgument;
    for (uint32_t i = 0; i < count; ++i)
        if (pairs[i].part >= kStreamParts || !InRange(pairs[i].level, 0.0f, 1.0f))
            return kQmslBadArgument;
    if (fadeMs > kMaxFadeMs)
        return kQmslBadArgument;
    qmgl::ScopedCriticalSection hold(m_lock);
    const bool playPending = (m_pending.flags & kCommandPlay) != 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t k = pairs[i].part;
        m_pending.partMask |= 1u << k;
        m_pending.partVolumes[k] = pairs[i].level;
        m_pending.partFadeMs[k] = fadeMs;
        if (fadeMs != 0 || !playPending)
            continue;
        StreamPlayParams& play = m_pending.play;
        bool found = false;
        for (uint32_t j = 0; j < play.partCount; ++j) {
            if (m_pending.partStorage[j].part == k) {
                m_pending.partStorage[j].level = pairs[i].level;
                found = true;
            }
        }
        if (!found && play.partCount < kStreamParts)
            m_pending.partStorage[play.partCount++] = pairs[i];
    }
    m_pending.flags |= kCommandPartVolumes;
    return kQmslOk;
}

int32_t CQmslStreamPlayer::SetPartVolume(uint32_t part, float level, uint32_t fadeMs)
{
    const StreamPartVolume pair{part, level};
    return SetPartVolumes(1, &pair, fadeMs);
}

int32_t CQmslStreamPlayer::SetAllPartVolumes(const float levels[6], uint32_t fadeMs)
{
    if (levels == nullptr)
        return kQmslBadArgument;
    StreamPartVolume pairs[kStreamParts];
    for (uint32_t k = 0; k < kStreamParts; ++k)
        pairs[k] = {k, levels[k]};
    return SetPartVolumes(kStreamParts, pairs, fadeMs);
}

int32_t CQmslStreamPlayer::SetOutputMatrix(uint32_t sources, uint32_t outputs,
                                           const float* values)
{
    if (sources < 2 || sources > 8 || outputs < 2 || outputs > 8 || values == nullptr)
        return kQmslBadArgument;
    for (uint32_t i = 0; i < sources * outputs; ++i)
        if (!InRange(values[i], 0.0f, 1.0f))
            return kQmslBadArgument;
    qmgl::ScopedCriticalSection hold(m_lock);
    for (uint32_t r = 0; r < 8; ++r)
        for (uint32_t c = 0; c < 8; ++c)
            m_pending.matrix[r][c] = r < outputs && c < sources ? values[r * sources + c] : 0.0f;
    m_pending.flags |= kCommandMatrix;
    return kQmslOk;
}

int32_t CQmslStreamPlayer::SetFilter(uint32_t slot, const FilterParams& params)
{
    if (slot > 1 || !CheckFilterParams(params))
        return kQmslBadArgument;
    qmgl::ScopedCriticalSection hold(m_lock);
    m_pending.filters[slot] = params;
    m_pending.filterMask |= 1u << slot;
    m_pending.flags |= kCommandFilters;
    return kQmslOk;
}

int32_t CQmslStreamPlayer::SetFilters(uint32_t count, const FilterParams* params)
{
    if (count > 2 || (count > 0 && params == nullptr))
        return kQmslBadArgument;
    for (uint32_t i = 0; i < count; ++i)
        if (!CheckFilterParams(params[i]))
            return kQmslBadArgument;
    if (count == 0)
        return kQmslOk;
    qmgl::ScopedCriticalSection hold(m_lock);
    for (uint32_t i = 0; i < count; ++i) {
        m_pending.filters[i] = params[i];
        m_pending.filterMask |= 1u << i;
    }
    m_pending.flags |= kCommandFilters;
    return kQmslOk;
}

void CQmslStreamPlayer::SetPassFilter(uint32_t slot, uint32_t cutoffHz)
{
    FilterParams& filter = m_pending.filters[slot];
    m_pending.filterMask |= 1u << slot;
    if (cutoffHz == 0) {
        filter.type = kFilterPassThrough;
    } else {
        filter.type = slot == 0 ? kFilterLowPassCompensated : kFilterHighPass;
        filter.frequency =
            std::clamp(static_cast<float>(cutoffHz), kPassFilterLowestHz, kPassFilterHighestHz);
        filter.q = kPassFilterQ;
    }
    m_pending.flags |= kCommandFilters;
}

int32_t CQmslStreamPlayer::SetLowPass(uint32_t cutoffHz)
{
    if (cutoffHz > kMaxCutoffHz)
        return kQmslBadArgument;
    qmgl::ScopedCriticalSection hold(m_lock);
    SetPassFilter(0, cutoffHz);
    return kQmslOk;
}

int32_t CQmslStreamPlayer::SetHighPass(uint32_t cutoffHz)
{
    if (cutoffHz > kMaxCutoffHz)
        return kQmslBadArgument;
    qmgl::ScopedCriticalSection hold(m_lock);
    SetPassFilter(1, cutoffHz);
    return kQmslOk;
}

int32_t CQmslStreamPlayer::SetMute(bool mute)
{
    qmgl::ScopedCriticalSection hold(m_lock);
    return m_core.SetMute(mute);
}

int32_t CQmslStreamPlayer::ApplyPending()
{
    qmgl::ScopedCriticalSection hold(m_lock);
    if (m_pending.flags == 0)
        return kQmslOk;
    if (m_core.Post(m_pending, nullptr, false) != 0)
        return 1;
    // The play's file use passed to the core with the command.
    ClearPending();
    return kQmslOk;
}

int32_t CQmslStreamPlayer::WaitIdle(bool wait)
{
    // The core's idle word is atomic: no lock, so the core thread that
    // carries the commands out is never held up by the waiter.
    return m_core.WaitIdle(wait);
}

StreamCommand CQmslStreamPlayer::PendingCommand()
{
    qmgl::ScopedCriticalSection hold(m_lock);
    StreamCommand copy;
    CopyStreamCommand(&copy, m_pending);
    return copy;
}

uint32_t CQmslStreamPlayer::SuspendCount()
{
    qmgl::ScopedCriticalSection hold(m_lifeLock);
    return m_suspend;
}

}  // namespace qmsl
