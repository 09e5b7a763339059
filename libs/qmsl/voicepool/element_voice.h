// CQmslElementVoice: the voice of one element of a sound instance. It plays
// one-channel waves through a source voice whose effect chain holds the
// library's biquad filter (the low-pass), routed to the engine's send list
// for an output selector: send 0 a speaker matrix of eight channels, send 1
// the two-channel effect send, send 2 the one-channel detector send. A wave
// of the own voice's format reuses the own voice; any other gets a
// temporary voice that lives until ReleaseElementVoice.
//
// Thread rules: used under the voice pool's lock on the engine's update.
#pragma once
#include <cstdint>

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

// Voice flag that asks for a built-in filter; the embedded biquad replaces it.
constexpr uint32_t kVoiceUseFilter = 0x8;
// Bus order of send 0.
constexpr uint32_t kSpeakerBusChannels = 8;

class CQmslElementVoice {
public:
    CQmslElementVoice() = default;
    ~CQmslElementVoice();
    CQmslElementVoice(const CQmslElementVoice&) = delete;
    CQmslElementVoice& operator=(const CQmslElementVoice&) = delete;

    host::audio::Result CreateElementSourceVoice(host::audio::SourceVoice** out,
                                                 CQmslEngine* engine,
                                                 const host::audio::WaveFormat* format,
                                                 uint32_t flags, float maxFrequencyRatio,
                                                 host::audio::VoiceCallback* callback,
                                                 uint32_t filterSlot);
    host::audio::Result PrepareElementVoice(CQmslEngine* engine,
                                            const host::audio::WaveFormat* format,
                                            uint32_t placement, float lfeLevel,
                                            uint32_t selector, uint32_t flags,
                                            float maxFrequencyRatio,
                                            host::audio::VoiceCallback* callback,
                                            uint32_t operationSet);
    host::audio::Result EnsureOwnVoice(CQmslEngine* engine, const host::audio::WaveFormat* format,
                                       uint32_t flags, float maxFrequencyRatio,
                                       host::audio::VoiceCallback* callback, uint32_t selector);
    void ReleaseElementVoice();
    // Destroys the own voice too (pool shutdown).
    void DestroyAll();

    host::audio::Result SetLowPass(uint32_t cutoffHz, uint32_t operationSet);
    host::audio::Result SetFilterParams(uint32_t index, const BiquadCoefficients& block);
    host::audio::Result SetPan(float pan, uint32_t operationSet = 0);
    host::audio::Result SetPan2D(float x, float y, bool threeFront, uint32_t operationSet = 0);
    host::audio::Result SetPanSpread(float x, float y, float spread, uint32_t operationSet = 0);
    host::audio::Result SetPitch(float octaves, uint32_t operationSet = 0);
    // The current voice's volume and frequency ratio; a value equal to the
    // one last given is not sent again (positional voices are refreshed at
    // every update, most of them unchanged).
    host::audio::Result SetVolume(float volume, uint32_t operationSet = 0);
    host::audio::Result SetRatio(float ratio, uint32_t operationSet = 0);
    host::audio::Result SetSendLevel(float level, uint32_t operationSet = 0);
    host::audio::Result SetSend2Full(uint32_t operationSet = 0);
    host::audio::Result Place(uint32_t operationSet = 0);
    host::audio::Result SetSend0Matrix(const float* matrix, uint32_t operationSet = 0);

    host::audio::SourceVoice* Current() const { return m_current; }
    host::audio::SourceVoice* OwnVoice() const { return m_own; }
    bool CurrentIsOwn() const { return m_current != nullptr && m_current == m_own; }
    void MarkOwnStarted() { m_ownStarted = m_current == m_own; }
    bool OwnStarted() const { return m_ownStarted; }
    uint32_t Cutoff() const { return m_cutoff; }
    float PanLeft() const { return m_panLeft; }
    float PanRight() const { return m_panRight; }
    uint64_t SamplesAtTake() const { return m_samplesAtTake; }

private:
    host::audio::Result PlaceOnSpeaker(uint32_t operationSet);
    host::audio::Result ApplySend1(uint32_t operationSet);
    host::audio::Result ApplyPan(const PanResult& pan, uint32_t operationSet);
    QmslBiquadFilterAPO* Filter(uint32_t slot);
    void DropFilter(uint32_t slot);

    // Two filter instances: one for the own voice (slot 0), one for a
    // temporary voice (slot 1), so that a temporary voice never shares the
    // own voice's effect state.
    alignas(QmslBiquadFilterAPO) unsigned char m_filterStorage[2][sizeof(QmslBiquadFilterAPO)];
    bool m_filterBuilt[2] = {false, false};
    BiquadCoefficients m_filterBlock{};
    uint64_t m_samplesAtTake = 0;
    host::audio::SourceVoice* m_own = nullptr;
    host::audio::SourceVoice* m_temporary = nullptr;
    host::audio::SourceVoice* m_current = nullptr;
    uint16_t m_ownTag = 0;
    uint8_t m_ownSelector = 0;
    bool m_ownStarted = false;
    uint32_t m_placement = 0;
    float m_pitch = 0.0f;
    float m_pan = 0.0f;
    float m_lfeLevel = 0.0f;
    float m_sendLevel = 0.0f;
    uint32_t m_cutoff = 0;
    float m_panLeft = 0.0f;
    float m_panRight = 0.0f;
    host::audio::SendDescriptor m_sends[3] = {};
    uint32_t m_sendCount = 0;
    // What was last sent to the current voice; cleared when it changes.
    uint32_t m_sent = 0;  // kSent... bits: which values below were sent
    float m_sentVolume = 0.0f;
    float m_sentRatio = 0.0f;
    float m_sentSend0[kSpeakerBusChannels] = {};
    float m_sentSend1[2] = {};
    float m_sentSpread[3] = {};  // x, y, spread of the last SetPanSpread
};

}  // namespace qmsl
