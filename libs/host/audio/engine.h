// The audio engine of the stand-in: voices at 48000 Hz processed in passes
// of 480 frames (10 ms), effect chains run in place, operation sets, the
// engine callback at every pass, and the device output into a sink (null or
// in memory, see device_system.h). Passes run on a mixer thread at the
// device rate, or, in manual mode, only when a test calls RunPasses.
//
// Thread rules: every operation may be called from any thread. Engine
// callbacks run on the thread that runs the pass, outside the graph lock; a
// callback must not register or unregister callbacks. After
// UnregisterForCallbacks returns, that callback is not called any more.
#pragma once
#include <atomic>
#include <cstdint>
#include <vector>

#include "host/audio/audio_types.h"
#include "host/audio/result.h"

namespace host::audio {

class SourceVoice;
class Voice;
class EngineState;

class EngineCallback {
public:
    virtual void OnProcessingPassStart() = 0;
    virtual void OnProcessingPassEnd() = 0;
    virtual void OnCriticalError(Result error) = 0;

protected:
    ~EngineCallback() = default;
};

// Told when a source voice has played a buffer flagged kEndOfStream to its
// end, and when it begins and ends each buffer (with the buffer's context).
// Runs on the pass thread under the graph lock: it must not call the engine
// or a voice.
class VoiceCallback {
public:
    virtual void OnStreamEnd() {}
    virtual void OnBufferStart(void* /*context*/) {}
    virtual void OnBufferEnd(void* /*context*/) {}

protected:
    ~VoiceCallback() = default;
};

// One entry of the engine's call log, which tests read (see RecordCalls).
struct AudioLogEntry {
    uint32_t call;  // an AudioCall
    const Voice* voice;
    uint32_t operationSet;
};

class Engine {
public:
    uint32_t AddRef();
    uint32_t Release();

    Result Initialize(uint32_t flags, uint32_t processor);
    Result GetDeviceCount(uint32_t* count);
    Result GetDeviceDetails(uint32_t index, DeviceDetails* out);
    Result RegisterForCallbacks(EngineCallback* callback);
    void UnregisterForCallbacks(EngineCallback* callback);

    // `sends` null: one send to the mastering voice.
    Result CreateSourceVoice(SourceVoice** out, const WaveFormat& format, uint32_t flags,
                             float maxFrequencyRatio, VoiceCallback* callback,
                             const SendList* sends, const EffectChain* chain);
    Result CreateSubmixVoice(Voice** out, uint32_t channels, uint32_t sampleRate, uint32_t flags,
                             uint32_t processingStage, const SendList* sends,
                             const EffectChain* chain);
    Result CreateMasteringVoice(Voice** out, uint32_t channels, uint32_t sampleRate,
                                uint32_t flags, uint32_t deviceIndex, const EffectChain* chain);

    Result StartEngine();
    void StopEngine();
    bool IsRunning() const;
    Result CommitChanges(uint32_t operationSet);
    // CommitChanges calls with an operation set other than kCommitAll so far.
    uint64_t CommittedSetCount() const;
    void GetPerformanceData(PerformanceData* out) const;
    void SetDebugConfiguration(uint32_t level);

    // Runs `count` passes now on the caller's thread (nothing while stopped).
    void RunPasses(uint32_t count);
    uint64_t PassCount() const;
    // Reports a critical error to every callback, as a failing device would.
    void RaiseCriticalError(Result error);

    // What the mastering voice sent to the device (memory sink), interleaved
    // in the mastering voice's channels.
    std::vector<float> SinkSamples() const;
    uint32_t SinkChannels() const;
    void ClearSink();
    // The call log: voice creations, setters and commits, in order, made
    // while recording. An engine records only once a test asks for it;
    // turning it off drops what was recorded.
    void RecordCalls(bool on);
    bool RecordsCalls() const;
    std::vector<AudioLogEntry> CallLog() const;
    void ClearCallLog();
    uint32_t VoiceCount() const;

    EngineState& State() { return *m_state; }

private:
    friend Result CreateEngine(Engine** out);
    Engine();
    ~Engine();

    std::atomic<uint32_t> m_references{1};
    EngineState* m_state;
};

// A fresh engine with one reference.
Result CreateEngine(Engine** out);
// Engines created and not yet released to zero, process-wide.
uint32_t LiveEngineCount();
// Voices created and not yet destroyed, process-wide.
uint32_t LiveVoiceCount();

// Keeps the engine's code loaded while held (no behaviour of its own here).
class EngineLibraryHold {
public:
    uint32_t Release();

private:
    friend Result HoldEngineLibrary(EngineLibraryHold** out);
    EngineLibraryHold() = default;
};
Result HoldEngineLibrary(EngineLibraryHold** out);

}  // namespace host::audio
