// Fuzzes the bind-time check of particle emitters: the whole input is effect
// data with an emitter record at byte 0. A record the check accepts must
// then run without reading or writing outside the data: the notification
// columns 33-36 change its template image through the template operations
// of its layout kind, and a CPU emitter of types 0-2, 4-7 or 14 formats
// chunks from its template, runs its module program forwards and backwards
// on each new particle, ages its particles (modules, texture animation,
// trail histories, mesh elements), submits them to a view and gives every
// block back. Composites (types 3 and 8) run with their children, down to
// the check's depth: their spawn targets bound, their particles emitting
// into the children. Spawn-on-particle blocks are bound and burst at every
// particle and, in the first update, at the owner. (Type 9 is left out: its ribbon record is a run-time
// pointer in the particle that its owner writes.) A mover row word in the data is
// never called (only the mover table's rows and rows code registered run):
// the mover is bound as the emitter's reset binds it, so an accepted mover
// tree runs in the updates.
#include <cstdint>
#include <cstring>
#include <memory>

#include "fuzz_engine_allocator.h"
#include "qmgl/effect/emitter/child_emission.h"
#include "qmgl/effect/emitter/emitter_shape.h"
#include "qmgl/effect/emitter/particle_spawn_block.h"
#include "qmgl/effect/emitter/particle_spawner.h"
#include "qmgl/effect/module/particle_module_program.h"
#include "qmgl/effect/particle/particle_chunk.h"
#include "qmgl/effect/particle/types/particle_composite_types.h"
#include "qmgl/effect/particle/particle_draw.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/effect/particle/particle_emitter_validator.h"
#include "qmgl/effect/particle/particle_runtime_tables.h"
#include "qmgl/effect/particle/particle_storage.h"
#include "qmgl/effect/particle/particle_type_operations.h"
#include "qmgl/effect/particle/particle_type_table.h"
#include "qmgl/effect/particle/particle_update.h"
#include "qmgl/effect/particle/particle_work_pool.h"
#include "qmgl/effect/physics/particle_mover.h"
#include "qmgl/effect/physics/physics_records.h"

using fuzzsupport::Check;

