// CQmslStreamCore: the engine of one playing stream, embedded in every
// stream player and every channel of a stream channel set. It owns a source
// slot and a feeder and runs a control thread: callers post a StreamCommand
// (play, stop, pause, resume, fader, volume, pitch, pan, loops, part
// volumes, effect send, filters, output matrix); the thread applies it, runs
// every parameter fade in library time and keeps the core's flags in step
// with the feeder's state notifications.
//
// Status word = flags | phase. Flags: bit 0 playing, 2 looping, 3 paused,
// 8 fading in, 9 stopping, 10 volume fade, 11 pitch fade, 12 pausing,
// 13 resuming, 15 failed. Phase is 3 from a play's post until the thread
// has carried it out.
//
// Thread rules: any thread may post, query, mute or move the emitter. The
// core lock guards the pending command, the fades, the flags and the
// emitter; the control thread issues feeder commands holding it (the
// feeder's thread never takes it, it only pushes notifications into the
// lock-free ring). Lock order: core lock, slot lock, the feeder's locks.
#pragma once
#include <atomic>
#include <cstdint>

#include "qmgl/core/native_critical_section.h"
#include "qmsl/engine/positioner.h"
#include "qmsl/stream/linear_fade.h"
#include "qmsl/stream/stream_command.h"
#include "qmsl/stream/stream_feeder.h"
#include "qmsl/stream/stream_source_slot.h"
#include "qmsl/stream/stream_wake.h"
#include "qmsl/voicepool/fade_ramp.h"

namespace host::os {
struct NativeThread;
}

namespace qmsl {

class CQmslEngine;

// Core flag bits.
constexpr uint32_t kCorePlaying = 1u << 0;
constexpr uint32_t kCoreLooping = 1u << 2;
constexpr uint32_t kCorePaused = 1u << 3;
constexpr uint32_t kCoreFadingIn = 1u << 8;
constexpr uint32_t kCoreStopping = 1u << 9;
constexpr uint32_t kCoreVolumeFade = 1u << 10;
constexpr uint32_t kCorePitchFade = 1u << 11;
constexpr uint32_t kCorePausing = 1u << 12;
constexpr uint32_t kCoreResuming = 1u << 13;
constexpr uint32_t kCoreFailed = 1u << 15;
// The phase of a play posted and not yet carried out.
constexpr uint32_t kCorePlayPending = 3;

// Buffer units a core accepts, and the stream player's and channel set's.
constexpr uint32_t kCoreMaxBufferUnits = 12;
constexpr uint32_t kPlayerBufferUnits = 12;
constexpr uint32_t kChannelBufferUnits = 8;
// Entries of the notification ring.
constexpr uint32_t kCoreRingEntries = 16;

class CQmslStreamCore {
public:
    explicit CQmslStreamCore(CQmslEngine* engine);
    ~CQmslStreamCore();
    CQmslStreamCore(const CQmslStreamCore&) = delete;
    CQmslStreamCore& operator=(const CQmslStreamCore&) = delete;

    // Decode memory of a core of `units` (0 outside 1..12).
    static uint32_t DecodeBytes(uint32_t units);
    // -5 for units outside 1..12, -4 when a thread, event or feeder step
    // fails (everything started is torn down), else 0. `decodeMemory` holds
    // DecodeBytes(units).
    int32_t Init(const StreamCoreInit& init, uint32_t units, uint8_t* decodeMemory);
    // 0 posted (or nothing to post); 1 busy: a command is still pending and
    // `wait` is false.
    int32_t Post(const StreamCommand& command, const EmitterRecord* emitter, bool wait);
    // 1 when a command is pending or still being carried out and `wait` is
    // false, else 0 once every posted command has been carried out.
    int32_t WaitIdle(bool wait);
    int32_t SetMute(bool on);
    int32_t UpdateEmitter(const EmitterRecord& emitter);
    int32_t GetStatus(StreamCoreStatus* out, float* level);
    uint32_t GetStatusWord();
    void Shutdown();
    // Hooks of the entry layer (after init, on suspend counting, on release).
    int32_t OnInit() { return 0; }
    int32_t OnSuspend() { return 0; }
    int32_t OnRelease() { return 0; }

    // For tests and benchmarks: the parts, and the control thread's cycles.
    uint64_t CycleCount() const { return m_cycles.load(std::memory_order_relaxed); }
    CQmslStreamFeeder& Feeder() { return m_feeder; }
    StreamSourceSlot& Slot() { return m_slot; }

private:
    static uint32_t ThreadMain(void* argument);
    static void PushNotification(void* core, uint32_t code, uint32_t state);
    void Run();
    bool HandleCycle(uint32_t now);
    void ApplyCommand(StreamCommand& command, uint32_t now);
    void Play(StreamCommand& command, uint32_t now);
    int32_t StopWith(const StreamStopParams& stop, uint32_t now);
    void StopNow();
    void PauseNow(uint32_t now);
    host::audio::Result ResumeNow(uint32_t now);
    bool AdvanceFades(uint32_t now);
    void OnFeederState();
    void SendGain();
    void SendPitch();
    float EffectiveGain() const;
    void ResetParameters();
    void Compute(const EmitterRecord& emitter);
    bool AnyFadeRunning() const;

    CQmslEngine* m_engine;
    StreamSourceSlot m_slot;
    CQmslStreamFeeder m_feeder;
    qmgl::NativeCriticalSection m_lock;  // the core lock
    QmslStreamWake m_wake{false, static_cast<int32_t>(kCoreRingEntries)};  // command event, ring units
    host::os::NativeThread* m_thread = nullptr;
    StreamCommand m_pending;
    // Non-zero from a post until the control thread has carried out every
    // pending command; waiters block on it without the lock.
    std::atomic<uint32_t> m_pendingFlags{0};
    EmitterRecord m_emitter;
    LinearFade m_fader;
    FadeRamp m_envelope;
    LinearFade m_pause;
    LinearFade m_volume;
    LinearFade m_pitch;
    LinearFade m_parts[kStreamParts];
    float m_send = 0.0f;
    FilterParams m_filters[2];
    bool m_mute = false;
    bool m_positional = false;
    // Written only by the feeder's thread (write index) and the control
    // thread (read index); each entry is state << 32 | code.
    std::atomic<uint64_t> m_ring[kCoreRingEntries];
    uint32_t m_ringWrite = 0;
    uint32_t m_ringRead = 0;
    uint32_t m_flags = 0;
    uint32_t m_phase = 0;
    uint8_t m_defaultSelector = 0;
    std::atomic<uint64_t> m_cycles{0};
};

}  // namespace qmsl
