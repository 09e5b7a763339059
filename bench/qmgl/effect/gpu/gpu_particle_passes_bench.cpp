// Recording the GPU passes (0-5) of 1,000 emitters of one type, with the
// display list's compute-shader cache and, in the same run, without it (every
// shader command recorded, as a list that does not remember the bound shader
// would). Each emitter has spawns to emit every step, a volume-field-less
// effect and a depth image to collide with. The counters report the
// display-list words per emitter.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "../../device/device_bench_rig.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/effect/gpu/gpu_particle_passes.h"
#include "qmgl/effect/particle/models/gpu_particle_manager.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/effect/particle/particle_type_operations.h"

namespace {

using namespace qmgl;

constexpr uint32_t kEmitters = 1000;
constexpr uint32_t kCapacity = 64;
constexpr uint32_t kStride = 48;
constexpr uint32_t kSpawnsPerStep = 8;
constexpr uint32_t kGpuBlockAt = 544;
constexpr int32_t kPasses = 6;
constexpr int32_t kWorkingPasses = 5;  // pass 0 has nothing to do after the first step

int32_t BenchLink(const void* field, const void* target)
{
    return static_cast<int32_t>(static_cast<const uint8_t*>(target) - static_cast<const uint8_t*>(field));
}

struct BenchEmitter {
    alignas(16) uint8_t header[64] = {};
    ParticleEmitter emitter{};
    alignas(8) uint8_t params[64] = {};
    alignas(16) uint8_t source[416] = {};
    alignas(16) uint8_t factory[16] = {};
    alignas(16) uint8_t gpuBlock[32] = {};

    explicit BenchEmitter(CGpuParticleManager* manager)
    {
        emitter.recordSize = static_cast<int32_t>(sizeof(emitter));
        emitter.typeIndex = 0;
        emitter.flags = kEmitterFlagGpu;
        emitter.capacity = kCapacity;
        emitter.capacityFactor = 1;
        for (int32_t& offset : emitter.attributeOffsets)
            offset = -1;
        std::memcpy(params, &kStride, sizeof(kStride));
        emitter.paramsOffset = BenchLink(&emitter.paramsOffset, params);
        emitter.effectHeaderOffset = BenchLink(&emitter.effectHeaderOffset, header);
        auto* record = reinterpret_cast<uint8_t*>(&emitter);
        emitter.SetTypeField<int32_t>(kGpuBlockAt, BenchLink(record + kGpuBlockAt, gpuBlock));
        emitter.gpuManager = manager;
    }
};

struct PassBench {
    devicebench::BenchDevice rig;
    CGraphicsContext* recording = nullptr;
    CGpuParticleManager* manager = nullptr;
    CTexture* depth = nullptr;
    std::vector<std::unique_ptr<BenchEmitter>> emitters;
    bool ready = false;

    explicit PassBench(bool cache)
    {
        recording = rig.BeginRecording(1 << 22);
        rig.device->SetStageProgramCache(cache);
        manager = CGpuParticleManager::Create(rig.device, nullptr);
        depth = rig.device->CreateTexture2D(64, 64, 1, 1, 0);
        if (rig.device->GetDisplayListBuffer() == nullptr || manager == nullptr || depth == nullptr)
            return;
        manager->SetSceneTextures(depth, depth, 3, 0);
        for (uint32_t n = 0; n < kEmitters; ++n) {
            emitters.push_back(std::make_unique<BenchEmitter>(manager));
            if (!DefaultAllocateStorage(&emitters.back()->emitter, nullptr))
                return;
        }
        ready = true;
        Step();  // the first step initialises every buffer
        rig.device->BeginDisplayList(0);
    }
    ~PassBench()
    {
        for (const std::unique_ptr<BenchEmitter>& e : emitters)
            DefaultReleaseStorage(&e->emitter, nullptr);
        if (manager != nullptr) {
            manager->SetSceneTextures(nullptr, nullptr, 1, 0);
            CSafeResource::Release(manager);
        }
        if (depth != nullptr)
            depth->ReleaseReference();
        rig.EndRecording(recording);
    }
    // One drawn image: every emitter's spawns handed over, then its passes.
    // The number of passes that worked.
    int32_t Step()
    {
        int32_t worked = 0;
        for (const std::unique_ptr<BenchEmitter>& e : emitters) {
            LinkGpuSpawnSource(&e->emitter, e->source, e->factory, kSpawnsPerStep);
            MovePendingGpuSpawns(&e->emitter, false);
            TakePendingGpuSpawns(&e->emitter, false);
            for (int32_t pass = 0; pass < kPasses; ++pass)
                worked += RecordGpuParticlePass(&e->emitter, rig.device, 1.0f / 60, pass, nullptr) ? 1 : 0;
        }
        return worked;
    }
};

void RunPassBench(benchmark::State& state, bool cache)
{
    PassBench bench(cache);
    if (!bench.ready) {
        state.SkipWithError("the list, the manager, the depth image or an emitter's buffers could not be made");
        return;
    }
    int64_t words = 0;
    for (auto _ : state) {
        const uint32_t* begin = bench.rig.device->GetWritePosition();
        const int32_t worked = bench.Step();
        words = bench.rig.device->GetWritePosition() - begin;
        if (worked != static_cast<int32_t>(kEmitters) * kWorkingPasses || words <= 0) {
            state.SkipWithError("a pass did not record");
            break;
        }
        bench.rig.device->BeginDisplayList(0);
    }
    state.counters["words_per_emitter"] = static_cast<double>(words) / kEmitters;
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kEmitters);
}

void BM_GpuPassesWithShaderCache(benchmark::State& state) { RunPassBench(state, true); }
BENCHMARK(BM_GpuPassesWithShaderCache);

void BM_GpuPassesWithoutShaderCache(benchmark::State& state) { RunPassBench(state, false); }
BENCHMARK(BM_GpuPassesWithoutShaderCache);

}  // namespace
