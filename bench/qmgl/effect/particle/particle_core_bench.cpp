// The particle core per frame: 100,000 type-0 particles in 100 emitters,
// each frame updated, culled and handed to a sink, against a flat array of
// the same particles run through the same arithmetic and the same sink; the
// allocations per frame are counted (there should be none). Also a spawn and
// kill pair on an emitter against malloc/free of a record of the same size.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "../../script/counting_allocator.h"
#include "qmgl/effect/particle/particle_draw.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/effect/particle/particle_storage.h"
#include "qmgl/effect/particle/particle_type_operations.h"
#include "qmgl/effect/particle/particle_update.h"
#include "qmgl/effect/particle/particle_work_pool.h"

namespace {

constexpr int kEmitters = 100;
constexpr int kPerEmitter = 1000;
constexpr uint32_t kStride = 192;
constexpr float kDt = 1.0f / 60.0f;

class CountingSink final : public qmgl::ParticleDrawSink {
public:
    void Add(void* item, float key, uint32_t) override
    {
        ++count;
        benchmark::DoNotOptimize(item);
        keySum += key;
    }
    int64_t count = 0;
    float keySum = 0.0f;
};

qmgl::EffectViewRecord IdentityView()
{
    qmgl::EffectViewRecord view{};
    for (int i = 0; i < 4; ++i) {
        view.projection[i * 5] = 1.0f;
        view.viewProjection[i * 5] = 1.0f;
    }
    return view;
}

// Emitter records with their parameter blocks, in one array.
struct BenchEmitter {
    qmgl::ParticleEmitter record{};
    alignas(8) uint8_t params[64] = {};
};

float Position(int i, int axis)
{
    return static_cast<float>((i * (7 + axis * 13)) % 1000) / 1000.0f - 0.5f;
}

void Fill(uint8_t* particle, int i)
{
    const float position[4] = {Position(i, 0), Position(i, 1), Position(i, 2), 1.0f};
    std::memcpy(particle + 80, position, sizeof(position));
    const float size = 0.01f, life = 1e9f, age = 0.0f;
    std::memcpy(particle + 52, &size, 4);
    std::memcpy(particle + 56, &size, 4);
    std::memcpy(particle + 104, &life, 4);
    std::memcpy(particle + 108, &age, 4);
}

void InitEmitter(BenchEmitter& e, qmgl::S_PARTICLE_POOL_BLOCK* pool, uint32_t capacity)
{
    e.record.recordSize = static_cast<int32_t>(sizeof(e.record));
    e.record.capacity = capacity;
    e.record.capacityFactor = 1;
    e.record.workPool = pool;
    for (int32_t& offset : e.record.attributeOffsets)
        offset = -1;
    std::memcpy(e.params, &kStride, sizeof(kStride));
    e.record.paramsOffset = static_cast<int32_t>(e.params - reinterpret_cast<uint8_t*>(&e.record.paramsOffset));
    e.record.SetTypeField<uint32_t>(528, qmgl::kParticleDataDieAtLife);
}

void BM_ParticleFrame(benchmark::State& state)
{
    benchsupport::CountingAllocator allocator;
    qmgl::S_PARTICLE_POOL_BLOCK* pool = qmgl::CParticleWorkPool::Create(&allocator, 32u << 20);
    std::vector<BenchEmitter> emitters(kEmitters);
    for (int e = 0; e < kEmitters; ++e) {
        InitEmitter(emitters[e], pool, kPerEmitter);
        for (int i = 0; i < kPerEmitter; ++i) {
            auto* particle = static_cast<uint8_t*>(qmgl::AllocateParticle(&emitters[e].record));
            if (particle == nullptr) {
                state.SkipWithError("pool too small");
                qmgl::CParticleWorkPool::DestroyPool(pool);
                return;
            }
            Fill(particle, e * kPerEmitter + i);
        }
    }
    const qmgl::EffectViewRecord view = IdentityView();
    const int64_t allocationsBefore = allocator.allocations;
    for (auto _ : state) {
        CountingSink sink;
        for (BenchEmitter& e : emitters) {
            qmgl::DefaultUpdateParticles(&e.record, kDt, false);
            qmgl::DefaultSubmitParticles(&e.record, &sink, &view);
        }
        if (sink.count != kEmitters * kPerEmitter) {
            state.SkipWithError("a particle was lost");
            break;
        }
        benchmark::DoNotOptimize(sink.keySum);
    }
    state.counters["allocations_per_frame"] =
        static_cast<double>(allocator.allocations - allocationsBefore) / static_cast<double>(state.iterations());
    for (BenchEmitter& e : emitters)
        qmgl::ReleaseParticleBlocks(&e.record);
    qmgl::CParticleWorkPool::DestroyPool(pool);
}

// The same particles in one flat array, the same age and life test, the
// same clip-space test and the same sink.
struct FlatParticle {
    float position[4];
    float width, height, life, age;
    uint16_t flags;
};

void BM_FlatParticleFrame(benchmark::State& state)
{
    std::vector<FlatParticle> particles(kEmitters * kPerEmitter);
    for (size_t i = 0; i < particles.size(); ++i) {
        FlatParticle& p = particles[i];
        for (int axis = 0; axis < 3; ++axis)
            p.position[axis] = Position(static_cast<int>(i), axis);
        p.position[3] = 1.0f;
        p.width = p.height = 0.01f;
        p.life = 1e9f;
        p.age = 0.0f;
        p.flags = 7;
    }
    const qmgl::EffectViewRecord view = IdentityView();
    const float* m = view.viewProjection;
    const float sx = 0.5f * view.projection[0], sy = 0.5f * view.projection[5];
    for (auto _ : state) {
        CountingSink sink;
        for (FlatParticle& p : particles) {
            p.age += kDt;
            if (p.age * qmgl::kParticleLifeFactor >= p.life) {
                p.flags = 0;
                continue;
            }
            const float* v = p.position;
            float clip[4];
            for (int c = 0; c < 4; ++c)
                clip[c] = v[0] * m[c] + v[1] * m[4 + c] + v[2] * m[8 + c] + v[3] * m[12 + c];
            const auto aw = static_cast<float>(std::fabs(static_cast<double>(clip[3])));
            const float mx = std::fabs(sx * p.width), my = std::fabs(sy * p.height);
            if (-aw < clip[2] && clip[2] < aw && clip[0] + mx > -aw && clip[0] - mx < aw && clip[1] + my > -aw &&
                clip[1] - my < aw && (p.flags & 2) != 0)
                sink.Add(&p, aw, 0);
        }
        if (sink.count != kEmitters * kPerEmitter) {
            state.SkipWithError("a particle was lost");
            break;
        }
        benchmark::DoNotOptimize(sink.keySum);
    }
}

void BM_SpawnKillPair(benchmark::State& state)
{
    benchsupport::CountingAllocator allocator;
    qmgl::S_PARTICLE_POOL_BLOCK* pool = qmgl::CParticleWorkPool::Create(&allocator, 1u << 20);
    BenchEmitter emitter;
    InitEmitter(emitter, pool, 64);
    emitter.record.SetTypeField<uint32_t>(528, 0);  // no death by age: each pair is one spawn and one kill
    // A few live particles, as an emitter that spawns and kills has.
    for (int i = 0; i < 16; ++i)
        qmgl::AllocateParticle(&emitter.record);
    for (auto _ : state) {
        void* particle = qmgl::SpawnParticle(&emitter.record, nullptr, nullptr, nullptr, nullptr, 0.0f);
        if (particle == nullptr) {
            state.SkipWithError("no record");
            break;
        }
        qmgl::KillParticle(&emitter.record, particle, emitter.record.currentBlock);
    }
    qmgl::ReleaseParticleBlocks(&emitter.record);
    qmgl::CParticleWorkPool::DestroyPool(pool);
}

void BM_MallocFreeParticle(benchmark::State& state)
{
    uint8_t recordTemplate[32] = {};
    std::memcpy(recordTemplate, &kStride, sizeof(kStride));
    std::vector<void*> live;
    for (int i = 0; i < 16; ++i)
        live.push_back(std::malloc(kStride));
    for (auto _ : state) {
        void* particle = std::malloc(kStride);
        if (particle == nullptr) {
            state.SkipWithError("no memory");
            break;
        }
        std::memcpy(particle, recordTemplate, sizeof(recordTemplate));
        benchmark::DoNotOptimize(particle);
        std::free(particle);
    }
    for (void* p : live)
        std::free(p);
}

}  // namespace

BENCHMARK(BM_ParticleFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlatParticleFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpawnKillPair);
BENCHMARK(BM_MallocFreeParticle);
