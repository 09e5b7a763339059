// CQmslStreamChannelSet: the core of the stream voice pool, a small array of
// stream channels, each a complete stream core with its own threads and
// memory and a pending stream command. Once per engine update the pool's
// requests are merged into the channels' commands (with the pool-wide
// master volume fade) and posted to the cores.
//
// Memory (MemoryBytes): the channel records first, then per channel its
// streaming buffer (B, the configured size rounded up to 16) and its decode
// memory (8 buffer units, 131,072 bytes).
//
// Thread rules: used under the stream voice pool's lock.
#pragma once
#include <cstdint>

#include "qmsl/engine/positioner.h"
#include "qmsl/stream/linear_fade.h"
#include "qmsl/stream/stream_command.h"
#include "qmsl/stream/stream_core.h"
#include "qmsl/streampool/stream_request.h"

namespace qmsl {

class CQmslEngine;

// The most channels of a set, and the streaming buffer a channel gets when
// the configuration names none.
constexpr uint32_t kMaxStreamChannels = 4;
constexpr uint32_t kDefaultChannelStreamingBytes = 0x20000;

struct StreamVoicePoolConfig {
    uint32_t unused = 0;
    uint32_t channels = 1;  // 1..4
    uint32_t streamingBytes = 0;  // 0: 131,072
    uint32_t reserved = 0;
    uint8_t defaultSelector = 0;
};

struct StreamChannel {
    explicit StreamChannel(CQmslEngine* engine, uint32_t channelIndex)
        : index(channelIndex), core(engine)
    {
        InitEmitterRecord(&emitter);
    }

    uint32_t index;
    CQmslStreamCore core;
    StreamCommand pending;
    EmitterRecord emitter;
    bool emitterChanged = false;
    bool positional = false;
};

// What GetChannelStatus reports.
struct StreamChannelStatus {
    uint32_t state = 0;  // left for the caller
    float volume = 0.0f;
    float pitch = 0.0f;
    float progress = 0.0f;
    StreamInfo info;
    uint32_t unused = 0;
    uint64_t samplesPlayed = 0;
};

class CQmslStreamChannelSet {
public:
    explicit CQmslStreamChannelSet(CQmslEngine* engine);
    ~CQmslStreamChannelSet();
    CQmslStreamChannelSet(const CQmslStreamChannelSet&) = delete;
    CQmslStreamChannelSet& operator=(const CQmslStreamChannelSet&) = delete;

    static uint32_t MemoryBytes(const StreamVoicePoolConfig& config);
    // -5 without memory; the first failing core's result.
    int32_t Init(const StreamVoicePoolConfig& config, uint8_t* memory, uint32_t memoryBytes);
    void Shutdown();
    int32_t SetMasterVolume(float volume, uint32_t fadeMs);
    int32_t SetMasterMute(bool mute);
    // Starts or advances the master fade (once per update, before merging).
    void AdvanceMaster();
    // 0 merged (or nothing to merge), 1 busy without wait, else a failure.
    int32_t MergeRequest(uint32_t channel, StreamRequest* request, bool wait);
    int32_t PostAll(bool wait);
    int32_t PostChannel(uint32_t channel, bool wait);
    // The channel's status word (| 3 with a play pending).
    uint32_t GetChannelStatus(uint32_t channel, StreamChannelStatus* out, float* level);

    uint32_t Count() const { return m_count; }
    StreamChannel& Channel(uint32_t index) { return m_channels[index]; }
    const LinearFade& Master() const { return m_master; }

private:
    void SetAllFaders();

    CQmslEngine* m_engine;
    LinearFade m_master;
    StreamChannel* m_channels = nullptr;
    uint32_t m_count = 0;
};

}  // namespace qmsl
