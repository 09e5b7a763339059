// The sound library's effects on one 480-frame, 8-channel block: each
// effect's vector path (CPU word with SSE2) against its plain path (word 0)
// in the same run, and the section kernels against the generic kernel.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <new>
#include <random>
#include <vector>

#include "qmsl/effects/biquad.h"
#include "qmsl/effects/level_detector.h"
#include "qmsl/effects/level_meter.h"
#include "qmsl/effects/level_scan.h"
#include "qmsl/effects/parametric_equalizer.h"
#include "qmsl/effects/simple_limiter.h"

namespace {

constexpr uint32_t kFrames = 480;
constexpr uint16_t kChannels = 8;

std::vector<float> Block()
{
    std::mt19937 random(1);
    std::uniform_real_distribution<float> noise(-0.9f, 0.9f);
    std::vector<float> block(kFrames * kChannels);
    for (float& s : block)
        s = noise(random);
    return block;
}

void Lock(host::audio::EffectProcessor& effect)
{
    host::audio::WaveFormat format;
    format.channels = kChannels;
    effect.LockForProcess(format, format, kFrames);
}

// Runs the effect over a fresh copy of the block each iteration; a NaN in
// the output stops the run as an error.
template <class Effect>
void RunEffect(benchmark::State& state, Effect& effect)
{
    Lock(effect);
    const std::vector<float> source = Block();
    std::vector<float> work(source.size());
    for (auto _ : state) {
        std::memcpy(work.data(), source.data(), source.size() * sizeof(float));
        host::audio::ProcessBuffer buffer{work.data(), kFrames, host::audio::BufferFlags::Valid};
        effect.Process(buffer, true);
        if (std::isnan(work[kFrames * kChannels - 1])) {
            state.SkipWithError("the effect produced NaN");
            break;
        }
        benchmark::DoNotOptimize(work.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kFrames);
}

void BM_Limiter(benchmark::State& state)
{
    std::atomic<float> report{1.0f};
    alignas(16) unsigned char memory[sizeof(qmsl::QmslSimpleLimiterAPO)];
    auto* limiter = new (memory)
        qmsl::QmslSimpleLimiterAPO(&report, state.range(0) ? qmsl::kCpuSse2 : 0);
    const qmsl::LimiterParams params{0.0f, -6.0f, 0.0f, 0.0f, 1.0f};
    limiter->SetParameters(&params, sizeof(params));
    RunEffect(state, *limiter);
    limiter->Release();
}
BENCHMARK(BM_Limiter)->Arg(1)->Arg(0);

void BM_LevelMeter(benchmark::State& state)
{
    alignas(16) unsigned char memory[sizeof(qmsl::QmslLevelMeterAPO)];
    auto* meter = new (memory) qmsl::QmslLevelMeterAPO(state.range(0) ? qmsl::kCpuSse2 : 0);
    RunEffect(state, *meter);
    meter->Release();
}
BENCHMARK(BM_LevelMeter)->Arg(1)->Arg(0);

void BM_LevelDetector(benchmark::State& state)
{
    std::atomic<float> output{0.0f};
    alignas(16) unsigned char memory[sizeof(qmsl::QmslLevelDetectorAPO)];
    auto* detector = new (memory)
        qmsl::QmslLevelDetectorAPO(&output, state.range(0) ? qmsl::kCpuSse2 : 0);
    const qmsl::LevelDetectorParams params{0.5f, 0.5f};
    detector->SetParameters(&params, sizeof(params));
    RunEffect(state, *detector);
    detector->Release();
}
BENCHMARK(BM_LevelDetector)->Arg(1)->Arg(0);

qmsl::BiquadCoefficients Section(uint32_t type, float frequency)
{
    qmsl::BiquadCoefficients k;
    qmsl::FilterParamsToCoefficients({type, frequency, 1.0f, 2.0f}, &k);
    return k;
}

// Argument 1: the 8-channel vector kernel; 0: the generic kernel.
void BM_Equalizer4(benchmark::State& state)
{
    qmsl::BiquadSection sections[4];
    sections[0].coefficients = Section(8, 100);
    sections[1].coefficients = Section(8, 800);
    sections[2].coefficients = Section(8, 2000);
    sections[3].coefficients = Section(8, 10000);
    const qmsl::BiquadKernel kernel = state.range(0) ? qmsl::PickBiquadKernel(kChannels) : nullptr;
    const std::vector<float> source = Block();
    std::vector<float> work(source.size());
    for (auto _ : state) {
        std::memcpy(work.data(), source.data(), source.size() * sizeof(float));
        for (qmsl::BiquadSection& section : sections) {
            if (kernel != nullptr)
                kernel(section, work.data(), kFrames);
            else
                qmsl::BiquadKernelGeneric(section, work.data(), kFrames, kChannels);
        }
        if (std::isnan(work.back())) {
            state.SkipWithError("the filter produced NaN");
            break;
        }
        benchmark::DoNotOptimize(work.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kFrames);
}
BENCHMARK(BM_Equalizer4)->Arg(1)->Arg(0);

void BM_Biquad(benchmark::State& state)
{
    qmsl::BiquadSection section;
    section.coefficients = Section(12, 3000);
    const qmsl::BiquadKernel kernel = state.range(0) ? qmsl::PickBiquadKernel(kChannels) : nullptr;
    const std::vector<float> source = Block();
    std::vector<float> work(source.size());
    for (auto _ : state) {
        std::memcpy(work.data(), source.data(), source.size() * sizeof(float));
        if (kernel != nullptr)
            kernel(section, work.data(), kFrames);
        else
            qmsl::BiquadKernelGeneric(section, work.data(), kFrames, kChannels);
        if (std::isnan(work.back())) {
            state.SkipWithError("the filter produced NaN");
            break;
        }
        benchmark::DoNotOptimize(work.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kFrames);
}
BENCHMARK(BM_Biquad)->Arg(1)->Arg(0);

}  // namespace
