// A 10,000-particle update of one type-0 emitter whose first modifier list
// holds two curve modifiers (each drives a float from the particle's age over
// its life), against the same update without modifiers, in the same run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "../../script/counting_allocator.h"
#include "qmgl/effect/particle/particle_chunk.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/effect/module/particle_modifier.h"
#include "qmgl/effect/particle/particle_storage.h"
#include "qmgl/effect/particle/particle_type_operations.h"
#include "qmgl/effect/particle/particle_update.h"
#include "qmgl/effect/particle/particle_work_pool.h"
#include "support/effect/effect_data_writer.h"

namespace {

constexpr uint32_t kParticles = 10000;
constexpr uint32_t kStride = 192;
constexpr float kDt = 1.0f / 60.0f;
// Particle record offsets of type 0.
constexpr uint32_t kLifeAt = 104, kAgeAt = 108, kScaleAt = 128, kFirstOut = 132, kSecondOut = 136;
constexpr uint32_t kPreCountAt = 520, kDataFlagsAt = 528;

struct ModifierEmitter {
    qmgl::ParticleEmitter record{};
    alignas(8) uint8_t params[64] = {};
    alignas(4) int32_t table[2] = {};
    alignas(16) uint8_t modifiers[2][256] = {};
};

void Fill(uint8_t* particle, uint32_t i)
{
    const float life = 1e9f, age = static_cast<float>(i % 1000) * 1e5f, scale = 1.0f;
    std::memcpy(particle + kLifeAt, &life, 4);
    std::memcpy(particle + kAgeAt, &age, 4);
    std::memcpy(particle + kScaleAt, &scale, 4);
}

// Sets up the emitter with `modifierCount` curve modifiers in its first list
// and fills it; false when the pool or a modifier record failed.
bool Setup(ModifierEmitter& e, qmgl::S_PARTICLE_POOL_BLOCK* pool, uint32_t modifierCount)
{
    e.record.recordSize = static_cast<int32_t>(sizeof(e.record));
    e.record.capacity = kParticles;
    e.record.capacityFactor = 1;
    e.record.workPool = pool;
    for (int32_t& offset : e.record.attributeOffsets)
        offset = -1;
    std::memcpy(e.params, &kStride, sizeof(kStride));
    e.record.paramsOffset = static_cast<int32_t>(e.params - reinterpret_cast<uint8_t*>(&e.record.paramsOffset));
    e.record.SetTypeField<uint32_t>(kDataFlagsAt, qmgl::kParticleDataDieAtLife);
    testsupport::ModifierCurveSpec ramp;
    ramp.p[1] = 1.0f;
    ramp.p[3] = 1.0f;
    const uint32_t outs[2] = {kFirstOut, kSecondOut};
    for (uint32_t m = 0; m < modifierCount; ++m) {
        const std::vector<uint8_t> bytes =
            testsupport::BuildCurveModifier(0, static_cast<int32_t>(outs[m]), kAgeAt, kLifeAt, kScaleAt, 1.0f, ramp);
        if (bytes.size() > sizeof(e.modifiers[m]) || !qmgl::ValidateParticleModifier(bytes.data(), bytes.size(), kStride))
            return false;
        std::memcpy(e.modifiers[m], bytes.data(), bytes.size());
        e.table[m] = static_cast<int32_t>(e.modifiers[m] - reinterpret_cast<uint8_t*>(&e.table[m]));
        qmgl::BeginParticleModifier(reinterpret_cast<qmgl::S_PARTICLE_MODIFIER*>(e.modifiers[m]));
    }
    e.record.SetTypeField<int32_t>(kPreCountAt, static_cast<int32_t>(modifierCount));
    auto* field = reinterpret_cast<uint8_t*>(&e.record) + kPreCountAt + 4;
    const int32_t tableOffset = modifierCount != 0 ? static_cast<int32_t>(reinterpret_cast<uint8_t*>(e.table) - field) : 0;
    std::memcpy(field, &tableOffset, sizeof(tableOffset));
    for (uint32_t i = 0; i < kParticles; ++i) {
        auto* particle = static_cast<uint8_t*>(qmgl::AllocateParticle(&e.record));
        if (particle == nullptr)
            return false;
        Fill(particle, i);
    }
    return true;
}

void RunUpdate(benchmark::State& state, uint32_t modifierCount)
{
    benchsupport::CountingAllocator allocator;
    qmgl::S_PARTICLE_POOL_BLOCK* pool = qmgl::CParticleWorkPool::Create(&allocator, 16u << 20);
    auto e = std::make_unique<ModifierEmitter>();
    if (pool == nullptr || !Setup(*e, pool, modifierCount)) {
        state.SkipWithError("setup failed");
        if (pool != nullptr)
            qmgl::CParticleWorkPool::DestroyPool(pool);
        return;
    }
    for (auto _ : state) {
        qmgl::DefaultUpdateParticles(&e->record, kDt, false);
        if (qmgl::CountParticles(&e->record) != kParticles) {
            state.SkipWithError("a particle was lost");
            break;
        }
    }
    // The modifiers wrote their outputs (the age over the life), and only
    // they did.
    float sum = 0.0f;
    for (qmgl::S_PARTICLE_CHUNK* block = e->record.firstBlock; block != nullptr; block = block->next) {
        for (auto* p = block->liveHead; p != nullptr; p = p->next) {
            float out = 0.0f;
            std::memcpy(&out, reinterpret_cast<uint8_t*>(p) + kSecondOut, sizeof(out));
            sum += out;
        }
    }
    if ((sum > 0.0f) != (modifierCount != 0))
        state.SkipWithError("the modifiers' outputs are wrong");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kParticles);
    qmgl::ReleaseParticleBlocks(&e->record);
    qmgl::CParticleWorkPool::DestroyPool(pool);
}

void BM_ParticleUpdateTwoCurveModifiers(benchmark::State& state)
{
    RunUpdate(state, 2);
}

void BM_ParticleUpdateNoModifiers(benchmark::State& state)
{
    RunUpdate(state, 0);
}

}  // namespace

BENCHMARK(BM_ParticleUpdateTwoCurveModifiers);
BENCHMARK(BM_ParticleUpdateNoModifiers);
