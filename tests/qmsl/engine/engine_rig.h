// A sound library engine on the audio stand-in in manual mode (passes run
// only through RunPasses) with the in-memory sink.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "host/audio/device_system.h"
#include "host/audio/engine.h"
#include "host/audio/voice.h"
#include "qmsl/engine/engine.h"

namespace qmsltest {

inline void ResetAudio(bool manual = true)
{
    host::audio::ResetAudioSystem();
    host::audio::SetManualPasses(manual);
    host::audio::SetSinkKind(host::audio::SinkKind::Memory);
}

struct EngineRig {
    std::vector<uint8_t> memory;
    qmsl::CQmslEngine* engine = nullptr;
    host::audio::Engine* audio = nullptr;
    int32_t result = -99;

    explicit EngineRig(const qmsl::QmslEngineConfig& config = {})
    {
        memory.resize(qmsl::CQmslEngine::GetRequiredSize(&config));
        result = qmsl::CQmslEngine::Create(&engine, &config, memory.data(),
                                           static_cast<uint32_t>(memory.size()));
        if (engine != nullptr)
            audio = engine->GetAudioEngine();
    }
    ~EngineRig()
    {
        qmsl::CQmslEngine::Destroy(engine);
        if (audio != nullptr)
            audio->Release();
    }
};

inline qmsl::QmslEngineConfig Config(uint32_t flags, uint8_t submixes, uint32_t channels = 2)
{
    qmsl::QmslEngineConfig config;
    config.flags = flags;
    config.submixCount = submixes;
    config.channels = channels;
    return config;
}

// A float source voice through `sends` playing `frames` frames of `value`
// on every channel; the buffer lives in the returned vector.
struct ConstantSource {
    std::vector<float> samples;
    host::audio::SourceVoice* voice = nullptr;

    ConstantSource(host::audio::Engine* audio, const host::audio::SendList* sends, float value,
                   uint32_t frames = 48000, uint16_t channels = 1)
        : samples(static_cast<size_t>(frames) * channels, value)
    {
        host::audio::WaveFormat format;
        format.channels = channels;
        EXPECT_EQ(audio->CreateSourceVoice(&voice, format, 0, 2.0f, nullptr, sends, nullptr),
                  host::audio::kOk);
        host::audio::SourceBuffer buffer;
        buffer.bytes = static_cast<uint32_t>(samples.size() * sizeof(float));
        buffer.data = reinterpret_cast<const uint8_t*>(samples.data());
        EXPECT_EQ(voice->SubmitSourceBuffer(&buffer), host::audio::kOk);
        EXPECT_EQ(voice->Start(), host::audio::kOk);
    }
    ~ConstantSource()
    {
        if (voice != nullptr)
            voice->DestroyVoice();
    }
};

}  // namespace qmsltest
