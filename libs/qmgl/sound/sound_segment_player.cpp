#include "qmgl/sound/sound_segment_player.h"

#include <cstring>
#include <new>

#include "host/os/clock.h"
#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/math/trig.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/core/native_event.h"
#include "qmgl/core/thread_object.h"
#include "qmgl/sound/sound_device_resource.h"
#include "qmgl/sound/sound_segment_engine.h"
#include "qmgl/sound/sound_stream_resource.h"
#include "qmsl/engine/engine.h"
#include "qmsl/stream/stream_player.h"

namespace qmgl {

uint32_t CSoundATStreamPlayer::s_seed = 1;

namespace {

uint32_t SegmentPlayerWord(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

}  // namespace

void CSoundATStreamPlayer::FadeRamp::SetAtOnce(float value)
{
    curve = 0;
    durationMs = 0;
    from = to = current = value;
    restart = 1;
}

void CSoundATStreamPlayer::FadeRamp::StartFade(float target, uint32_t fadeMs)
{
    if (fadeMs == 0) {
        SetAtOnce(target);
        return;
    }
    curve = 1;
    from = current;
    to = target;
    durationMs = fadeMs;
    restart = 1;
}

void CSoundATStreamPlayer::FadeRamp::SetCurveValue(float x)
{
    switch (curve) {
    case 2:
        current = Math::Sin(x * Math::kHalfPi);
        break;
    case 3:
        current = x * x;
        break;
    case 4:
        current = (Math::Sin((x - 0.5f) * Math::kPi) + 1.0f) / 2.0f;
        break;
    default:
        current = x;
        break;
    }
}

bool CSoundATStreamPlayer::FadeRamp::Step(uint32_t now)
{
    if (durationMs == 0)
        return false;
    const float before = current;
    if (restart) {
        startTick = now;
        restart = 0;
        return false;
    }
    const uint32_t t = now - startTick;
    float value = to;
    if (t < durationMs) {
        value = from + (to - from) * static_cast<float>(t) / static_cast<float>(durationMs);
    } else {
        durationMs = 0;
        curve = 0;
    }
    SetCurveValue(value);
    return current != before;
}

void CSoundATStreamPlayer::FadeRamp::Freeze(uint32_t now)
{
    if (durationMs == 0 || restart)
        return;
    const uint32_t t = now - startTick;
    if (t >= durationMs) {
        Step(now);
        return;
    }
    from = from + (to - from) * static_cast<float>(t) / static_cast<float>(durationMs);
    durationMs -= t;
    restart = 1;
}

int32_t CSoundATStreamPlayer::CheckPartPairs(const qmsl::StreamPlayParams& params)
{
    if (params.partCount == 0)
        return kSegmentPlayOk;
    if (params.parts == nullptr || params.partCount > qmsl::kStreamParts)
        return kSegmentPlayBadParts;
    uint32_t seen = 0;
    for (uint32_t i = 0; i < params.partCount; ++i) {
        const uint32_t part = params.parts[i].part;
        if (part >= qmsl::kStreamParts || (seen & (1u << part)) != 0)
            return kSegmentPlayBadParts;
        seen |= 1u << part;
    }
    return kSegmentPlayOk;
}

bool CSoundATStreamPlayer::IsSegmentHeader(const uint8_t* bytes, uint32_t size)
{
    if (bytes == nullptr || size < 4)
        return false;
    return std::memcmp(bytes, "ATSP", 4) == 0 || std::memcmp(bytes, "ATSL", 4) == 0;
}

bool CSoundATStreamPlayer::EntryHeaderOffset(const uint8_t* header, uint32_t size,
                                             uint32_t index, uint64_t* offset)
{
    if (header == nullptr || size < 24)
        return false;
    const uint32_t headerSize = SegmentPlayerWord(header + 12);
    const uint32_t count = SegmentPlayerWord(header + 20);
    const uint64_t word = 24 + static_cast<uint64_t>(index) * 4;
    if (index >= count || word + 4 > size)
        return false;
    *offset = static_cast<uint64_t>(headerSize) + SegmentPlayerWord(header + word);
    return true;
}

uint32_t CSoundATStreamPlayer::MapOptions(uint32_t options)
{
    uint32_t mapped = 0;
    const uint32_t low = options & 0xF;
    if (low >= 1 && low <= 3)
        mapped |= low << 8;
    const uint32_t next = options & 0xF0;
    if (next == 0x10)
        mapped |= 0x1000;
    else if (next == 0x20)
        mapped |= 0x2000;
    else if (next == 0x30)
        mapped |= 0x300;
    if (options & 0x1000)
        mapped |= 0x10;
    else if (options & 0x2000)
        mapped |= 0x20;
    if (options & 0x10000)
        mapped |= 0x40;
    else if (options & 0x20000)
        mapped |= 0x80;
    return mapped;
}

int32_t CSoundATStreamPlayer::Rand()
{
    s_seed = s_seed * 1103515245u + 12345u;
    return static_cast<int32_t>((s_seed >> 16) & 0x7FFF);
}

}  // namespace qmgl

// ---- the player object ----


namespace qmgl {

namespace {

constexpr S_ALLOCATION_TAG kSegmentPlayerTag{15, 0};
constexpr uint32_t kPlayerCommandPlay = 1u << 0;
constexpr uint32_t kPlayerCommandStop = 1u << 1;
constexpr uint32_t kPlayerCommandVolume = 1u << 2;
constexpr uint32_t kPlayerCommandPitch = 1u << 3;
constexpr uint32_t kPlayerCommandSend = 1u << 4;
constexpr uint32_t kPlayerCommandLowPass = 1u << 5;
constexpr uint32_t kPlayerCommandLoop = 1u << 6;
constexpr uint32_t kPlayerCommandParts = 0xFu << 7;  // parts 0-3
constexpr uint32_t kPlayerCommandPause = 1u << 11;
constexpr uint32_t kPlayerCommandResume = 1u << 12;
// Hand-offs of a stop to the library player before it goes back: the second
// finds the core idle, so more than two are never needed.
constexpr uint32_t kApplyRounds = 3;

uint64_t PlayerAlignUp(uint64_t value, uint64_t alignment)
{
    return (value + alignment - 1) & ~(alignment - 1);
}

// Words of a table record.
constexpr uint32_t kPlayerTableWords = 5;
// State bits reported for a play not yet with the library, and the paused bit.
constexpr uint32_t kPlayerPendingBits = 3;
constexpr uint32_t kPlayerPausedBit = 1u << 3;
// Play flags a compact or simple play adds: effect send and low-pass given.
constexpr uint32_t kPlayerCompactFlags = qmsl::kPlaySendGiven | qmsl::kPlayCutoffGiven;

void PlayerStop(qmsl::CQmslStreamPlayer* player, uint32_t fadeMs, int32_t mode = 0)
{
    qmsl::StreamStopParams stop;
    stop.fadeMs = fadeMs;
    stop.mode = mode;
    player->Stop(stop);
}

// Sets `part` in a part list of at most six pairs, replacing an equal part.
void PlayerSetPart(qmsl::StreamPlayParams* play, qmsl::StreamPartVolume* parts, uint32_t part,
                   float level)
{
    for (uint32_t i = 0; i < play->partCount; ++i) {
        if (parts[i].part == part) {
            parts[i].level = level;
            return;
        }
    }
    if (play->partCount < qmsl::kStreamParts)
        parts[play->partCount++] = {part, level};
}

bool PlayerHasPart(const qmsl::StreamPlayParams& play, const qmsl::StreamPartVolume* parts,
                   uint32_t part)
{
    for (uint32_t i = 0; i < play.partCount; ++i)
        if (parts[i].part == part)
            return true;
    return false;
}

qmsl::StreamPlayParams PlayerFromCompact(const qmsl::StreamPlayParamsCompact& compact)
{
    qmsl::StreamPlayParams play;
    play.flags = compact.flags | kPlayerCompactFlags;
    play.volume = compact.volume;
    play.pitch = compact.pitch;
    play.position = compact.position;
    play.loopCount = compact.loopCount;
    play.fadeInMs = 0;
    play.fadeInCurve = compact.fadeInCurve;
    play.selector = compact.selector;
    play.send = 0.0f;
    play.cutoffHz = 0;
    return play;
}

}  // namespace

CSoundATStreamPlayer* CSoundATStreamPlayer::Create(const SoundATStreamPlayerDesc& desc,
                                                   IMemoryAllocator* allocator)
{
    CEngineContext* context = GetEngineContext();
    if (allocator == nullptr)
        allocator = context != nullptr ? context->GetAllocator() : nullptr;
    if (desc.device == nullptr || context == nullptr || allocator == nullptr ||
        !allocator->IsThreadSafe())
        return nullptr;
    const uint64_t objectBytes = PlayerAlignUp(sizeof(CSoundATStreamPlayer), 16);
    const uint64_t eventBytes = PlayerAlignUp(sizeof(NativeEvent), 16);
    const uint32_t tableCount = desc.playerCount;
    const uint64_t tableBytes =
        PlayerAlignUp(static_cast<uint64_t>(tableCount) * kPlayerTableWords * 4, 16);
    const uint32_t headerBytes =
        static_cast<uint32_t>(PlayerAlignUp(desc.headerBufferSize < kSegmentHeaderBytes
                                                ? kSegmentHeaderBytes
                                                : desc.headerBufferSize,
                                            2048));
    if (desc.playerCount > 16)
        return nullptr;  // the engine takes 2..4; bounds the table
    void* block = allocator->AllocateAligned(objectBytes + eventBytes + tableBytes + headerBytes,
                                             16, &kSegmentPlayerTag);
    if (block == nullptr)
        return nullptr;
    auto* bytes = static_cast<uint8_t*>(block);
    auto* player = new (bytes) CSoundATStreamPlayer();
    player->m_allocator = allocator;
    player->m_event = new (bytes + objectBytes) NativeEvent(false, true);
    player->m_table = reinterpret_cast<uint32_t*>(bytes + objectBytes + eventBytes);
    player->m_tableCount = tableCount;
    std::memset(player->m_table, 0, tableBytes);
    player->m_headerBuffer = bytes + objectBytes + eventBytes + tableBytes;
    player->m_headerBufferSize = headerBytes;
    player->m_volumeRamp.SetAtOnce(1.0f);
    player->m_pitchRamp.SetAtOnce(0.0f);
    for (FadeRamp& ramp : player->m_partRamps)
        ramp.SetAtOnce(1.0f);
    player->m_pauseRamp.SetAtOnce(1.0f);
    player->SetReferenceCount(1);
    if (!player->Start(desc, nullptr)) {
        player->Shutdown();
        player->m_event->~NativeEvent();
        player->~CSoundATStreamPlayer();
        allocator->Free(block);
        return nullptr;
    }
    return player;
}

bool CSoundATStreamPlayer::Start(const SoundATStreamPlayerDesc& desc, uint32_t* table)
{
    CEngineContext* context = GetEngineContext();
    if (m_engine != nullptr || m_lock != nullptr || m_thread != nullptr || context == nullptr ||
        desc.device == nullptr || m_allocator == nullptr || desc.playerCount > 16)
        return false;
    if (m_device != nullptr && m_device != desc.device)
        return false;  // the player's header reads go through one device's files
    SoundATStreamEngineDesc engineDesc;
    engineDesc.device = desc.device;
    engineDesc.playerCount = static_cast<int32_t>(desc.playerCount);
    engineDesc.leadTimeMs = 1000;
    engineDesc.acquireWordA = desc.acquireWordA;
    engineDesc.acquireWordB = desc.acquireWordB;
    engineDesc.threadPriority = desc.threadPriority;
    engineDesc.threadArgument = desc.threadArgument;
    m_engine = CSoundATStreamEngine::Create(engineDesc, m_allocator);
    m_lock = m_engine != nullptr ? context->CreateCriticalSection() : nullptr;
    if (m_lock != nullptr) {
        int32_t priority = desc.threadPriority;
        if (priority < 0 || priority >= kThreadPriorityCount)
            priority = 3;
        m_thread = context->CreateThread(&CSoundATStreamPlayer::ThreadMain, this, 0x10000,
                                         priority, 0, "ATStreamPlayer");
    }
    if (m_thread == nullptr) {
        if (m_lock != nullptr)
            CSafeResource::Release(m_lock);
        m_lock = nullptr;
        if (m_engine != nullptr)
            CSafeResource::Release(m_engine);
        m_engine = nullptr;
        return false;
    }
    if (table != nullptr) {
        m_table = table;
        m_tableCount = desc.playerCount;
    }
    m_state = kSegmentPlayerIdle;
    if (m_device == nullptr) {
        m_device = desc.device;
        CSafeResource::AddRef(m_device);
    }
    m_thread->Start();
    return true;
}

void CSoundATStreamPlayer::Shutdown()
{
    // Under the lock while the thread may read it.
    if (m_lock != nullptr) {
        m_lock->Enter();
        m_state = kSegmentPlayerShutDown;
        m_lock->Leave();
    } else {
        m_state = kSegmentPlayerShutDown;
    }
    m_event->Set();
    if (m_thread != nullptr) {
        CThreadObject::Join(m_thread);
        CSafeResource::Release(m_thread);
        m_thread = nullptr;
    }
    if (m_pendingResource != nullptr) {
        CSafeResource::Release(m_pendingResource);
        m_pendingResource = nullptr;
    }
    if (m_lock != nullptr) {
        CSafeResource::Release(m_lock);
        m_lock = nullptr;
    }
    if (m_engine != nullptr) {
        CSafeResource::Release(m_engine);
        m_engine = nullptr;
    }
}

void CSoundATStreamPlayer::Destroy()
{
    Shutdown();
    if (m_device != nullptr)
        CSafeResource::Release(m_device);
    IMemoryAllocator* allocator = m_allocator;
    m_event->~NativeEvent();
    void* block = this;
    this->~CSoundATStreamPlayer();
    allocator->Free(block);
}

int32_t CSoundATStreamPlayer::PlayEntry(CSoundStreamResource* resource, uint32_t index,
                                        const qmsl::StreamPlayParams& params, int32_t tag,
                                        uint32_t handOverMs)
{
    if (CheckPartPairs(params) != kSegmentPlayOk)
        return kSegmentPlayBadParts;
    if (resource == nullptr)
        return -5;
    m_lock->Enter();
    if (m_state == kSegmentPlayerShutDown) {
        m_lock->Leave();
        return -5;
    }
    if (m_pendingResource != nullptr)
        CSafeResource::Release(m_pendingResource);
    m_pendingResource = resource;
    CSafeResource::AddRef(resource);
    m_pendingIndex = index;
    m_pendingPlay = params;
    for (uint32_t i = 0; i < params.partCount; ++i)
        m_pendingParts[i] = params.parts[i];
    m_pendingPlay.parts = params.partCount != 0 ? m_pendingParts : nullptr;
    m_pendingHandOver = handOverMs;
    m_pendingTag = tag;
    m_commands = (m_commands | kPlayerCommandPlay) &
                 ~(kPlayerCommandStop | kPlayerCommandPause | kPlayerCommandResume);
    FoldIntoPlay(&m_pendingPlay, m_pendingParts);
    m_pendingPlay.parts = m_pendingPlay.partCount != 0 ? m_pendingParts : nullptr;
    m_event->Set();
    m_lock->Leave();
    return kSegmentPlayOk;
}

void CSoundATStreamPlayer::FoldIntoPlay(qmsl::StreamPlayParams* play,
                                        qmsl::StreamPartVolume* parts)
{
    if ((m_commands & kPlayerCommandVolume) && m_volumeFade == 0) {
        play->volume = m_volume;
        play->flags |= qmsl::kPlayVolumeGiven;
        m_commands &= ~kPlayerCommandVolume;
    }
    if ((m_commands & kPlayerCommandPitch) && m_pitchFade == 0) {
        play->pitch = m_pitch;
        play->flags |= qmsl::kPlayPitchGiven;
        m_commands &= ~kPlayerCommandPitch;
    }
    if (m_commands & kPlayerCommandSend) {
        play->send = m_effectSend;
        play->flags |= qmsl::kPlaySendGiven;
        m_commands &= ~kPlayerCommandSend;
    }
    if (m_commands & kPlayerCommandLowPass) {
        play->cutoffHz = m_lowPassHz;
        play->flags |= qmsl::kPlayCutoffGiven;
        m_commands &= ~kPlayerCommandLowPass;
    }
    for (uint32_t part = 0; part < 4; ++part) {
        const uint32_t bit = 1u << (7 + part);
        if ((m_commands & bit) && m_partFades[part] == 0) {
            if (!PlayerHasPart(*play, parts, part))
                PlayerSetPart(play, parts, part, m_partLevels[part]);
            m_commands &= ~bit;
        }
    }
}

int32_t CSoundATStreamPlayer::PlayCompact(CSoundStreamResource* resource, uint32_t index,
                                          const qmsl::StreamPlayParamsCompact& compact,
                                          int32_t tag)
{
    return PlayEntry(resource, index, PlayerFromCompact(compact), tag, 0);
}

int32_t CSoundATStreamPlayer::PlayCompactHandover(CSoundStreamResource* resource, uint32_t index,
                                                  const qmsl::StreamPlayParamsCompact& compact,
                                                  uint32_t handOverMs, int32_t tag)
{
    return PlayEntry(resource, index, PlayerFromCompact(compact), tag, handOverMs);
}

int32_t CSoundATStreamPlayer::PlaySimple(CSoundStreamResource* resource, uint32_t index,
                                         bool loop, int32_t tag)
{
    qmsl::StreamPlayParams play;
    play.flags = kPlayerCompactFlags;
    play.send = 0.0f;
    play.cutoffHz = 0;
    play.loopCount = loop ? -1 : 0;
    return PlayEntry(resource, index, play, tag, 0);
}

bool CSoundATStreamPlayer::Refused(uint32_t fadeMs) const
{
    return fadeMs > qmsl::kMaxFadeMs || m_state == kSegmentPlayerShutDown;
}

bool CSoundATStreamPlayer::Stop(uint32_t fadeMs, int32_t modeWord, uint32_t options)
{
    if (fadeMs > qmsl::kMaxFadeMs)
        return false;
    m_lock->Enter();
    const bool ok = m_state != kSegmentPlayerShutDown;
    if (ok) {
        if (m_pendingResource != nullptr) {
            CSafeResource::Release(m_pendingResource);
            m_pendingResource = nullptr;
        }
        m_commands = (m_commands & ~kPlayerCommandPlay) | kPlayerCommandStop;
        m_stopFade = fadeMs;
        m_stopMode = modeWord;
        m_stopOptions = options;
    }
    m_lock->Leave();
    if (ok && (options & 1u))
        m_engine->FadeOutStopping(fadeMs);
    return ok;
}

bool CSoundATStreamPlayer::Pause(uint32_t fadeMs)
{
    if (fadeMs > qmsl::kMaxFadeMs)
        return false;
    m_lock->Enter();
    const bool ok = m_state != kSegmentPlayerShutDown;
    if (ok) {
        if (fadeMs == 0)
            m_pendingPlay.flags |= qmsl::kPlayStartPaused;
        m_pauseFade = fadeMs;
        m_commands = (m_commands | kPlayerCommandPause) & ~kPlayerCommandResume;
    }
    m_lock->Leave();
    return ok;
}

bool CSoundATStreamPlayer::Resume(uint32_t fadeMs)
{
    if (fadeMs > qmsl::kMaxFadeMs)
        return false;
    m_lock->Enter();
    const bool ok = m_state != kSegmentPlayerShutDown;
    if (ok) {
        if (fadeMs == 0)
            m_pendingPlay.flags &= ~qmsl::kPlayStartPaused;
        m_resumeFade = fadeMs;
        m_commands = (m_commands | kPlayerCommandResume) & ~kPlayerCommandPause;
    }
    m_lock->Leave();
    return ok;
}

bool CSoundATStreamPlayer::SetVolume(float level, uint32_t fadeMs)
{
    if (fadeMs > qmsl::kMaxFadeMs)
        return false;
    m_lock->Enter();
    const bool ok = m_state != kSegmentPlayerShutDown;
    if (ok) {
        if (fadeMs == 0 && (m_commands & kPlayerCommandPlay)) {
            m_pendingPlay.volume = level;
            m_pendingPlay.flags |= qmsl::kPlayVolumeGiven;
        }
        m_volume = level;
        m_volumeFade = fadeMs;
        m_commands |= kPlayerCommandVolume;
    }
    m_lock->Leave();
    return ok;
}

bool CSoundATStreamPlayer::SetPitch(float octaves, uint32_t fadeMs)
{
    m_lock->Enter();
    const bool ok = !Refused(fadeMs);
    if (ok) {
        if (fadeMs == 0 && (m_commands & kPlayerCommandPlay)) {
            m_pendingPlay.pitch = octaves;
            m_pendingPlay.flags |= qmsl::kPlayPitchGiven;
        }
        m_pitch = octaves;
        m_pitchFade = fadeMs;
        m_commands |= kPlayerCommandPitch;
    }
    m_lock->Leave();
    return ok;
}

bool CSoundATStreamPlayer::SetEffectSend(float level)
{
    if (!(level >= 0.0f && level <= 1.0f))
        return false;
    m_lock->Enter();
    const bool ok = !Refused(0);
    if (ok) {
        if (m_commands & kPlayerCommandPlay) {
            m_pendingPlay.send = level;
            m_pendingPlay.flags |= qmsl::kPlaySendGiven;
        }
        m_effectSend = level;
        m_commands |= kPlayerCommandSend;
    }
    m_lock->Leave();
    return ok;
}

bool CSoundATStreamPlayer::SetLowPass(uint32_t hz)
{
    m_lock->Enter();
    const bool ok = !Refused(0);
    if (ok) {
        if (m_commands & kPlayerCommandPlay) {
            m_pendingPlay.cutoffHz = hz;
            m_pendingPlay.flags |= qmsl::kPlayCutoffGiven;
        }
        m_lowPassHz = hz;
        m_commands |= kPlayerCommandLowPass;
    }
    m_lock->Leave();
    return ok;
}

bool CSoundATStreamPlayer::SetLoopCount(int32_t count)
{
    m_lock->Enter();
    const bool ok = !Refused(0);
    if (ok) {
        if (m_commands & kPlayerCommandPlay) {
            m_pendingPlay.loopCount = count;
        } else {
            m_loopCount = count;
            m_commands |= kPlayerCommandLoop;
        }
    }
    m_lock->Leave();
    return ok;
}

bool CSoundATStreamPlayer::SetLoop(bool loop)
{
    return SetLoopCount(loop ? -1 : 0);
}

bool CSoundATStreamPlayer::SetFader(float level, uint32_t fadeMs)
{
    m_lock->Enter();
    const bool ok = !Refused(fadeMs);
    m_lock->Leave();
    if (ok)
        m_engine->SetFaderAll(level, fadeMs);
    return ok;
}

bool CSoundATStreamPlayer::SetPartVolumes(uint32_t count, const qmsl::StreamPartVolume* pairs,
                                          uint32_t fadeMs)
{
    if (count != 0 && pairs == nullptr)
        return false;
    m_lock->Enter();
    const bool ok = !Refused(fadeMs);
    if (ok) {
        const bool intoPlay = fadeMs == 0 && (m_commands & kPlayerCommandPlay);
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t part = pairs[i].part;
            if (part >= qmsl::kStreamParts)
                continue;
            if (intoPlay) {
                PlayerSetPart(&m_pendingPlay, m_pendingParts, part, pairs[i].level);
                m_pendingPlay.parts = m_pendingParts;
            }
            m_partLevels[part] = pairs[i].level;
            m_partFades[part] = fadeMs;
            // Parts 4 and 5 are only set by a play.
            if (part < 4)
                m_commands |= 1u << (7 + part);
        }
    }
    m_lock->Leave();
    return ok;
}

bool CSoundATStreamPlayer::SetPartVolume(uint32_t part, float level, uint32_t fadeMs)
{
    const qmsl::StreamPartVolume pair{part, level};
    return SetPartVolumes(1, &pair, fadeMs);
}

bool CSoundATStreamPlayer::SetAllPartVolumes(const float levels[6], uint32_t fadeMs)
{
    if (levels == nullptr)
        return false;
    qmsl::StreamPartVolume pairs[qmsl::kStreamParts];
    for (uint32_t part = 0; part < qmsl::kStreamParts; ++part)
        pairs[part] = {part, levels[part]};
    return SetPartVolumes(qmsl::kStreamParts, pairs, fadeMs);
}

void CSoundATStreamPlayer::SetPlayTag(int32_t tag)
{
    m_lock->Enter();
    if (m_state != kSegmentPlayerShutDown)
        m_playTag = tag;
    if (m_commands & kPlayerCommandPlay)
        m_pendingTag = tag;
    m_lock->Leave();
}

bool CSoundATStreamPlayer::Report(uint32_t* state, qmsl::StreamCoreStatus* status)
{
    *state = 0;
    if (status != nullptr)
        *status = qmsl::StreamCoreStatus();
    if (m_commands & kPlayerCommandPlay) {
        if (m_state == kSegmentPlayerShutDown)
            return false;
        *state = (m_pendingPlay.flags & qmsl::kPlayStartPaused) != 0
                     ? kPlayerPendingBits | kPlayerPausedBit
                     : kPlayerPendingBits;
        if (status != nullptr) {
            status->fader = m_engine->GetFader();
            status->volume = m_engine->GetVolume();
            status->pitch = m_engine->GetPitch();
        }
    } else if (m_state == kSegmentPlayerLoading) {
        *state = kPlayerPendingBits;
    } else if (m_state >= kSegmentPlayerPlaying) {
        if (status != nullptr) {
            const bool copied = m_borrowed != nullptr
                                    ? m_borrowed->GetStatus(status, nullptr) == 0
                                    : m_engine->GetPlayingStatus(status);
            if (!copied) {
                *status = qmsl::StreamCoreStatus();
                status->status = 1;
            }
            *state = status->status;
        } else if (m_borrowed != nullptr) {
            *state = m_borrowed->GetState();
        } else if ((*state = m_engine->GetPlayingState()) == 0) {
            *state = 1;
        }
    } else {
        return false;
    }
    if (m_commands & kPlayerCommandPause)
        *state |= kPlayerPausedBit;
    else if (m_commands & kPlayerCommandResume)
        *state &= ~kPlayerPausedBit;
    if (status != nullptr)
        status->status = *state;
    return true;
}

bool CSoundATStreamPlayer::GetStatus(qmsl::StreamCoreStatus* out)
{
    if (out == nullptr)
        return false;
    uint32_t state = 0;
    m_lock->Enter();
    const bool ok = Report(&state, out);
    m_lock->Leave();
    return ok;
}

uint32_t CSoundATStreamPlayer::GetState()
{
    uint32_t state = 0;
    m_lock->Enter();
    Report(&state, nullptr);
    m_lock->Leave();
    return state;
}

int32_t CSoundATStreamPlayer::FindTableEntry(int32_t id)
{
    if (id == 0 || m_table == nullptr)
        return -1;
    for (uint32_t i = 0; i < m_tableCount; ++i) {
        const uint32_t* record = m_table + i * kPlayerTableWords;
        if (record[0] == static_cast<uint32_t>(id) && record[1] == 1)
            return static_cast<int32_t>(record[3]);
    }
    return -1;
}

bool CSoundATStreamPlayer::IsSegmentStream(CSoundStreamResource* resource)
{
    if (resource == nullptr || resource->File() == nullptr)
        return true;
    uint64_t offset = m_headerOffset;
    if (m_lock != nullptr) {
        m_lock->Enter();
        offset = m_headerOffset;
        m_lock->Leave();
    }
    uint8_t header[kSegmentHeaderBytes];
    if (resource->File()->Read(header, kSegmentHeaderBytes, offset, nullptr) != qmsl::kStrFileOk)
        return true;
    return IsSegmentHeader(header, kSegmentHeaderBytes);
}

void CSoundATStreamPlayer::ApplyAtOnce(qmsl::CQmslStreamPlayer* borrowed)
{
    // The library's update of the player's slot hands the commands to the
    // player's core, whose own thread carries them out; the hand-over waits
    // for that, so the stream has stopped reading its file before the player
    // is handed back. A core still busy with an earlier command refuses the
    // hand-off, which the next round repeats once it is idle.
    qmsl::CQmslEngine* engine = m_device != nullptr ? m_device->Engine() : nullptr;
    const int32_t slot = borrowed->GetSlot();
    if (engine == nullptr || slot < 0 || slot >= 8)
        return;
    for (uint32_t round = 0; round < kApplyRounds; ++round) {
        engine->Update(1u << (8 + slot));
        borrowed->WaitIdle(true);
        if (borrowed->PendingCommand().flags == 0)
            return;
    }
}

qmsl::CQmslStreamPlayer* CSoundATStreamPlayer::BorrowedPlayer()
{
    m_lock->Enter();
    qmsl::CQmslStreamPlayer* borrowed = m_borrowed;
    m_lock->Leave();
    return borrowed;
}

int32_t CSoundATStreamPlayer::GetPlayerState()
{
    m_lock->Enter();
    const int32_t state = m_state;
    m_lock->Leave();
    return state;
}

int32_t CSoundATStreamPlayer::GetPlayTag()
{
    m_lock->Enter();
    const int32_t tag = m_playTag;
    m_lock->Leave();
    return tag;
}

uint32_t CSoundATStreamPlayer::PlaysStarted()
{
    m_lock->Enter();
    const uint32_t plays = m_playsStarted;
    m_lock->Leave();
    return plays;
}

uint32_t CSoundATStreamPlayer::ThreadMain(CThreadObject* thread, void* argument)
{
    (void)thread;
    auto* player = static_cast<CSoundATStreamPlayer*>(argument);
    for (;;) {
        player->m_event->Wait(kInfiniteWait);
        player->m_lock->Enter();
        const bool shutDown = player->m_state == kSegmentPlayerShutDown;
        player->m_lock->Leave();
        if (shutDown)
            return 0;
        player->Pass();
    }
}

void CSoundATStreamPlayer::Pass()
{
    m_lock->Enter();
    if (m_state == kSegmentPlayerShutDown || !(m_commands & kPlayerCommandPlay)) {
        if (m_state != kSegmentPlayerShutDown)
            m_state = kSegmentPlayerIdle;
        m_lock->Leave();
        return;
    }
    CSoundStreamResource* resource = m_pendingResource;
    m_pendingResource = nullptr;
    qmsl::StreamPlayParams play = m_pendingPlay;
    qmsl::StreamPartVolume parts[qmsl::kStreamParts + qmsl::kStreamParts] = {};
    for (uint32_t i = 0; i < play.partCount; ++i)
        parts[i] = m_pendingParts[i];
    const uint32_t index = m_pendingIndex;
    m_commands &= ~kPlayerCommandPlay;
    m_pendingPlay = qmsl::StreamPlayParams();
    m_state = kSegmentPlayerLoading;
    m_playTag = m_pendingTag;
    m_lock->Leave();

    bool handOver = false;
    uint32_t handOverMs = 0;
    uint64_t offset = 0;
    bool playable = resource != nullptr &&
                    EntryHeaderOffset(resource->Header(), resource->KeptBytes(), index, &offset);
    if (playable)
        playable = resource->File()->Read(m_headerBuffer, kSegmentHeaderBytes, offset, nullptr) ==
                       qmsl::kStrFileOk &&
                   !IsSegmentHeader(m_headerBuffer, kSegmentHeaderBytes);
    m_lock->Enter();
    if (resource != nullptr && offset != 0)
        m_headerOffset = offset;
    qmsl::CQmslStreamPlayer* borrowed = nullptr;
    if (playable && m_state == kSegmentPlayerLoading && !(m_commands & kPlayerCommandPlay)) {
        // Settings made while the header was read join the play.
        FoldIntoPlay(&play, parts);
        if (m_commands & kPlayerCommandLoop) {
            play.loopCount = m_loopCount;
            m_commands &= ~kPlayerCommandLoop;
        }
        if ((m_commands & kPlayerCommandPause) && m_pauseFade == 0) {
            play.flags |= qmsl::kPlayStartPaused;
            m_commands &= ~kPlayerCommandPause;
        } else if ((m_commands & kPlayerCommandResume) && m_resumeFade == 0) {
            play.flags &= ~qmsl::kPlayStartPaused;
            m_commands &= ~kPlayerCommandResume;
        }
        // The ramps start from the play's values, else where they stand.
        if (play.flags & qmsl::kPlayVolumeGiven)
            m_volumeRamp.SetAtOnce(play.volume);
        else
            m_volumeRamp.SetAtOnce(m_volumeRamp.current);
        if (play.flags & qmsl::kPlayPitchGiven)
            m_pitchRamp.SetAtOnce(play.pitch);
        else
            m_pitchRamp.SetAtOnce(m_pitchRamp.current);
        if (play.flags & qmsl::kPlaySendGiven)
            m_sendValue = play.send;
        if (play.flags & qmsl::kPlayCutoffGiven)
            m_lowPassValue = play.cutoffHz;
        while ((borrowed = m_engine->AcquirePlayer()) == nullptr) {
            m_lock->Leave();
            host::os::Sleep(10);
            m_lock->Enter();
            if (m_state != kSegmentPlayerLoading || (m_commands & kPlayerCommandPlay))
                break;
            if (m_commands & kPlayerCommandStop) {
                m_commands &= ~kPlayerCommandStop;
                break;
            }
        }
    }
    if (borrowed != nullptr) {
        const bool startPaused = (play.flags & qmsl::kPlayStartPaused) != 0;
        if (!(play.flags & qmsl::kPlayVolumeGiven)) {
            play.volume = m_volumeRamp.current;
            play.flags |= qmsl::kPlayVolumeGiven;
        }
        if (!(play.flags & qmsl::kPlayPitchGiven)) {
            play.pitch = m_pitchRamp.current;
            play.flags |= qmsl::kPlayPitchGiven;
        }
        if (!(play.flags & qmsl::kPlaySendGiven)) {
            play.send = m_sendValue;
            play.flags |= qmsl::kPlaySendGiven;
        }
        if (!(play.flags & qmsl::kPlayCutoffGiven)) {
            play.cutoffHz = m_lowPassValue;
            play.flags |= qmsl::kPlayCutoffGiven;
        }
        // Parts the play does not name keep their running levels.
        uint32_t named = 0;
        for (uint32_t i = 0; i < play.partCount; ++i)
            named |= 1u << parts[i].part;
        for (uint32_t part = 0; part < qmsl::kStreamParts; ++part) {
            if (named & (1u << part)) {
                for (uint32_t i = 0; i < play.partCount; ++i)
                    if (parts[i].part == part)
                        m_partRamps[part].SetAtOnce(parts[i].level);
            } else if (play.partCount < qmsl::kStreamParts) {
                m_partRamps[part].SetAtOnce(m_partRamps[part].current);
                parts[play.partCount++] = {part, m_partRamps[part].current};
            }
        }
        play.parts = play.partCount != 0 ? parts : nullptr;
        m_pauseRamp.SetAtOnce(startPaused ? 0.0f : 1.0f);
        if (!startPaused) {
            m_engine->SetVolume(0.0f, m_volumeRamp.current);
            m_engine->ResumeAll();
        }
        if (borrowed->Play(resource->File(), static_cast<uint32_t>(offset), play) != 0) {
            m_engine->ReleasePlayer(false, nullptr);
            borrowed = nullptr;
        } else {
            if (startPaused)
                m_engine->PauseAll();
            else
                m_engine->ResumeAll();
            m_engine->SetVolume(m_volumeRamp.current, m_volumeRamp.current);
            m_borrowed = borrowed;
            m_state = kSegmentPlayerPlaying;
            ++m_playsStarted;
        }
    }
    m_lock->Leave();

    bool stopIssued = false;
    while (borrowed != nullptr) {
        m_lock->Enter();
        if (m_state != kSegmentPlayerPlaying) {
            if (!stopIssued)
                PlayerStop(borrowed, 0);
            m_lock->Leave();
            ApplyAtOnce(borrowed);
            break;
        }
        if (m_commands & kPlayerCommandPlay) {
            if (!stopIssued && m_pauseRamp.current != 0.0f && m_pendingHandOver != 0) {
                handOverMs = m_pendingHandOver;
                PlayerStop(borrowed, handOverMs);
                handOver = true;
                m_lock->Leave();
                break;
            }
            if (!stopIssued)
                PlayerStop(borrowed, 0);
            m_lock->Leave();
            ApplyAtOnce(borrowed);
            break;
        }
        const uint32_t now = host::os::TickCount();
        if (m_commands & kPlayerCommandStop) {
            PlayerStop(borrowed, m_stopFade, m_stopMode);
            stopIssued = true;
        }
        if (m_commands & kPlayerCommandVolume)
            m_volumeRamp.StartFade(m_volume, m_volumeFade);
        const bool pitchCommand = (m_commands & kPlayerCommandPitch) != 0;
        if (pitchCommand)
            m_pitchRamp.StartFade(m_pitch, m_pitchFade);
        if (m_commands & kPlayerCommandSend) {
            m_sendValue = m_effectSend;
            m_engine->SetEffectSend(m_effectSend);
        }
        if (m_commands & kPlayerCommandLowPass) {
            m_lowPassValue = m_lowPassHz;
            m_engine->SetLowPass(m_lowPassHz);
        }
        if (m_commands & kPlayerCommandLoop)
            borrowed->SetLoopCount(m_loopCount);
        for (uint32_t part = 0; part < 4; ++part)
            if (m_commands & (1u << (7 + part)))
                m_partRamps[part].StartFade(m_partLevels[part], m_partFades[part]);
        if (m_commands & kPlayerCommandPause) {
            if (m_pauseFade == 0) {
                m_pauseRamp.SetAtOnce(0.0f);
                m_engine->PauseAll();
            } else {
                m_pauseRamp.StartFade(0.0f, m_pauseFade);
            }
        }
        if (m_commands & kPlayerCommandResume) {
            m_engine->ResumeAll();
            if (m_resumeFade == 0)
                m_pauseRamp.SetAtOnce(1.0f);
            else
                m_pauseRamp.StartFade(1.0f, m_resumeFade);
        }
        const uint32_t partsChanged = (m_commands & kPlayerCommandParts) >> 7;
        const bool volumeChanged = (m_commands & (kPlayerCommandVolume | kPlayerCommandPause |
                                                  kPlayerCommandResume)) != 0;
        m_commands &= ~(kPlayerCommandStop | kPlayerCommandVolume | kPlayerCommandPitch |
                        kPlayerCommandSend | kPlayerCommandLowPass | kPlayerCommandLoop |
                        kPlayerCommandParts | kPlayerCommandPause | kPlayerCommandResume);
        m_lock->Leave();

        bool changed = volumeChanged;
        const bool pauseEnded = m_pauseRamp.Running() && m_pauseRamp.Step(now) &&
                                !m_pauseRamp.Running() && m_pauseRamp.current == 0.0f;
        if (pauseEnded)
            m_engine->PauseAll();
        changed = changed || m_pauseRamp.Running();
        uint32_t partsSent = partsChanged;
        bool pitchChanged = pitchCommand && !m_pitchRamp.Running();
        if (m_pauseRamp.current == 0.0f) {
            m_volumeRamp.Freeze(now);
            m_pitchRamp.Freeze(now);
            for (FadeRamp& ramp : m_partRamps)
                ramp.Freeze(now);
        } else {
            changed = m_volumeRamp.Step(now) || changed;
            pitchChanged = m_pitchRamp.Step(now) || pitchChanged;
            for (uint32_t part = 0; part < qmsl::kStreamParts; ++part)
                if (m_partRamps[part].Step(now))
                    partsSent |= 1u << part;
        }
        if (changed)
            m_engine->SetVolume(m_volumeRamp.current * m_pauseRamp.current,
                                m_volumeRamp.current);
        for (uint32_t part = 0; part < qmsl::kStreamParts; ++part)
            if (partsSent & (1u << part))
                m_engine->SetPartVolume(part, m_partRamps[part].current);
        if (pitchChanged)
            m_engine->SetPitch(m_pitchRamp.current);
        bool fading = m_volumeRamp.Running() || m_pitchRamp.Running() || m_pauseRamp.Running();
        for (const FadeRamp& ramp : m_partRamps)
            fading = fading || ramp.Running();
        host::os::Sleep(fading ? 10 : 50);
        if ((borrowed->GetState() & 3) == 0)
            break;
    }

    m_lock->Enter();
    if (borrowed != nullptr)
        m_engine->ReleasePlayer(handOver, handOver ? resource : nullptr);
    m_borrowed = nullptr;
    if (resource != nullptr)
        CSafeResource::Release(resource);
    if (m_state >= kSegmentPlayerLoading)
        m_state = kSegmentPlayerIdle;
    if ((m_commands & kPlayerCommandPlay) || m_state == kSegmentPlayerShutDown)
        m_event->Set();
    m_lock->Leave();
}

}  // namespace qmgl
