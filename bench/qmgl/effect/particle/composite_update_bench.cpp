// One update of a type-3 emitter with 100 emitter-particles, each emitting
// one spawn per step into each of two child emitters (200 spawns, the child
// particles dying at their first update), against the same 100 owners with
// no children. Every timed update checks the owners and the spawn count.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "qmgl/effect/emitter/child_emission.h"
#include "qmgl/effect/emitter/emitter_shape.h"
#include "qmgl/effect/emitter/particle_spawner.h"
#include "qmgl/effect/expression/expression_program.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/effect/particle/particle_initialisers.h"
#include "qmgl/effect/particle/particle_runtime_tables.h"
#include "qmgl/effect/particle/particle_storage.h"
#include "qmgl/effect/particle/particle_type_operations.h"
#include "qmgl/effect/particle/particle_update.h"
#include "qmgl/effect/particle/particle_work_pool.h"
#include "../../script/counting_allocator.h"
#include "support/effect/effect_image.h"
#include "support/effect/expression_assembler.h"
#include "support/effect/particle_emitter_image.h"

namespace {

constexpr uint32_t kOwners = 100;
constexpr uint32_t kTargets = 2;
constexpr float kStep = 1.0f / 60.0f;

uint64_t g_compositeBirths = 0;
void CountCompositeBirth(const void*, qmgl::ParticleEmitter*, void*, const void*, const void*, const void*,
                         const void*)
{
    ++g_compositeBirths;
}

class CompositeFrame {
public:
    explicit CompositeFrame(bool withChildren)
    {
        m_pool = qmgl::CParticleWorkPool::Create(&m_allocator, 1 << 18);
        m_emitterAt = testsupport::PlaceParticleEmitter(m_image, 3, 512, kOwners, m_pool,
                                                        qmgl::kEmitterStateUpdateEnabled);
        if (withChildren) {
            testsupport::ExpressionAssembler one;
            one.Op(qmgl::ScalarOp::Const).Float(1.0f);
            const auto program = one.Finish(true);
            const size_t programAt = m_image.Place(program.Data(), program.size);
            const size_t emissionAt = m_image.Reserve(sizeof(qmgl::S_CHILD_EMISSION));
            auto* emission = m_image.At<qmgl::S_CHILD_EMISSION>(emissionAt);
            emission->recordSize = sizeof(qmgl::S_CHILD_EMISSION);
            emission->flags = 3;
            emission->targetCount = kTargets;
            const size_t shapeAt = m_image.Reserve(qmgl::kEmitterShapeMaxBytes);
            qmgl::InitEmitterShape(m_image.At<qmgl::S_EMITTER_SHAPE>(shapeAt), qmgl::kShapePoint);
            m_image.At<qmgl::S_EMITTER_SHAPE>(shapeAt)->placement =
                Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
            m_image.Link(emissionAt + offsetof(qmgl::S_CHILD_EMISSION, shapeOffset), shapeAt);
            m_image.Link(emissionAt + offsetof(qmgl::S_CHILD_EMISSION, emitterOffset), m_emitterAt);
            std::vector<size_t> targets, children;
            for (uint32_t t = 0; t < kTargets; ++t) {
                const size_t childAt = testsupport::PlaceParticleEmitter(m_image, 0, 192, 16, m_pool,
                                                                         qmgl::kEmitterStateUpdateEnabled);
                auto* child = m_image.At<qmgl::ParticleEmitter>(childAt);
                child->SetTypeField<uint32_t>(528, qmgl::kParticleDataDieAtLife);  // life 0: gone at once
                const size_t list = m_image.Reserve(8);
                *m_image.At<uint32_t>(list) = 1;
                m_image.Link(childAt + offsetof(qmgl::ParticleEmitter, initialiserOffset), list);
                const size_t targetAt = m_image.Reserve(sizeof(qmgl::CParticleSpawner));
                m_image.At<qmgl::CParticleSpawner>(targetAt)->recordSize = sizeof(qmgl::CParticleSpawner);
                m_image.Link(targetAt + offsetof(qmgl::CParticleSpawner, countProgram), programAt);
                m_image.Link(targetAt + offsetof(qmgl::CParticleSpawner, emitterSlot), childAt);
                targets.push_back(targetAt);
                children.push_back(childAt);
            }
            const size_t targetTable = m_image.Reserve(4 * kTargets, 4);
            for (uint32_t t = 0; t < kTargets; ++t)
                m_image.Link(targetTable + 4 * t, targets[t]);
            m_image.Link(emissionAt + offsetof(qmgl::S_CHILD_EMISSION, targetTableOffset), targetTable);
            Group(0, {emissionAt});
            Group(2, children);
            for (size_t at : targets)
                m_ok = m_ok && qmgl::BindParticleSpawner(m_image.At<qmgl::CParticleSpawner>(at), m_image.Begin(),
                                                         m_image.End());
        }
        for (uint32_t i = 0; i < kOwners; ++i) {
            auto* p = static_cast<uint8_t*>(qmgl::AllocateParticle(Emitter()));
            if (p == nullptr) {
                m_ok = false;
                break;
            }
            std::memset(p + 32, 0, 512 - 32);
            qmgl::InitChildEmitterTransform(p + qmgl::kType3ChildTransformAt);
            const float life = 1.0e9f, rate = 1.0f;
            std::memcpy(p + 324, &life, sizeof(life));
            std::memcpy(p + qmgl::kType3RateSlotsAt, &rate, sizeof(rate));
        }
    }
    ~CompositeFrame()
    {
        qmgl::ReleaseParticleBlocks(Emitter());
        qmgl::CParticleWorkPool::DestroyPool(m_pool);
    }
    bool Ok() const { return m_ok; }
    qmgl::ParticleEmitter* Emitter() { return m_image.At<qmgl::ParticleEmitter>(m_emitterAt); }
    void Update()
    {
        reinterpret_cast<qmgl::particle_columns::UpdateParticles>(qmgl::FindParticleTypeOperation(Emitter(), 3))(
            Emitter(), kStep, false);
    }

private:
    void Group(uint32_t group, const std::vector<size_t>& records)
    {
        const size_t table = m_image.Reserve(4 * records.size(), 4);
        for (size_t i = 0; i < records.size(); ++i)
            m_image.Link(table + 4 * i, records[i]);
        Emitter()->SetTypeField<int32_t>(536 + 4 * group, static_cast<int32_t>(records.size()));
        m_image.Link(m_emitterAt + 552 + 4 * group, table);
    }
    benchsupport::CountingAllocator m_allocator;
    qmgl::S_PARTICLE_POOL_BLOCK* m_pool = nullptr;
    testsupport::EffectImage m_image;
    size_t m_emitterAt = 0;
    bool m_ok = true;
};

void RunComposite(benchmark::State& state, bool withChildren)
{
    const qmgl::ParticleInitialiserRunner previous = qmgl::SetParticleInitialiserRunner(&CountCompositeBirth);
    {
        CompositeFrame frame(withChildren);
        if (!frame.Ok()) {
            state.SkipWithError("the composite could not be built");
        } else {
            const uint64_t spawns = withChildren ? uint64_t{kOwners} * kTargets : 0;
            for (auto _ : state) {
                g_compositeBirths = 0;
                frame.Update();
                if (g_compositeBirths != spawns || qmgl::CountOwnParticles(frame.Emitter()) != kOwners) {
                    state.SkipWithError("the owners or their spawns are not all there");
                    break;
                }
            }
            state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kOwners);
        }
    }
    qmgl::SetParticleInitialiserRunner(previous);
}

void BM_CompositeUpdateWithTwoChildren(benchmark::State& state)
{
    RunComposite(state, true);
}
BENCHMARK(BM_CompositeUpdateWithTwoChildren);

void BM_CompositeUpdateWithoutChildren(benchmark::State& state)
{
    RunComposite(state, false);
}
BENCHMARK(BM_CompositeUpdateWithoutChildren);

}  // namespace
