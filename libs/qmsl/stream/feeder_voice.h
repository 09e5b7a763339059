// CQmslFeederVoice: the voice of a stream feeder. It owns one source voice
// of 1 to 12 channels, optionally split into equal layers, with up to two
// biquad filter slots (and a volume meter when the platform offers one),
// routed to the engine's send list for an output selector: send 0 through a
// speaker matrix built from the channel mask or a default channel order and
// a user matrix, send 1 a two-channel effect send, send 2 a one-channel
// send. One-channel streams can be panned or placed in 2D.
//
// Thread rules: used only on the feeder's thread. Changes carry the
// caller's operation set.
#pragma once
#include <cstdint>
#include <vector>

#include "host/audio/audio_types.h"
#include "host/audio/result.h"
#include "qmsl/effects/biquad.h"
#include "qmsl/effects/parametric_equalizer.h"

namespace host::audio {
class SourceVoice;
class VoiceCallback;
}  // namespace host::audio

namespace qmsl {

class CQmslEngine;
struct PanResult;

// The most channels a feeder voice plays.
constexpr uint32_t kFeederMaxChannels = 12;

struct QmslFeederVoiceParams {
    const host::audio::WaveFormat* format = nullptr;
    uint32_t channelMask = 0;
    bool defaultOrder = false;
    uint32_t layers = 1;
    float lfeLevel = 0.0f;
    uint32_t filterCount = 0;  // 0..2
    uint32_t voiceFlags = 0;
    float maxFrequencyRatio = 2.0f;
    host::audio::VoiceCallback* callback = nullptr;
    uint32_t selector = 1;
    bool meter = false;
};

// One buffer a stream source handed to the voice: the buffer as submitted
// and, for xWMA packets, the decoded bytes of the one-entry packet table.
struct FeederSubmission {
    host::audio::SourceBuffer buffer;
    uint32_t packetCount = 0;
    uint32_t decodedBytes = 0;
};

class CQmslFeederVoice {
public:
    CQmslFeederVoice() = default;
    ~CQmslFeederVoice();
    CQmslFeederVoice(const CQmslFeederVoice&) = delete;
    CQmslFeederVoice& operator=(const CQmslFeederVoice&) = delete;

    host::audio::Result CreateFeederVoice(CQmslEngine* engine, const QmslFeederVoiceParams& params,
                                          uint32_t operationSet);
    void DestroyFeederVoice();

    host::audio::Result SetPartGain(int32_t layer, float gain, uint32_t operationSet);
    host::audio::Result SetPitch(float octaves, uint32_t operationSet);
    host::audio::Result SetPan(float pan, uint32_t operationSet);
    host::audio::Result SetAngles(float x, float y, bool threeFront, uint32_t operationSet);
    host::audio::Result SetAnglesSpread(float x, float y, float spread, uint32_t operationSet);
    host::audio::Result SetSendLevel(float level, uint32_t operationSet);
    host::audio::Result SetLowPass(uint32_t cutoffHz, uint32_t operationSet);
    host::audio::Result SetHighPass(uint32_t cutoffHz, uint32_t operationSet);
    host::audio::Result SetFilter(uint32_t slot, const BiquadCoefficients& block,
                                  uint32_t operationSet);
    // Null: the identity.
    host::audio::Result SetUserMatrix(const float* matrix8x8, uint32_t operationSet);
    // 1 with the level; 0 (level 0) without a voice or a meter.
    host::audio::Result ReadLevel(float* level);
    host::audio::Result Place(uint32_t operationSet);
    host::audio::Result SetSend0Matrix(const float* matrix, uint32_t operationSet);

    // Hands one buffer to the source voice (for xWMA with its cumulative
    // decoded-bytes table of `packetCount` 32-bit entries, at any
    // alignment). kFalse without a voice.
    host::audio::Result SubmitBuffer(const host::audio::SourceBuffer& buffer,
                                     const void* decodedCumulative = nullptr,
                                     uint32_t packetCount = 0);
    // Every accepted submission is appended to `log` (null: none is kept);
    // tests read what the stream sources submitted.
    void SetSubmissionLog(std::vector<FeederSubmission>* log) { m_log = log; }

    host::audio::SourceVoice* Voice() const { return m_voice; }
    uint32_t Channels() const { return m_channels; }
    uint32_t ChannelMask() const { return m_channelMask; }
    bool DefaultOrder() const { return m_defaultOrder; }
    int32_t FilterIndex(uint32_t slot) const { return m_effectIndex[1 + slot]; }

private:
    void BuildBaseRouting();
    host::audio::Result ApplyRouting(uint32_t operationSet);
    host::audio::Result ApplySend1(uint32_t operationSet);
    host::audio::Result ApplyPan(const PanResult& pan, uint32_t operationSet);
    host::audio::Result PlaceOnSpeaker(uint32_t operationSet);
    host::audio::Result SetPassFilter(uint32_t slot, uint32_t cutoffHz, bool highPass,
                                      uint32_t operationSet);
    QmslBiquadFilterAPO* Filter(uint32_t slot);
    void DropFilters();
    uint32_t PerLayer() const { return m_channels / m_layers; }

    alignas(QmslBiquadFilterAPO) unsigned char m_filterStorage[2][sizeof(QmslBiquadFilterAPO)];
    bool m_filterBuilt[2] = {false, false};
    BiquadCoefficients m_filterBlocks[2] = {};
    host::audio::SourceVoice* m_voice = nullptr;
    std::vector<FeederSubmission>* m_log = nullptr;
    uint32_t m_channels = 0;
    uint32_t m_channelMask = 0;
    uint32_t m_layers = 1;
    bool m_defaultOrder = false;
    float m_pitch = 0.0f;
    float m_pan = 0.0f;
    float m_lfeLevel = 0.0f;
    float m_sendLevel = 0.0f;
    int32_t m_effectIndex[3] = {-1, -1, -1};  // meter, filter slot 0, filter slot 1
    float m_base[8][8] = {};   // [speaker][source channel of one layer]
    float m_user[8][8] = {};   // identity by default
    float m_sendGains[2][kFeederMaxChannels] = {};
    host::audio::SendDescriptor m_sends[3] = {};
    uint32_t m_sendCount = 0;
};

}  // namespace qmsl
