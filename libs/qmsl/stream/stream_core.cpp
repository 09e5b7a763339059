#include "qmsl/stream/stream_core.h"

#include <algorithm>
#include <cstddef>

#include "host/os/thread.h"
#include "qmsl/engine/engine.h"
#include "qmsl/stream/str_file.h"

namespace qmsl {

namespace {

// Bytes of one buffer unit, the smallest feeder block, and the blocks.
constexpr uint32_t kBufferUnitBytes = 4096;
constexpr uint32_t kMinFeederBlock = 32768;
// Alignment the feeder's decode blocks keep.
constexpr uintptr_t kDecodeAlignment = 16;
// Stack of the control thread; "above normal" is a hint here.
constexpr uint32_t kControlThreadStack = 65536;
constexpr int kControlNiceDelta = -5;
// The control thread's period while fades run, in ms.
constexpr uint32_t kFadeWakeMs = 5;

}  // namespace

CQmslStreamCore::CQmslStreamCore(CQmslEngine* engine) : m_engine(engine)
{
    InitEmitterRecord(&m_emitter);
    for (std::atomic<uint64_t>& entry : m_ring)
        entry.store(0, std::memory_order_relaxed);
    m_envelope.Start(0, 1.0f, 1.0f, kFadeLinear);
}

CQmslStreamCore::~CQmslStreamCore()
{
    Shutdown();
}

uint32_t CQmslStreamCore::DecodeBytes(uint32_t units)
{
    if (units < 1 || units > kCoreMaxBufferUnits)
        return 0;
    return std::max(units * kBufferUnitBytes, kMinFeederBlock) * kFeederBuffers;
}

void CQmslStreamCore::ResetParameters()
{
    m_flags = 0;
    m_phase = 0;
    m_pending = StreamCommand{};
    m_pendingFlags.store(0, std::memory_order_release);
    m_fader.Set(1.0f);
    m_volume.Set(1.0f);
    m_pause.Set(1.0f);
    for (LinearFade& part : m_parts)
        part.Set(1.0f);
    m_pitch.Set(0.0f);
    m_envelope.Start(0, 1.0f, 1.0f, kFadeLinear);
    m_envelope.anchorPending = false;
    m_send = 0.0f;
    m_filters[0] = FilterParams{};
    m_filters[1] = FilterParams{};
    m_mute = false;
}

int32_t CQmslStreamCore::Init(const StreamCoreInit& init, uint32_t units, uint8_t* decodeMemory)
{
    const uint32_t bytes = DecodeBytes(units);
    if (bytes == 0)
        return kQmslBadArgument;
    Shutdown();
    {
        qmgl::ScopedCriticalSection hold(m_lock);
        ResetParameters();
        m_defaultSelector = init.defaultSelector;
        m_ringWrite = m_ringRead = 0;
    }
    m_wake.ResetEvent();
    m_wake.ClearUnits();
    m_thread = host::os::StartThread(&CQmslStreamCore::ThreadMain, this, kControlThreadStack,
                                     kControlNiceDelta);
    bool ok = m_thread != nullptr;
    ok = ok && m_slot.SetBuffer(init.streamingBuffer, init.streamingBytes) == host::audio::kOk;
    // The memory holds exactly DecodeBytes(units): an unaligned start gives
    // up whole aligned quarters instead of running past the end.
    uint8_t* aligned = nullptr;
    uint32_t usable = 0;
    if (decodeMemory != nullptr) {
        const uintptr_t address = reinterpret_cast<uintptr_t>(decodeMemory);
        const uintptr_t shift = (kDecodeAlignment - address % kDecodeAlignment) % kDecodeAlignment;
        aligned = decodeMemory + shift;
        usable = shift == 0 ? bytes
                            : static_cast<uint32_t>((bytes - shift) &
                                                    ~(kDecodeAlignment * kFeederBuffers - 1));
    }
    ok = ok && host::audio::Succeeded(m_feeder.Initialize(m_engine, usable, aligned));
    if (!ok) {
        Shutdown();
        return kQmslPlatformFailed;
    }
    m_feeder.SetNotify(&CQmslStreamCore::PushNotification, this);
    return kQmslOk;
}

void CQmslStreamCore::Shutdown()
{
    if (m_thread != nullptr) {
        {
            qmgl::ScopedCriticalSection hold(m_lock);
            m_pending.flags |= kCommandShutdown;
            m_pendingFlags.store(m_pending.flags, std::memory_order_release);
        }
        m_wake.SetEvent();
        host::os::JoinThread(m_thread, nullptr);
        host::os::ReleaseThread(m_thread);
        m_thread = nullptr;
    }
    m_feeder.Shutdown();
    m_slot.Detach();
    qmgl::ScopedCriticalSection hold(m_lock);
    if (m_pending.file != nullptr && (m_pending.flags & kCommandPlay))
        m_pending.file->EndUse();
    m_pending = StreamCommand{};
    m_pendingFlags.store(0, std::memory_order_release);
    m_pendingFlags.notify_all();
    m_flags = 0;
    m_phase = 0;
}

void CQmslStreamCore::PushNotification(void* user, uint32_t code, uint32_t state)
{
    auto* core = static_cast<CQmslStreamCore*>(user);
    core->m_ring[core->m_ringWrite].store((uint64_t{state} << 32) | code,
                                          std::memory_order_release);
    core->m_ringWrite = (core->m_ringWrite + 1) % kCoreRingEntries;
    core->m_wake.ReleaseUnit();
}

int32_t CQmslStreamCore::WaitIdle(bool wait)
{
    for (;;) {
        const uint32_t flags = m_pendingFlags.load(std::memory_order_acquire);
        if (flags == 0)
            return 0;
        if (!wait)
            return 1;
        m_pendingFlags.wait(flags, std::memory_order_acquire);
    }
}

void CQmslStreamCore::Compute(const EmitterRecord& emitter)
{
    m_emitter.position = emitter.position;
    m_emitter.velocity = emitter.velocity;
    m_emitter.minDistance = emitter.minDistance;
    m_emitter.maxDistance = emitter.maxDistance;
    Compute3D(&m_emitter, m_engine->Positioner());
}

int32_t CQmslStreamCore::Post(const StreamCommand& command, const EmitterRecord* emitter,
                              bool wait)
{
    if (command.flags == 0)
        return 0;
    for (;;) {
        if (wait)
            WaitIdle(true);
        qmgl::ScopedCriticalSection hold(m_lock);
        if (m_pending.flags != 0) {
            if (!wait)
                return 1;
            continue;  // another poster came in between
        }
        m_flags &= ~kCoreFailed;
        if (command.flags & kCommandPlay)
            m_phase = kCorePlayPending;
        m_positional = emitter != nullptr;
        if (emitter != nullptr)
            Compute(*emitter);
        CopyStreamCommand(&m_pending, command);
        m_pendingFlags.store(m_pending.flags, std::memory_order_release);
        m_wake.SetEvent();
        return 0;
    }
}

int32_t CQmslStreamCore::SetMute(bool on)
{
    qmgl::ScopedCriticalSection hold(m_lock);
    if (m_mute != on) {
        m_mute = on;
        SendGain();
    }
    return 0;
}

int32_t CQmslStreamCore::UpdateEmitter(const EmitterRecord& emitter)
{
    WaitIdle(true);
    qmgl::ScopedCriticalSection hold(m_lock);
    if (!m_positional)
        return 0;
    Compute(emitter);
    SendGain();
    SendPitch();
    m_feeder.FeedSetAngles(m_emitter.panX, m_emitter.panY);
    return 0;
}

int32_t CQmslStreamCore::GetStatus(StreamCoreStatus* out, float* level)
{
    if (out == nullptr)
        return kQmslBadArgument;
    qmgl::ScopedCriticalSection hold(m_lock);
    *out = StreamCoreStatus{};
    out->status = m_flags | m_phase;
    out->fader = m_fader.current;
    out->volume = m_volume.current;
    out->pitch = m_pitch.current;
    uint32_t progress = 0;
    float feederLevel = 0.0f;
    m_feeder.GetStatus(&out->loopsLeft, &progress, &out->samplesPlayed, &feederLevel);
    out->progress = static_cast<float>(progress) * 0.0001f;
    {
        qmgl::ScopedCriticalSection slot(m_slot.Lock());
        CQmslStreamSource* source = m_slot.Source();
        if (source != nullptr) {
            out->buffered = source->GetBufferedFraction();
            out->startFrame = source->GetStartFrame();
        }
    }
    m_slot.GetSourceInfo(&out->info);
    if (level != nullptr)
        *level = feederLevel;
    return 0;
}

uint32_t CQmslStreamCore::GetStatusWord()
{
    qmgl::ScopedCriticalSection hold(m_lock);
    return m_flags | m_phase;
}

uint32_t CQmslStreamCore::ThreadMain(void* argument)
{
    static_cast<CQmslStreamCore*>(argument)->Run();
    return 0;
}

void CQmslStreamCore::Run()
{
    host::os::SetCurrentThreadName("QmslStreamCore");
    bool fades = false;
    for (;;) {
        const StreamWakeResult woke =
            m_wake.Wait(fades ? kFadeWakeMs : QmslStreamWake::kInfinite, StreamWakeOrder::EventFirst);
        qmgl::ScopedCriticalSection hold(m_lock);
        m_cycles.fetch_add(1, std::memory_order_relaxed);
        bool quit = false;
        if (woke == StreamWakeResult::Event) {
            while (m_pending.flags != 0) {
                StreamCommand local;
                CopyStreamCommand(&local, m_pending);
                m_pending.flags = 0;
                m_pending.file = nullptr;
                m_pending.partMask = 0;
                m_pending.filterMask = 0;
                if (local.flags & kCommandShutdown) {
                    StopNow();
                    m_flags = 0;
                    if ((local.flags & kCommandPlay) && local.file != nullptr)
                        local.file->EndUse();
                    quit = true;
                    break;
                }
                ApplyCommand(local, m_engine->EngineTimeMs());
            }
        } else if (woke == StreamWakeResult::Unit) {
            m_ringRead = (m_ringRead + 1) % kCoreRingEntries;
            OnFeederState();
        }
        fades = AdvanceFades(m_engine->EngineTimeMs());
        // Waiters go on once the cycle that carried out their commands is
        // over, a stop its fades ended included, so the flags they read are
        // final. A command posted while a stop had left the lock stays
        // pending for the next cycle.
        if (woke == StreamWakeResult::Event || quit) {
            m_pendingFlags.store(m_pending.flags, std::memory_order_release);
            m_pendingFlags.notify_all();
        }
        if (quit)
            return;
    }
}

void CQmslStreamCore::OnFeederState()
{
    uint32_t loops = 0;
    const uint32_t state = m_feeder.GetStatus(&loops, nullptr, nullptr, nullptr);
    const bool playing = (m_flags & kCorePlaying) != 0;
    if (loops != 0 && playing)
        m_flags |= kCoreLooping;
    else
        m_flags &= ~kCoreLooping;
    if (state == kFeederFailed)
        m_flags |= kCoreFailed;
    if ((state == kFeederStopped || state == kFeederFailed) && playing) {
        // Playing until the source is stopped and detached.
        StopNow();
        m_flags &= kCoreFailed;
    }
}

}  // namespace qmsl