namespace {

constexpr uint32_t kPoolBytes = 1u << 16;
constexpr int32_t kParticles = 4;
constexpr int32_t kParticleEmitterUpdates = 3;
constexpr float kStep = 0.25f;
// The emitting object's matrix and the spawn position the module programs see.
const Math::Matrix44 kEmitterMatrix{{{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {1, 2, 3, 1}}};
const Math::Vector4 kSpawnPosition{0.5f, -0.5f, 2.0f, 1.0f};

void RunNotificationColumns(qmgl::ParticleEmitter* record)
{
    using namespace qmgl::particle_columns;
    reinterpret_cast<WordSetter>(qmgl::FindParticleTypeOperation(record, 34))(record, 0x1C8);
    reinterpret_cast<ByteSetter>(qmgl::FindParticleTypeOperation(record, 33))(record, 7);
    reinterpret_cast<ByteSetter>(qmgl::FindParticleTypeOperation(record, 35))(record, 1);
    reinterpret_cast<EmitterOnly>(qmgl::FindParticleTypeOperation(record, 36))(record);
}

// The run-time words a binding owns: nothing the data hold there is followed.
void ClearRuntimeFields(qmgl::ParticleEmitter* record)
{
    auto* bytes = reinterpret_cast<uint8_t*>(record);
    const size_t from = offsetof(qmgl::ParticleEmitter, workPool);
    const size_t to = offsetof(qmgl::ParticleEmitter, spawnSourceOffset);
    std::memset(bytes + from, 0, to - from);
    qmgl::ClearEmitterRunTimeWords(record);
    // The header's emitter object is set when the effect is built.
    record->effectHeaderOffset = 0;
    if (void* block = qmgl::GetParticleUpdateFields(record).spawnBlock)
        qmgl::BindParticleSpawnBlock(block);
}

// The emitter a spawner bursts into, when it is none of the emitters that
// run here, gets its run-time words cleared and no pool: its bursts then
// make nothing (an emitter set lends the pool to each of its emitters).
void SettleBurstTarget(const qmgl::CParticleSpawner* spawner, qmgl::S_PARTICLE_POOL_BLOCK* pool)
{
    qmgl::ParticleEmitter* target = spawner != nullptr ? spawner->Emitter() : nullptr;
    if (target != nullptr && target->workPool != pool)
        ClearRuntimeFields(target);
}

void SettleSpawnBlockTarget(qmgl::ParticleEmitter* record, qmgl::S_PARTICLE_POOL_BLOCK* pool)
{
    if (auto* block = static_cast<qmgl::S_PARTICLE_SPAWN_BLOCK*>(qmgl::GetParticleUpdateFields(record).spawnBlock))
        SettleBurstTarget(&block->spawner, pool);
}

struct NullSink final : qmgl::ParticleDrawSink {
    void Add(void*, float, uint32_t) override {}
};

void Submit(qmgl::ParticleEmitter* record)
{
    qmgl::EffectViewRecord view{};
    for (int i = 0; i < 4; ++i) {
        view.projection[i * 5] = 1.0f;
        view.viewProjection[i * 5] = 1.0f;
        view.cameraRows[i * 5] = 1.0f;
    }
    view.nearDistance = 0.1f;
    view.farDistance = 100.0f;
    NullSink sink;
    reinterpret_cast<qmgl::particle_columns::SubmitParticles>(qmgl::FindParticleTypeOperation(record, 4))(
        record, &sink, &view);
}

bool RunsParticles(int32_t type)
{
    return (type >= 0 && type <= 2) || (type >= 4 && type <= 8) || type == 14;
}

// A composite's children and spawn targets as a binding leaves them: the
// run-time words cleared, the pool lent, the targets bound. False when a
// child would not run here (a GPU or ribbon emitter).
bool PrepareComposite(qmgl::ParticleEmitter* record, qmgl::S_PARTICLE_POOL_BLOCK* pool, const uint8_t* begin,
                      const uint8_t* end)
{
    for (uint32_t i = 0; i < qmgl::CompositeGroupCount(record, qmgl::kCompositeGroupA); ++i) {
        auto* emission = static_cast<qmgl::S_CHILD_EMISSION*>(qmgl::CompositeGroupRecord(record, qmgl::kCompositeGroupA, i));
        if (emission == nullptr)
            continue;
        // The restart points the shape at the row of its kind.
        if (qmgl::S_EMITTER_SHAPE* shape = emission->Shape())
            qmgl::RebindEmitterShape(shape);
        for (uint32_t t = 0; t < emission->targetCount; ++t) {
            if (qmgl::CParticleSpawner* target = emission->Target(t))
                Check(qmgl::BindParticleSpawner(target, begin, end));
        }
    }
    for (uint32_t i = 0; i < qmgl::CompositeGroupCount(record, qmgl::kCompositeGroupB); ++i) {
        if (auto* spawner = static_cast<qmgl::CParticleSpawner*>(qmgl::CompositeGroupRecord(record, qmgl::kCompositeGroupB, i)))
            Check(qmgl::BindParticleSpawner(spawner, begin, end));
    }
    for (uint32_t i = 0; i < qmgl::CompositeGroupCount(record, qmgl::kCompositeGroupC); ++i) {
        auto* child = static_cast<qmgl::ParticleEmitter*>(qmgl::CompositeGroupRecord(record, qmgl::kCompositeGroupC, i));
        if (child == nullptr)
            continue;
        if ((child->flags & qmgl::kEmitterFlagGpu) != 0 || !RunsParticles(child->typeIndex) ||
            child->typeIndex == qmgl::kRibbonEmitterType)
            return false;
        ClearRuntimeFields(child);
        child->workPool = pool;
        if (qmgl::IsCompositeEmitterType(child->typeIndex) && !PrepareComposite(child, pool, begin, end))
            return false;
    }
    for (uint32_t i = 0; i < qmgl::CompositeGroupCount(record, qmgl::kCompositeGroupC); ++i) {
        if (auto* child = static_cast<qmgl::ParticleEmitter*>(qmgl::CompositeGroupRecord(record, qmgl::kCompositeGroupC, i)))
            SettleSpawnBlockTarget(child, pool);
    }
    // Spawn targets and spawners may burst into emitters outside the children.
    for (uint32_t i = 0; i < qmgl::CompositeGroupCount(record, qmgl::kCompositeGroupA); ++i) {
        auto* emission = static_cast<qmgl::S_CHILD_EMISSION*>(qmgl::CompositeGroupRecord(record, qmgl::kCompositeGroupA, i));
        for (uint32_t t = 0; emission != nullptr && t < emission->targetCount; ++t)
            SettleBurstTarget(emission->Target(t), pool);
    }
    for (uint32_t i = 0; i < qmgl::CompositeGroupCount(record, qmgl::kCompositeGroupB); ++i)
        SettleBurstTarget(static_cast<qmgl::CParticleSpawner*>(qmgl::CompositeGroupRecord(record, qmgl::kCompositeGroupB, i)),
                          pool);
    return true;
}

// New emitter-particles emit: a transform state of their own and two spawns
// per step from rate slot 0.
void StartEmitterParticle(qmgl::ParticleEmitter* record, uint8_t* particle)
{
    const bool type8 = record->typeIndex == 8;
    const uint32_t stateAt = type8 ? qmgl::kType8ChildTransformAt : qmgl::kType3ChildTransformAt;
    const uint32_t rateAt = type8 ? qmgl::kType8RateSlotAt : qmgl::kType3RateSlotsAt;
    if (uint64_t{rateAt} + 8 > record->Stride())
        return;
    qmgl::InitChildEmitterTransform(particle + stateAt);
    const float rate = 2.0f;
    std::memcpy(particle + rateAt, &rate, sizeof(rate));
}

void RunParticles(qmgl::ParticleEmitter* record, const uint8_t* begin, const uint8_t* end)
{
    qmgl::IMemoryAllocator* allocator = fuzzsupport::EngineAllocator();
    Check(allocator != nullptr);
    const int32_t before = allocator->GetAllocationCount();
    qmgl::S_PARTICLE_POOL_BLOCK* pool = qmgl::CParticleWorkPool::Create(allocator, kPoolBytes);
    Check(pool != nullptr);
    ClearRuntimeFields(record);
    record->workPool = pool;
    const bool composite = qmgl::IsCompositeEmitterType(record->typeIndex);
    if (composite && !PrepareComposite(record, pool, begin, end)) {
        qmgl::CParticleWorkPool::DestroyPool(pool);
        return;
    }
    SettleSpawnBlockTarget(record, pool);
    if (void* mover = qmgl::GetParticleUpdateFields(record).motion) {
        qmgl::BindMover(mover);
        qmgl::SetMoverHook(mover, false);
    }
    const int32_t followAt = record->attributeOffsets[qmgl::kPhysFollowTarget];
    for (int32_t i = 0; i < kParticles; ++i) {
        // The followed object is a run-time pointer its spawner writes, as
        // it marks the particle active.
        auto* particle = static_cast<qmgl::S_PARTICLE_RECORD_LINKS*>(qmgl::AllocateParticle(record));
        if (particle == nullptr)
            continue;
        particle->flags |= qmgl::kParticleActive;
        if (composite)
            StartEmitterParticle(record, reinterpret_cast<uint8_t*>(particle));
        if (followAt >= 0 && uint64_t{static_cast<uint32_t>(followAt)} + 8 <= record->Stride())
            std::memset(reinterpret_cast<uint8_t*>(particle) + followAt, 0, 8);
        // The module program, as an emit runs it on a new particle (without
        // a spawner or attach target), then the re-derive pass.
        auto* bytes = reinterpret_cast<uint8_t*>(particle);
        qmgl::RunParticleSpawnProgram(qmgl::GetParticleModuleProgram(record), record, bytes, nullptr, &kEmitterMatrix,
                                      &kSpawnPosition, nullptr);
        qmgl::RederiveParticle(record, bytes);
    }
    Check(composite || qmgl::CountParticles(record) <= static_cast<uint32_t>(kParticles));
    for (int32_t i = 0; i < kParticleEmitterUpdates; ++i) {
        // The spawn flag advances the spawn-on-particle blocks.
        qmgl::UpdateEmitterParticles(record, kStep, i == 0);
        Submit(record);
    }
    // Pool chunks go back first; chunks from the general allocator (growth
    // bit 7) stay with the emitter until its storage is released.
    qmgl::ReleaseParticleBlocks(record);
    reinterpret_cast<qmgl::particle_columns::ReleaseStorage>(qmgl::FindParticleTypeOperation(record, 17))(record,
                                                                                                  nullptr);
    qmgl::CParticleWorkPool::DestroyPool(pool);
    Check(allocator->GetAllocationCount() == before);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The record must be 8-aligned: give the data storage of its own.
    const size_t words = (size + 7) / 8;
    std::unique_ptr<uint64_t[]> storage(new uint64_t[words > 0 ? words : 1]());
    auto* bytes = reinterpret_cast<uint8_t*>(storage.get());
    if (size > 0)
        std::memcpy(bytes, data, size);
    auto* record = reinterpret_cast<qmgl::ParticleEmitter*>(bytes);
    if (!qmgl::ValidateParticleEmitter(record, bytes, bytes + size))
        return 0;
    Check(record->typeIndex >= 0 && record->typeIndex < qmgl::kParticleTypeCount);
    RunNotificationColumns(record);
    const bool cpu = (record->flags & qmgl::kEmitterFlagGpu) == 0;
    if (cpu && RunsParticles(record->typeIndex))
        RunParticles(record, bytes, bytes + size);
    return 0;
}
