#include "qmgl/movie/movie_audio_voice.h"

#include "host/audio/audio_types.h"
#include "host/audio/engine.h"
#include "qmsl/engine/engine.h"
#include "qmsl/engine/source_voice_slot.h"

namespace qmgl {

namespace {

// No pitch change on a movie voice.
constexpr uint32_t kVoiceNoPitch = 2;

class ExternalMovieVoice final : public IMovieAudioVoice, public host::audio::VoiceCallback {
public:
    ExternalMovieVoice(qmsl::CQmslEngine* engine, CMovieAudioRenderer* renderer)
        : m_engine(engine), m_renderer(renderer)
    {
    }
    ~ExternalMovieVoice() override
    {
        if (m_voice != nullptr)
            m_engine->DestroyExternalVoice(m_voice);
    }

    bool Create(const host::media::AudioFormat& format)
    {
        host::audio::WaveFormat wave;
        wave.formatTag = format.formatTag;
        wave.channels = format.channels;
        wave.sampleRate = format.sampleRate;
        wave.bitsPerSample = format.bitsPerSample;
        wave.blockAlign = format.blockAlign;
        wave.averageBytesPerSecond = format.bytesPerSecond;
        wave.extraSize = format.extensionSize;
        if (format.formatTag == host::media::kWaveFormatExtensible) {
            wave.validBitsPerSample = format.bitsPerSample;
            // The sub-format's identifier starts with its format tag.
            wave.subFormat[0] = static_cast<uint8_t>(format.subFormat);
            wave.subFormat[1] = static_cast<uint8_t>(format.subFormat >> 8);
        }
        return host::audio::Succeeded(
                   m_engine->CreateExternalVoice(&m_voice, wave, kVoiceNoPitch, 1.0f, this)) &&
               m_voice != nullptr;
    }

    bool Start() override { return host::audio::Succeeded(m_voice->Start()); }
    bool Stop() override { return host::audio::Succeeded(m_voice->Stop()); }
    bool Submit(const uint8_t* data, uint32_t bytes, void* context) override
    {
        host::audio::SourceBuffer buffer;
        buffer.bytes = bytes;
        buffer.data = data;
        buffer.context = context;
        return host::audio::Succeeded(m_voice->SubmitSourceBuffer(&buffer));
    }
    void Flush() override { m_voice->FlushSourceBuffers(); }
    void Discontinuity() override { m_voice->Discontinuity(); }
    uint64_t GetSamplesPlayed() override
    {
        host::audio::VoiceState state;
        m_voice->GetState(&state);
        return state.samplesPlayed;
    }
    void SetVolume(float gain) override { m_voice->SetVolume(gain); }

    void OnBufferEnd(void* context) override { m_renderer->OnBufferEnd(context); }

private:
    qmsl::CQmslEngine* m_engine;
    CMovieAudioRenderer* m_renderer;
    qmsl::CQmslExternalVoice* m_voice = nullptr;
};

}  // namespace

IMovieAudioVoice* CreateExternalMovieVoice(qmsl::CQmslEngine* soundOutput,
                                           const host::media::AudioFormat& format,
                                           CMovieAudioRenderer* renderer)
{
    if (soundOutput == nullptr || soundOutput->IsDeviceLost())
        return nullptr;
    auto* voice = new ExternalMovieVoice(soundOutput, renderer);
    if (!voice->Create(format)) {
        delete voice;
        return nullptr;
    }
    return voice;
}

}  // namespace qmgl
