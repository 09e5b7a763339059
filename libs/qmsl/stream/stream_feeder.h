// CQmslStreamFeeder: the lowest layer of stream playback. One feeder owns
// one feeder voice, one thread and a ring of four decode buffers that it
// keeps queued on the voice, refilling each from the attached stream source
// as the voice finishes playing it. Every operation is a synchronous
// command: the caller hands the record to the feeder's thread, which runs it
// between two refills, and waits for the result.
//
// Results are the platform's (host/audio/result.h); 1 means nothing was
// done. Feeder states: 0 stopped, 1 playing, 2 paused, 3 failed. Every state
// change calls the notify function with code 0 and the new state; code 4
// reports a passed loop point or a changed loop count. The notify function
// runs on the feeder's thread holding the command lock and must not issue
// feeder commands.
//
// Thread rules: any thread may issue commands, one hand-off at a time; the
// voice's buffer callbacks (pass thread) touch only the buffer records and
// the wake. Lock order: hand-off lock, command lock, the source slot's lock,
// status lock. Waits that the platform would leave unbounded (the hand-off,
// priming, the decoder's readiness) are bounded here: a start that runs out
// of time fails in state 3 and answers kErrorFeederTimeout.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "host/audio/engine.h"
#include "host/audio/result.h"
#include "qmgl/core/native_critical_section.h"
#include "qmgl/core/native_event.h"
#include "qmsl/effects/biquad.h"
#include "qmsl/stream/feeder_voice.h"
#include "qmsl/stream/stream_source.h"
#include "qmsl/stream/stream_wake.h"

namespace host::os {
struct NativeThread;
}

namespace qmsl {

class CQmslEngine;
class StreamSourceSlot;

// A wait of the feeder ran out of time (Windows' ERROR_TIMEOUT as a result).
constexpr host::audio::Result kErrorFeederTimeout = host::audio::MakeResult(0x800705B4u);

// Feeder play flags.
constexpr uint32_t kFeedStartPaused = 1u << 0;
constexpr uint32_t kFeedFrontCentre = 1u << 1;
constexpr uint32_t kFeedVolumeMeter = 1u << 2;
constexpr uint32_t kFeedPositional = 1u << 3;

// Feeder states.
enum StreamFeederState : uint32_t {
    kFeederStopped = 0,
    kFeederPlaying = 1,
    kFeederPaused = 2,
    kFeederFailed = 3,
};

// Notify codes.
constexpr uint32_t kNotifyState = 0;
constexpr uint32_t kNotifyLoop = 4;

// Decode buffers the feeder keeps queued.
constexpr uint32_t kFeederBuffers = 4;
// Stack the feeder's thread asks for.
constexpr uint32_t kFeederThreadStack = 0x10000;
// Bounds of the waits the feeder would otherwise leave open, in ms.
constexpr uint32_t kFeederPrimeLimitMs = 2000;  // priming and the decoder's readiness
constexpr uint32_t kFeederHandOffLimitMs = 10000;  // a command's hand-off and run

using StreamNotifyFunction = void (*)(void* user, uint32_t code, uint32_t state);

// The loop-wrapped position of `played` samples of a stream that began at
// `startOffset`. Only a loop shorter than the stream wraps; anything else
// stops at the length.
uint32_t WrapStreamPosition(uint64_t played, uint32_t startOffset, uint32_t length,
                            uint32_t loopStart, bool loopable);

class CQmslStreamFeeder {
public:
    CQmslStreamFeeder();
    ~CQmslStreamFeeder();
    CQmslStreamFeeder(const CQmslStreamFeeder&) = delete;
    CQmslStreamFeeder& operator=(const CQmslStreamFeeder&) = delete;

    // `memory` holds `bufferBytes` (four equal blocks), 16-byte aligned.
    host::audio::Result Initialize(CQmslEngine* engine, uint32_t bufferBytes, uint8_t* memory);
    host::audio::Result Shutdown();
    void SetNotify(StreamNotifyFunction function, void* user);
    // The state, with the remaining loop count, progress (0..10000), samples
    // played and level; each out pointer may be null.
    uint32_t GetStatus(uint32_t* loopCount, uint32_t* progress, uint64_t* samplesPlayed,
                       float* level);
    // The position from a fresh look at the voice (raw samples through the
    // out pointer).
    uint32_t GetPosition(uint64_t* samplesPlayed);

    host::audio::Result FeedStart(StreamSourceSlot* slot, uint32_t voiceFlags, float gain,
                                  float ratio, uint32_t loopCount, uint32_t playFlags,
                                  uint8_t selector);
    host::audio::Result FeedStop();
    host::audio::Result FeedPause(bool pause);
    host::audio::Result FeedSetGain(float gain);
    host::audio::Result FeedSetPartGain(uint32_t part, float gain);
    host::audio::Result FeedSetPitch(float octaves);
    host::audio::Result FeedSetRatio(float ratio);
    host::audio::Result FeedSetPan(float pan);
    host::audio::Result FeedSetAngles(float x, float y);
    host::audio::Result FeedSetLoopCount(uint32_t count);
    host::audio::Result FeedSetEffectSend(float level);
    host::audio::Result FeedSetLowPass(uint32_t hz);
    host::audio::Result FeedSetHighPass(uint32_t hz);
    host::audio::Result FeedSetFilter(uint32_t slot, const FilterParams& params);
    host::audio::Result FeedSetMatrix(const float* matrix8x8);

    // Bounds of priming and of a hand-off, in ms (tests shorten them).
    void SetWaitLimits(uint32_t primeMs, uint32_t handOffMs)
    {
        m_primeLimitMs = primeMs;
        m_handOffLimitMs = handOffMs;
    }

