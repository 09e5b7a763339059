// One frame of the particle rain (8,192 drops and the splash pool): its jobs
// on four task workers against the same frames run inline on one thread.
// Both give identical buffers with a fixed seed source, which the set-up
// checks before timing. And the drop pass's 393,216-byte copy into the
// instance buffer (lock, copy, unlock) against a plain memcpy of the same
// bytes from the same source into the same storage.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "../../../qmgl/device/device_bench_rig.h"
#include "../../../qmgl/memcpy_reference.h"
#include "game/environment/particle_rain_gpu.h"

#include "game/environment/particle_rain_context.h"
#include "game/environment/weather_state.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/device/buffer/buffers.h"
#include "system/memory/arenas.h"

namespace {

using Game::Environment::ParticleRainContext;

uint32_t BenchRainSeed() { return 777u; }

qmgl::CEngineContext* RainBenchContext()
{
    static qmgl::CEngineContext* context = [] {
        static uint8_t block[8 << 20];
        qmgl::S_ENGINE_CONTEXT_PARAM params;
        params.fileSystem.flags = 0;
        qmgl::CEngineContext* made = qmgl::CEngineContext::Create(block, sizeof(block), &params);
        if (made == nullptr || (System::get_effect_allocator() == nullptr &&
                                !System::InitializeArenas(made, System::ArenaSizing{})))
            return static_cast<qmgl::CEngineContext*>(nullptr);
        return made;
    }();
    return context;
}

Game::Environment::WeatherPacket RainBenchPacket()
{
    Game::Environment::WeatherPacket packet{};
    std::memcpy(packet.params, Game::Environment::GetDefaultRainParameters(), sizeof packet.params);
    packet.dropCount = 8192.0f;
    packet.splashEnabled = 1;
    return packet;
}

std::unique_ptr<ParticleRainContext> MakeRain(bool pooled)
{
    auto rain = std::make_unique<ParticleRainContext>();
    // Five processors: four workers.
    if (!rain->Initialize(nullptr, RainBenchContext(), 5))
        return nullptr;
    rain->SetRunInline(!pooled);
    return rain;
}

void Frame(ParticleRainContext& rain, const Game::Environment::WeatherPacket& packet, int frame)
{
    rain.ApplyPacket(&packet);
    rain.DispatchStep(1.0f / 60.0f, Math::Vector4{0, 2, static_cast<float>(frame % 50), 1},
                      Math::Vector4{0, 2, static_cast<float>(frame % 50) - 1.0f, 1});
    rain.WaitSimulationNow();
}

bool SameFrames()
{
    auto pooled = MakeRain(true);
    auto single = MakeRain(false);
    if (pooled == nullptr || single == nullptr)
        return false;
    const auto packet = RainBenchPacket();
    for (int frame = 0; frame < 8; ++frame) {
        Frame(*pooled, packet, frame);
        Frame(*single, packet, frame);
        if (std::memcmp(pooled->GetCurrentDrops(), single->GetCurrentDrops(), 8192 * 48) != 0 ||
            std::memcmp(pooled->GetCurrentSplashes(), single->GetCurrentSplashes(), 256 * 48) != 0)
            return false;
    }
    return true;
}

void RunRainFrames(benchmark::State& state, bool pooled)
{
    Game::Environment::SetRainSeedSource(BenchRainSeed);
    if (RainBenchContext() == nullptr || !SameFrames()) {
        state.SkipWithError("pooled and inline frames differ, or no arenas");
        return;
    }
    auto rain = MakeRain(pooled);
    const auto packet = RainBenchPacket();
    int frame = 0;
    for (auto _ : state) {
        Frame(*rain, packet, frame++);
        if (rain->GetDropsToDraw() != 8192 || rain->GetSplashCapacity() != 256) {
            state.SkipWithError("a frame lost its drops");
            break;
        }
        benchmark::DoNotOptimize(rain->GetCurrentDrops());
    }
    rain.reset();
    Game::Environment::SetRainSeedSource(nullptr);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 8192);
}

void BM_RainFramePooled(benchmark::State& state) { RunRainFrames(state, true); }
void BM_RainFrameInline(benchmark::State& state) { RunRainFrames(state, false); }
BENCHMARK(BM_RainFramePooled)->UseRealTime();
BENCHMARK(BM_RainFrameInline)->UseRealTime();

constexpr uint64_t kInstanceBytes = 8192 * 48;

void BM_RainInstanceCopy(benchmark::State& state)
{
    devicebench::BenchDevice bench;
    Game::Environment::RainGpuObjects gpu;
    if (!gpu.Create(bench.device)) {
        state.SkipWithError("no instance buffer");
        return;
    }
    std::vector<uint8_t> drops(kInstanceBytes, 0x5a);
    for (auto _ : state) {
        drops[0] = static_cast<uint8_t>(state.iterations());
        if (!Game::Environment::CopyIntoBuffer(gpu.dropInstances, drops.data(), kInstanceBytes)) {
            state.SkipWithError("the instance buffer would not lock");
            break;
        }
    }
    gpu.Release();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kInstanceBytes));
}
BENCHMARK(BM_RainInstanceCopy);

// The same bytes copied from the same source into the same instance storage,
// locked once around the loop: what the copy costs without its lock.
void BM_RainPlainMemcpy(benchmark::State& state)
{
    devicebench::BenchDevice bench;
    Game::Environment::RainGpuObjects gpu;
    if (!gpu.Create(bench.device)) {
        state.SkipWithError("no instance buffer");
        return;
    }
    std::vector<uint8_t> drops(kInstanceBytes, 0x5a);
    uint8_t* storage = gpu.dropInstances->Lock(qmgl::kLockWriteDiscard);
    if (storage == nullptr) {
        state.SkipWithError("the instance buffer would not lock");
    } else {
        qmglbench::RunMemcpyInto(state, storage, drops.data(), kInstanceBytes);
        gpu.dropInstances->Unlock();
    }
    gpu.Release();
}
BENCHMARK(BM_RainPlainMemcpy);

}  // namespace
