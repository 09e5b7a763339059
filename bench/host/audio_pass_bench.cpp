// One processing pass of the audio stand-in with 128 stereo source voices
// spread over 8 eight-channel submixes into a stereo mastering voice,
// against a plain loop that mixes the same buffers the same way.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "host/audio/device_system.h"
#include "host/audio/engine.h"
#include "host/audio/voice.h"

namespace {

using namespace host::audio;

constexpr uint32_t kSources = 128;
constexpr uint32_t kSubmixes = 8;
constexpr uint32_t kSourceFrames = 4800;

std::vector<float> SourceSamples(uint32_t index)
{
    std::vector<float> samples(kSourceFrames * 2);
    for (uint32_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.001f * static_cast<float>((i * 7 + index * 13) % 200) - 0.1f;
    return samples;
}

void BM_HostAudioPass(benchmark::State& state)
{
    ResetAudioSystem();
    SetManualPasses(true);
    Engine* engine = nullptr;
    Voice* mastering = nullptr;
    if (Failed(CreateEngine(&engine)) || Failed(engine->Initialize(0, 0)) ||
        Failed(engine->CreateMasteringVoice(&mastering, 2, kSampleRate, 0, 0, nullptr))) {
        state.SkipWithError("no engine");
        return;
    }
    std::vector<Voice*> submixes(kSubmixes);
    for (Voice*& submix : submixes)
        engine->CreateSubmixVoice(&submix, 8, kSampleRate, 0, 1, nullptr, nullptr);
    std::vector<std::vector<float>> buffers;
    for (uint32_t i = 0; i < kSources; ++i)
        buffers.push_back(SourceSamples(i));
    for (uint32_t i = 0; i < kSources; ++i) {
        const SendDescriptor send{0, submixes[i % kSubmixes]};
        const SendList sends{1, &send};
        WaveFormat format;
        format.channels = 2;
        SourceVoice* voice = nullptr;
        engine->CreateSourceVoice(&voice, format, 0, 1.0f, nullptr, &sends, nullptr);
        SourceBuffer buffer;
        buffer.bytes = kSourceFrames * 2 * sizeof(float);
        buffer.data = reinterpret_cast<const uint8_t*>(buffers[i].data());
        buffer.loopCount = kLoopInfinite;
        voice->SubmitSourceBuffer(&buffer);
        voice->Start();
    }
    for (auto _ : state) {
        const uint64_t before = engine->PassCount();
        engine->RunPasses(1);
        if (engine->PassCount() != before + 1) {
            state.SkipWithError("the pass did not run");
            break;
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kPassFrames);
    engine->Release();
}
BENCHMARK(BM_HostAudioPass);

void BM_PlainMixLoop(benchmark::State& state)
{
    std::vector<std::vector<float>> buffers;
    for (uint32_t i = 0; i < kSources; ++i)
        buffers.push_back(SourceSamples(i));
    std::vector<std::vector<float>> submixes(kSubmixes, std::vector<float>(kPassFrames * 8));
    std::vector<float> master(kPassFrames * 2);
    uint32_t position = 0;
    for (auto _ : state) {
        for (auto& submix : submixes)
            std::fill(submix.begin(), submix.end(), 0.0f);
        std::fill(master.begin(), master.end(), 0.0f);
        for (uint32_t i = 0; i < kSources; ++i) {
            float* out = submixes[i % kSubmixes].data();
            for (uint32_t f = 0; f < kPassFrames; ++f) {
                const float* in = buffers[i].data() + ((position + f) % kSourceFrames) * 2;
                out[f * 8] += in[0];
                out[f * 8 + 1] += in[1];
            }
        }
        for (auto& submix : submixes)
            for (uint32_t f = 0; f < kPassFrames; ++f) {
                master[f * 2] += submix[f * 8];
                master[f * 2 + 1] += submix[f * 8 + 1];
            }
        position = (position + kPassFrames) % kSourceFrames;
        if (std::isnan(master[0])) {
            state.SkipWithError("NaN");
            break;
        }
        benchmark::DoNotOptimize(master.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kPassFrames);
}
BENCHMARK(BM_PlainMixLoop);

}  // namespace