    // For tests: the voice (its submission log) and the buffer callbacks.
    CQmslFeederVoice& FeederVoice() { return m_voice; }
    host::audio::VoiceCallback* BufferCallback() { return &m_callback; }
    // Fills made after priming (refills) and buffers the voice finished, for
    // tests; WaitForRefills blocks until `count` refills were made, at most
    // `milliseconds`.
    uint64_t RefillCount() const { return m_refills.load(std::memory_order_acquire); }
    uint64_t BuffersEnded() const { return m_buffersEnded.load(std::memory_order_acquire); }
    bool WaitForRefills(uint64_t count, uint32_t milliseconds);
    // Wake-ups of the streaming loop so far (benchmarks measure idle cost).
    uint64_t WakeCount() const { return m_wakes.load(std::memory_order_relaxed); }

private:
    enum CommandType : uint32_t {
        kCmdStart = 0,
        kCmdStop = 1,
        kCmdPause = 2,
        kCmdGain = 3,
        kCmdPartGain = 4,
        kCmdPitch = 5,
        kCmdRatio = 6,
        kCmdPan = 7,
        kCmdAngles = 8,
        kCmdLoopCount = 9,
        kCmdEffectSend = 10,
        kCmdLowPass = 11,
        kCmdHighPass = 12,
        kCmdFilter = 13,
        kCmdMatrix = 14,
        kCmdQuit = 15,
    };

    struct FeederCommand {
        uint32_t type = 0;
        host::audio::Result result = 0;
        StreamSourceSlot* slot = nullptr;
        uint32_t voiceFlags = 0;
        float startGain = 1.0f;
        float startRatio = 1.0f;
        uint32_t startLoopCount = 0;
        uint32_t playFlags = 0;
        uint8_t selector = 0;
        bool pause = false;
        float gain = 0.0f;
        uint32_t part = 0;
        float partGain = 0.0f;
        float pitch = 0.0f;
        float ratio = 1.0f;
        float pan = 0.0f;
        float angles[2] = {};
        uint32_t loopCount = 0;
        float send = 0.0f;
        uint32_t lowPass = 0;
        uint32_t highPass = 0;
        uint32_t filterSlot = 0;
        BiquadCoefficients filter;
        const float* matrix = nullptr;
    };

    class Callback final : public host::audio::VoiceCallback {
    public:
        Callback(QmslStreamWake* wake, std::atomic<uint64_t>* ended) : m_wake(wake), m_ended(ended)
        {
        }
        void OnBufferStart(void* context) override;
        void OnBufferEnd(void* context) override;

    private:
        QmslStreamWake* m_wake;
        std::atomic<uint64_t>* m_ended;
    };

    // Fills `command` and runs it on the thread.
    host::audio::Result HandOff(const FeederCommand& command);
    // A record of `type`, every other field at its default.
    static FeederCommand Command(CommandType type);
    // Hands off a record of `type` that carries `value` in `field`: the
    // whole of every command of one value.
    template <typename T>
    host::audio::Result Post(CommandType type, T FeederCommand::*field, T value);
    static uint32_t ThreadMain(void* argument);
    void Run();
    host::audio::Result Start();
    host::audio::Result Prime();
    host::audio::Result Dispatch();
    host::audio::Result FillOne();
    void StreamingLoop();
    void UpdateStatus();
    void SetState(uint32_t state);
    void ClearStatus();
    void EndVoice();
    void Notify(uint32_t code);
    void StopThread();
    void CountRefill();

    std::mutex m_handOff;                       // one caller at a time
    qmgl::NativeCriticalSection m_commandLock;  // the command record; held by the thread when not waiting
    std::mutex m_statusLock;                    // the status fields
    host::os::NativeThread* m_thread = nullptr;
    QmslStreamWake m_wake{true, 5};  // request event (manual reset), buffer-end units
    qmgl::NativeEvent m_done{true, true};
    CQmslEngine* m_engine = nullptr;
    CQmslFeederVoice m_voice;
    std::atomic<uint64_t> m_buffersEnded{0};
    Callback m_callback{&m_wake, &m_buffersEnded};
    StreamSourceSlot* m_slot = nullptr;
    uint32_t m_nextMemory = 0;
    uint32_t m_nextContext = 0;
    uint32_t m_nextCompleted = 0;
    StreamNotifyFunction m_notify = nullptr;
    void* m_notifyUser = nullptr;
    // The state: written by the thread, read by status queries.
    std::atomic<uint32_t> m_state{kFeederStopped};
    // Status fields, under the status lock.
    uint32_t m_position = 0;
    uint64_t m_samplesPlayed = 0;
    float m_level = 0.0f;
    uint32_t m_statusLoopCount = 0;
    uint32_t m_statusLength = 0;
    // Thread-side stream values.
    uint32_t m_length = 0;
    uint32_t m_loopStart = 0;
    uint32_t m_playFlags = 0;
    int32_t m_loopCount = 0;  // counted down by the source
    bool m_loopable = false;
    bool m_endReached = false;
    uint32_t m_startOffset = 0;
    FeederCommand m_command;
    StreamBufferRecord m_records[kFeederBuffers];
    uint32_t m_bufferBytes = 0;
    uint8_t* m_memory = nullptr;
    std::atomic<uint64_t> m_refills{0};
    std::atomic<uint64_t> m_wakes{0};
    std::mutex m_refillMutex;  // with m_refilled: tests waiting for refills
    std::condition_variable m_refilled;
    uint32_t m_primeLimitMs = kFeederPrimeLimitMs;
    uint32_t m_handOffLimitMs = kFeederHandOffLimitMs;
};

}  // namespace qmsl
