// qmgl::CMovieAudioRenderer: plays a movie's decoded audio and turns what
// has been played into the movie clock. Times are 100 ns units.
//
// The clock: GetTime = highest of (clock now + audio played - base tick)
// + the start time; it never runs backwards while playing. Without a voice
// (no sound output, its device lost, or no voice to be had) the movie runs
// silent on the tick clock from the start time that the first video frame
// gives (SetStartTime).
//
// The played count: with a sound output, a polling thread reads the voice
// once per audio processing pass (woken by the engine's pass callback) and
// moves the base tick when the count grew, so the clock follows the audio
// within one pass. A voice without an engine to signal its passes (a
// test's stand-in) is read by GetTime instead.
//
// Thread rules: the player calls submission under its audio lock and the
// controls under its state lock; GetTime from any thread. The renderer's
// own lock guards every field below it; the poll lock guards the pass
// counts. Lock order: the renderer's lock, then the sound output's lock;
// the pass callback takes only the poll lock.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "host/audio/engine.h"
#include "host/media/media_types.h"

namespace qmsl {
class CQmslEngine;
}

namespace qmgl {

class CMovieClock;
class CMovieAudioRenderer;

// Buffers the renderer queues at most.
constexpr int32_t kMovieAudioSlots = 64;

// The voice a renderer plays through: the sound library's external voice,
// or a test's stand-in. A finished buffer is reported to the renderer's
// OnBufferEnd with the context it was submitted with.
class IMovieAudioVoice {
public:
    virtual ~IMovieAudioVoice() = default;
    virtual bool Start() = 0;
    virtual bool Stop() = 0;
    virtual bool Submit(const uint8_t* data, uint32_t bytes, void* context) = 0;
    virtual void Flush() = 0;
    // The last buffer queued ends the sound.
    virtual void Discontinuity() = 0;
    virtual uint64_t GetSamplesPlayed() = 0;
    virtual void SetVolume(float gain) = 0;
};

// Makes a voice for `format`, or null when none is to be had.
using MovieAudioVoiceFactory = IMovieAudioVoice* (*)(qmsl::CQmslEngine* soundOutput,
                                                     const host::media::AudioFormat& format,
                                                     CMovieAudioRenderer* renderer);

class CMovieAudioRenderer {
public:
    CMovieAudioRenderer();
    ~CMovieAudioRenderer();
    CMovieAudioRenderer(const CMovieAudioRenderer&) = delete;
    CMovieAudioRenderer& operator=(const CMovieAudioRenderer&) = delete;

    bool Initialize(qmsl::CQmslEngine* soundOutput);
    // The clock the renderer reads (default: the process's); for tests.
    void SetClock(CMovieClock* clock) { m_clock = clock; }
    // The voice maker (null: the sound library's external voices); tests.
    static void SetVoiceFactory(MovieAudioVoiceFactory factory);
    // A voice's buffer-end report (any thread): frees the buffer's slot.
    void OnBufferEnd(void* context);

    // Sets up for a format; false for an unusable one.
    bool Open(const host::media::AudioFormat& format);
    // Queues one decoded buffer; false when it cannot be queued now.
    bool Submit(const host::media::Sample& sample);
    void EndOfStream();
    bool Start();
    void Stop();
    void Pause();
    void Resume();
    void SetVolume(float gain);
    void SetStartTime(int64_t time);
    int64_t GetTime();
    void Close();

    bool HasVoice();
    // Whether a polling thread reads the voice (else GetTime does).
    bool IsPolling() const { return m_polling.load(std::memory_order_acquire); }
    // Processing passes signalled so far; for tests.
    uint64_t GetSignalledPasses();
    // Blocks until the polling thread has handled pass `pass` (counted by
    // GetSignalledPasses) or polling stopped; false in the second case.
    bool WaitForPolledPass(uint64_t pass);
    bool IsEndOfStream();
    // End of the last buffer queued, -1 when none.
    int64_t GetLastEnd();
    qmsl::CQmslEngine* GetSoundOutput() const { return m_soundOutput; }

private:
    struct Slot {
        host::media::Sample sample;
        bool held = false;  // the slot owns a buffer
        // Set by the submitter, cleared by the voice's buffer-end report.
        std::atomic<int32_t> inUse{0};
    };

    // The sound output's pass callback: wakes the polling thread.
    class PassSignal final : public host::audio::EngineCallback {
    public:
        explicit PassSignal(CMovieAudioRenderer* renderer) : m_renderer(renderer) {}
        void OnProcessingPassStart() override;
        void OnProcessingPassEnd() override {}
        void OnCriticalError(host::audio::Result) override {}

    private:
        CMovieAudioRenderer* m_renderer;
    };

    int64_t ClockNow() const;
    // Starts the polling thread and registers the pass callback (renderer
    // lock held); without a registration no thread is left running.
    void StartPollingLocked();
    // Unregisters and joins (renderer lock not held: the thread takes it).
    void StopPolling();
    void PollLoop();
    // Takes the voice's played count; a grown count moves the base tick.
    void Poll();
    void CloseLocked();

    // Control threads only (Open, Close, Stop and the destructor).
    PassSignal m_passSignal{this};
    std::thread m_pollThread;
    std::atomic<bool> m_polling{false};

    std::mutex m_pollLock;
    std::condition_variable m_pollWake;  // a pass was signalled, or polling stops
    std::condition_variable m_polled;    // the thread handled a pass
    uint64_t m_passesSignalled = 0;
    uint64_t m_passesPolled = 0;
    bool m_pollRun = false;

    std::mutex m_lock;
    qmsl::CQmslEngine* m_soundOutput = nullptr;
    CMovieClock* m_clock = nullptr;
    bool m_acquired = false;
    uint64_t m_samplesPlayed = 0;
    uint32_t m_sampleRate = 0;
    float m_volume = 1.0f;
    bool m_paused = true;
    bool m_endOfStream = true;
    int64_t m_baseTick = 0;
    int64_t m_pauseTick = 0;
    int64_t m_highest = -1;
    int64_t m_startTime = -1;
    int64_t m_lastEnd = -1;
    IMovieAudioVoice* m_voice = nullptr;
    Slot m_slots[kMovieAudioSlots];
};

}  // namespace qmgl
