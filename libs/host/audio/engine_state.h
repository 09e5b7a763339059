// Inside the audio engine: the graph, its lock and the processing pass.
// Private to host/audio.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "host/audio/engine.h"
#include "host/audio/failures.h"
#include "host/audio/source_format.h"
#include "host/audio/voice.h"
#include "host/audio/wma_buffer.h"
#include "host/audio/wma_decoder.h"

namespace host::audio {

// The most sink samples kept; later output is dropped.
constexpr size_t kSinkCapacity = static_cast<size_t>(kSampleRate) * 8 * 30;

struct ChainEntry {
    EffectProcessor* effect;
    bool enabled;
    uint32_t inputChannels;
    uint32_t outputChannels;
};

struct Send {
    Voice* target;
    std::vector<float> matrix;  // target channels x source channels
};

struct QueuedBuffer {
    SourceBuffer buffer;
    uint32_t position;  // the next frame to play, from the buffer's start
    uint32_t playEnd;   // frame after the last one to play
    uint32_t loopEnd;   // frame after the loop region
    uint32_t loopsLeft;
    bool begun = false;  // the buffer-start callback was made
    WmaBufferState wma;  // xWMA voices: the packets' frames and the one decoded
};

struct Voice::Impl {
    uint32_t inputChannels = 0;
    uint32_t flags = 0;
    std::vector<ChainEntry> chain;
    std::vector<Send> sends;
    float volume = 1.0f;
    std::vector<float> channelVolumes;  // per output channel
    std::vector<float> buffer;
    bool valid = false;
    // Source voices only.
    WaveFormat format;
    std::deque<QueuedBuffer> queue;
    bool started = false;
    uint64_t samplesPlayed = 0;
    float frequencyRatio = 1.0f;
    VoiceCallback* callback = nullptr;
    AdpcmBlockCache adpcm;
    WmaCounters wma;
    // xWMA voices: decodes the packets of every buffer in turn.
    std::unique_ptr<WmaDecoder> wmaDecoder;

    uint32_t OutputChannels() const
    {
        return chain.empty() ? inputChannels : chain.back().outputChannels;
    }
};

class EngineState {
public:
    // Graph lock: voices, their state, pending operations, sink and log.
    // Lock order: callbacksLock, then graph.
    mutable std::mutex graph;
    std::vector<Voice*> voices;  // in processing order
    Voice* mastering = nullptr;
    struct Pending {
        uint32_t operationSet;
        Voice* voice;
        std::function<void()> apply;
    };
    std::vector<Pending> pending;
    // Kept only while a test records: the game sets a voice's volume every
    // frame, and a record nobody reads would grow for the program's life.
    bool recording = false;
    std::vector<AudioLogEntry> log;
    std::vector<float> sink;
    uint32_t sinkChannels = 0;
    bool memorySink = false;
    bool initialized = false;

    // Held while callbacks run, so that unregistering waits for them.
    std::mutex callbacksLock;
    std::vector<EngineCallback*> callbacks;

    // Set by Initialize and StartEngine, cleared by StopEngine; read by passes.
    std::atomic<bool> running{false};
    std::atomic<uint64_t> passes{0};
    uint64_t committedSets = 0;  // guarded by graph

    // The mixer thread (threaded mode).
    std::thread mixer;
    std::mutex mixerLock;
    std::condition_variable mixerWake;
    bool mixerStop = false;  // guarded by mixerLock

    // Call under `graph`. Nothing unless recording.
    void Log(AudioCall call, const Voice* voice, uint32_t operationSet);
    // Applies now (set 0) or at the commit of the set. Call under `graph`.
    void Apply(uint32_t operationSet, Voice* voice, std::function<void()> apply);
    bool Contains(const Voice* voice) const;
    void SortVoices();
    void DestroyVoiceLocked(Voice* voice);

    void RunPass();
    void StartMixer();
    void StopMixer();

private:
    void ProcessGraph();
    static void FillSource(Voice::Impl& source);
    static void EndBuffer(Voice::Impl& source);
};

// Checks a chain for `inputChannels` and builds its entries (adding
// references and locking each effect); the old chain is left alone on failure.
Result BuildChain(const EffectChain* chain, uint32_t inputChannels,
                  std::vector<ChainEntry>* out);
void ReleaseChain(std::vector<ChainEntry>* chain);
std::vector<float> DefaultMatrix(uint32_t sourceChannels, uint32_t destinationChannels);

}  // namespace host::audio
