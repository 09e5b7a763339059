// Voices of the audio stand-in: source voices play submitted buffers,
// submix voices mix what is sent to them, the mastering voice feeds the
// device. Each runs its effect chain in place, applies its volume and
// channel volumes, and mixes into its send targets through one output
// matrix per send. Voices belong to their engine: DestroyVoice ends one.
//
// Thread rules: any thread may call any operation (the engine's graph lock
// orders them against the processing passes). An operation given an
// operation set other than kCommitNow takes effect at Engine::CommitChanges
// of that set.
#pragma once
#include <cstdint>
#include <vector>

#include "host/audio/audio_types.h"
#include "host/audio/result.h"

namespace host::audio {

class Engine;
class VoiceCallback;

enum class VoiceKind : uint32_t { Source, Submix, Mastering };

class Voice {
public:
    VoiceKind Kind() const { return m_kind; }
    void GetVoiceDetails(VoiceDetails* out) const;

    Result SetOutputVoices(const SendList* sends);
    Result SetEffectChain(const EffectChain* chain);
    Result EnableEffect(uint32_t index, uint32_t operationSet = kCommitNow);
    Result DisableEffect(uint32_t index, uint32_t operationSet = kCommitNow);
    void GetEffectState(uint32_t index, bool* enabled) const;
    Result SetEffectParameters(uint32_t index, const void* data, uint32_t bytes,
                               uint32_t operationSet = kCommitNow);
    Result GetEffectParameters(uint32_t index, void* data, uint32_t bytes) const;
    Result SetVolume(float volume, uint32_t operationSet = kCommitNow);
    void GetVolume(float* volume) const;
    Result SetChannelVolumes(uint32_t channels, const float* volumes,
                             uint32_t operationSet = kCommitNow);
    void GetChannelVolumes(uint32_t channels, float* volumes) const;
    // `destination` null: the first send. The matrix is destination channels
    // rows of source channels.
    Result SetOutputMatrix(Voice* destination, uint32_t sourceChannels,
                           uint32_t destinationChannels, const float* matrix,
                           uint32_t operationSet = kCommitNow);
    void GetOutputMatrix(Voice* destination, uint32_t sourceChannels,
                         uint32_t destinationChannels, float* matrix) const;
    // The voices this one sends to, in order.
    std::vector<Voice*> OutputVoices() const;
    uint32_t EffectCount() const;
    uint32_t ProcessingStage() const { return m_stage; }

    void DestroyVoice();

    // The engine's private view of a voice.
    struct Impl;

protected:
    friend class Engine;
    friend class EngineState;
    Voice(Engine* engine, VoiceKind kind, uint32_t channels, uint32_t flags, uint32_t stage);
    virtual ~Voice();

    Engine* m_engine;
    const VoiceKind m_kind;
    const uint32_t m_stage;
    Impl* m_impl;
};

class SourceVoice final : public Voice {
public:
    Result Start(uint32_t flags = 0, uint32_t operationSet = kCommitNow);
    Result Stop(uint32_t flags = 0, uint32_t operationSet = kCommitNow);
    Result SubmitSourceBuffer(const SourceBuffer* buffer);
    // An xWMA buffer of `packetCount` packets with their table of cumulative
    // decoded bytes (32-bit words in the machine's order, at any alignment:
    // tables are often read straight from a file); the voice decodes the
    // packets and plays each for the frames the table gives it.
    Result SubmitSourceBuffer(const SourceBuffer* buffer, const void* decodedCumulative,
                              uint32_t packetCount);
    void GetWmaCounters(WmaCounters* out) const;
    Result FlushSourceBuffers();
    Result Discontinuity();
    void GetState(VoiceState* out) const;
    // Stored; this stand-in plays every voice at ratio 1.
    Result SetFrequencyRatio(float ratio, uint32_t operationSet = kCommitNow);
    void GetFrequencyRatio(float* ratio) const;
    // Stored like the ratio: samples play one per device frame whatever the
    // source rate.
    Result SetSourceSampleRate(uint32_t rate);
    const WaveFormat& Format() const;

private:
    friend class Engine;
    friend class EngineState;
    Result Queue(const SourceBuffer* buffer, uint64_t frames);
    SourceVoice(Engine* engine, const WaveFormat& format, uint32_t flags);
};

}  // namespace host::audio
