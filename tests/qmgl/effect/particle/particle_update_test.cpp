#include "support/engine_context_scope.h"
#include "qmgl/effect/particle/models/particle_models.h"
#include "qmgl/effect/particle/models/gpu_particle_manager.h"
#include "qmgl/effect/particle/particle_update.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "qmgl/effect/particle/particle_chunk.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/effect/particle/models/particle_model_service.h"
#include "qmgl/effect/module/particle_modifier.h"
#include "qmgl/effect/particle/particle_runtime_tables.h"
#include "qmgl/effect/effect_aliases.h"
#include "qmgl/effect/particle/particle_storage.h"
#include "qmgl/effect/particle/particle_type_table.h"
#include "qmgl/effect/particle/particle_work_pool.h"
#include "support/effect/fake_particle_types.h"
#include "support/recording_allocator.h"
#include "support/effect/recording_particle_models.h"

namespace {

using qmgl::ParticleEmitter;

// An emitter record with its parameter block, a pre and a post module list
// (one module each, kinds chosen per test) laid out behind it.
struct UpdateRig {
    ParticleEmitter record{};
    alignas(8) uint8_t params[64] = {};
    int32_t preTable[1] = {};
    int32_t postTable[1] = {};
    // Modifier records: an impulse track with no keys (kind 5) writing 0 into
    // a spare float at 184.
    int32_t preModule[20] = {0, 5, 184};
    int32_t postModule[20] = {0, 5, 184};

    template <typename T>
    static int32_t Relative(const void* field, const T* target)
    {
        return static_cast<int32_t>(reinterpret_cast<const uint8_t*>(target) - static_cast<const uint8_t*>(field));
    }

    UpdateRig(int32_t type, uint32_t stride)
    {
        record.recordSize = static_cast<int32_t>(sizeof(record));
        record.typeIndex = type;
        record.capacity = 8;
        record.capacityFactor = 1;
        for (int32_t& offset : record.attributeOffsets)
            offset = -1;
        std::memcpy(params, &stride, sizeof(stride));
        record.paramsOffset = Relative(&record.paramsOffset, params);
        preTable[0] = Relative(&preTable[0], preModule);
        postTable[0] = Relative(&postTable[0], postModule);
    }
    uint8_t* Field(uint32_t at) { return reinterpret_cast<uint8_t*>(&record) + at; }
    // Module lists of the two-list types (pre at 520, post at 532) or of the
    // one-list emitter-particles (516); count 0 leaves a list empty.
    void SetLists(uint32_t preCount, uint32_t postCount)
    {
        if (qmgl::IsCompositeEmitterType(record.typeIndex)) {
            record.SetTypeField<int32_t>(516, static_cast<int32_t>(preCount));
            record.SetTypeField<int32_t>(520, Relative(Field(520), preTable));
            return;
        }
        record.SetTypeField<int32_t>(520, static_cast<int32_t>(preCount));
        record.SetTypeField<int32_t>(524, Relative(Field(524), preTable));
        record.SetTypeField<int32_t>(532, static_cast<int32_t>(postCount));
        record.SetTypeField<int32_t>(536, Relative(Field(536), postTable));
    }
    void SetDataFlags(uint32_t flags)
    {
        record.SetTypeField<uint32_t>(qmgl::IsCompositeEmitterType(record.typeIndex) ? 524 : 528, flags);
    }
};

template <typename T>
T ParticleUpdateGet(const void* particle, int32_t at)
{
    T value;
    std::memcpy(&value, static_cast<const uint8_t*>(particle) + at, sizeof(T));
    return value;
}
template <typename T>
void ParticleUpdatePut(void* particle, int32_t at, T value)
{
    std::memcpy(static_cast<uint8_t*>(particle) + at, &value, sizeof(T));
}
uint16_t& ParticleUpdateFlags(void* particle)
{
    return static_cast<qmgl::S_PARTICLE_RECORD_LINKS*>(particle)->flags;
}

class UpdateTest : public ::testing::Test {
protected:
    void SetUp() override { m_root = qmgl::CParticleWorkPool::Create(&m_allocator, 1 << 14); }
    void TearDown() override
    {
        qmgl::CParticleWorkPool::DestroyPool(m_root);
        EXPECT_EQ(m_allocator.LiveCount(), 0);
    }
    void* NewParticle(UpdateRig& rig)
    {
        rig.record.workPool = m_root;
        return qmgl::AllocateParticle(&rig.record);
    }

    testsupport::RecordingAllocator m_allocator;
    qmgl::S_PARTICLE_POOL_BLOCK* m_root = nullptr;
};

TEST_F(UpdateTest, LifeAlphaAndVisibilityCases)
{
    struct Case {
        const char* name;
        int32_t type;
        uint32_t dataFlags;
        uint32_t pre, post;  // module counts
        float life;
        float age;           // before the updates
        float dt;
        int32_t updates;
        int32_t alpha;       // byte alpha, or -1 to leave it
        bool dies;           // in the last update
        uint16_t flagsAfter; // when alive
    };
    const Case cases[] = {
        {"life 1 with dt 0.25 lives three updates", 0, 1, 0, 0, 1.0f, 0.0f, 0.25f, 3, -1, false, 7},
        {"and dies in the fourth", 0, 1, 0, 0, 1.0f, 0.0f, 0.25f, 4, -1, true, 0},
        {"0.99999 of its life dies", 0, 1, 0, 0, 1.0f, 0.0f, 0.99999f, 1, -1, true, 0},
        {"0.9998 of its life lives", 0, 1, 0, 0, 1.0f, 0.0f, 0.9998f, 1, -1, false, 7},
        {"without bit 0 age never kills", 0, 0, 0, 0, 1.0f, 5.0f, 1.0f, 1, -1, false, 7},
        {"alpha 1 is transparent", 0, 2, 1, 0, 9.0f, 0.0f, 0.1f, 1, 1, true, 0},
        {"alpha 2 is not", 0, 2, 1, 0, 9.0f, 0.0f, 0.1f, 1, 2, false, 7},
        {"no test with an empty pre list", 2, 2, 0, 1, 9.0f, 0.0f, 0.1f, 1, 0, false, 7},
        {"visibility follows the alpha", 1, 0x10000, 0, 1, 9.0f, 0.0f, 0.1f, 1, 1, false, 5},
        {"visible again at alpha 2", 1, 0x10000, 1, 0, 9.0f, 0.0f, 0.1f, 1, 2, false, 7},
        {"empty lists leave the visible flag", 0, 0x10000, 0, 0, 9.0f, 0.0f, 0.1f, 1, 0, false, 7},
    };
    for (const Case& c : cases) {
        UpdateRig rig(c.type, 192);
        rig.SetLists(c.pre, c.post);
        rig.SetDataFlags(c.dataFlags);
        void* particle = NewParticle(rig);
        ASSERT_NE(particle, nullptr) << c.name;
        const qmgl::S_PARTICLE_LAYOUT& layout = qmgl::ParticleLayoutOf(c.type);
        ParticleUpdatePut(particle, layout.life, c.life);
        ParticleUpdatePut(particle, layout.age, c.age);
        if (c.alpha >= 0)
            ParticleUpdatePut(particle, layout.alphaByte, static_cast<uint8_t>(c.alpha));
        for (int32_t i = 0; i < c.updates; ++i)
            qmgl::UpdateParticle(&rig.record, particle, c.dt);
        EXPECT_EQ(qmgl::CountParticles(&rig.record), c.dies ? 0u : 1u) << c.name;
        EXPECT_EQ(ParticleUpdateFlags(particle), c.dies ? 0 : c.flagsAfter) << c.name;
        if (!c.dies) {
            EXPECT_FLOAT_EQ(ParticleUpdateGet<float>(particle, layout.age), c.age + c.dt * static_cast<float>(c.updates)) << c.name;
        }
        qmgl::ReleaseParticleBlocks(&rig.record);
    }
}

// Types 10 and 11 keep one module list at 516/520 and none of the other
// fields: their 512 links the main emitter and 536-551 hold floats, which
// must not be taken for lists, flags or blocks.
TEST_F(UpdateTest, SubParticleTypesHaveOnlyTheirOneModuleList)
{
    for (int32_t type : {10, 11}) {
        SCOPED_TRACE(type);
        UpdateRig rig(type, 192);
        rig.preModule[1] = 34;  // a kind that fades with the emitter object
        for (uint32_t at = 512; at < 552; at += 4)
            rig.record.SetTypeField<float>(at, 0.5f);
        rig.record.SetTypeField<int32_t>(516, 1);
        rig.record.SetTypeField<int32_t>(520, UpdateRig::Relative(rig.Field(520), rig.preTable));
        const qmgl::S_PARTICLE_UPDATE_FIELDS fields = qmgl::GetParticleUpdateFields(&rig.record);
        EXPECT_EQ(fields.preCount, 1u);
        EXPECT_EQ(fields.preTable, rig.preTable);
        EXPECT_EQ(fields.postCount, 0u);
        EXPECT_EQ(fields.postTable, nullptr);
        EXPECT_EQ(fields.motion, nullptr);
        EXPECT_EQ(fields.uvAnimation, nullptr);
        EXPECT_EQ(fields.spawnBlock, nullptr);
        EXPECT_EQ(fields.dataFlags, 0u);
        // The type's columns walk that list.
        const auto fades = reinterpret_cast<qmgl::ParticleTypeQuery>(qmgl::FindParticleTypeOperation(&rig.record, 37));
        ASSERT_NE(fades, nullptr);
        EXPECT_TRUE(fades(&rig.record));
        rig.record.SetTypeField<int32_t>(516, 0);
        EXPECT_FALSE(fades(&rig.record));
    }
}

TEST_F(UpdateTest, EmitterParticlesAgeOnlyWhileRunning)
{
    for (const bool running : {true, false}) {
        UpdateRig rig(3, 512);
        rig.SetDataFlags(1);
        void* particle = NewParticle(rig);
        ASSERT_NE(particle, nullptr);
        if (!running)
            ParticleUpdateFlags(particle) &= static_cast<uint16_t>(~qmgl::kParticleRunning);
        ParticleUpdatePut(particle, 320, 0.5f);  // age first in type 3
        ParticleUpdatePut(particle, 324, 1.0f);
        // The world matrix at 32 moves by 2 along x: the rate over dt 0.5 is 4.
        ParticleUpdatePut(particle, 32 + 12 * 4, 2.0f);
        qmgl::UpdateParticle(&rig.record, particle, 0.5f);
        if (running) {
            EXPECT_EQ(qmgl::CountParticles(&rig.record), 0u) << "(0.5 + 0.5) reaches the life before aging";
        } else {
            EXPECT_EQ(qmgl::CountParticles(&rig.record), 1u);
            EXPECT_EQ(ParticleUpdateGet<float>(particle, 320), 0.5f) << "not aged";
            EXPECT_EQ(ParticleUpdateGet<float>(particle, 96 + 16 + 12 * 4), 2.0f) << "the transform state keeps the matrix";
            EXPECT_EQ(ParticleUpdateGet<float>(particle, 96 + 144 + 12 * 4), 0.0f) << "and no rate for dt 0";
        }
        qmgl::ReleaseParticleBlocks(&rig.record);
    }
}

using ModelRecorder = testsupport::RecordingParticleModels;

TEST_F(UpdateTest, KillDropsTheResourceUseAndTheModel)
{
    UpdateRig rig(0, 192);
    ModelRecorder models;
    qmgl::ParticleModelService::SetBackend(&models);
    rig.record.modelOwner = static_cast<qmgl::IParticleModelOwner*>(&models);
    rig.record.attributeOffsets[qmgl::kAttributeResource] = 112;
    rig.record.attributeOffsets[qmgl::kAttributeModelHandle] = 120;
    rig.record.attributeOffsets[qmgl::kAttributePosition] = 128;
    uint8_t resource[16] = {};
    ParticleUpdatePut<int32_t>(resource, 8, 3);
    int handle = 0;
    void* particle = NewParticle(rig);
    ParticleUpdatePut<void*>(particle, 112, resource);
    ParticleUpdatePut<void*>(particle, 120, &handle);
    ParticleUpdatePut(particle, 128, 5.0f);

    qmgl::SyncParticleModel(&rig.record, particle);
    EXPECT_EQ(models.calls, (std::vector<std::string>{"place"}));
    EXPECT_EQ(models.position[0], 5.0f);
    qmgl::KillParticle(&rig.record, particle, rig.record.currentBlock);
    EXPECT_EQ(ParticleUpdateGet<int32_t>(resource, 8), 2);
    EXPECT_EQ(models.calls, (std::vector<std::string>{"place", "detach", "release"}));
    EXPECT_EQ(ParticleUpdateGet<void*>(particle, 120), nullptr);
    EXPECT_EQ(ParticleUpdateFlags(particle), 0);
    EXPECT_FALSE(qmgl::IsRecordLive(rig.record.currentBlock, static_cast<qmgl::S_PARTICLE_RECORD_LINKS*>(particle)));

    // A null handle never reaches the service; flag bit 5 releases the model.
    models.calls.clear();
    particle = NewParticle(rig);
    ParticleUpdatePut<void*>(particle, 112, nullptr);
    ParticleUpdatePut<void*>(particle, 120, nullptr);
    qmgl::SyncParticleModel(&rig.record, particle);
    EXPECT_TRUE(models.calls.empty());
    ParticleUpdatePut<void*>(particle, 120, &handle);
    ParticleUpdateFlags(particle) |= qmgl::kParticleReleaseModel;
    qmgl::SyncParticleModel(&rig.record, particle);
    EXPECT_EQ(models.calls, (std::vector<std::string>{"detach", "release"}));
    EXPECT_EQ(ParticleUpdateGet<void*>(particle, 120), nullptr);
    qmgl::ParticleModelService::SetBackend(nullptr);
    qmgl::ReleaseParticleBlocks(&rig.record);
}

// Releasing an emitter's particle models: only a registered emitter with an
// owner releases them; dropping the registration frees only the emitter's
// own registry slot; a new owner (column 22) releases the old models and
// registers an emitter that has a GPU block; a reset keeps the registration.
TEST_F(UpdateTest, ParticleModelsGoBackWithTheRegistration)
{
    testsupport::EngineContextScope engine;
    ASSERT_NE(qmgl::ParticleModelService::Acquire(&m_allocator), nullptr);
    UpdateRig rig(0, 192);
    ModelRecorder models;
    qmgl::ParticleModelService::SetBackend(&models);
    rig.record.attributeOffsets[qmgl::kAttributeModelHandle] = 120;
    int handle = 0;
    void* withModel = NewParticle(rig);
    void* without = NewParticle(rig);
    ParticleUpdatePut<void*>(without, 120, nullptr);
    auto give = [&] { ParticleUpdatePut<void*>(withModel, 120, &handle); };
    int32_t& registration = rig.record.attributeOffsets[qmgl::kEmitterGpuRegistrationSlot];

    give();
    rig.record.modelOwner = static_cast<qmgl::IParticleModelOwner*>(&models);
    qmgl::ReleaseParticleModels(&rig.record, true);
    EXPECT_TRUE(models.calls.empty()) << "registration -1 keeps the models";
    EXPECT_EQ(ParticleUpdateGet<void*>(withModel, 120), &handle);

    registration = qmgl::CGpuEmitterRegistry::RegisterEmitter(&rig.record);
    ASSERT_GE(registration, 0);
    qmgl::ReleaseParticleModels(&rig.record, false);
    EXPECT_EQ(models.calls, (std::vector<std::string>{"detach", "release"})) << "one particle had a model";
    EXPECT_EQ(ParticleUpdateGet<void*>(withModel, 120), nullptr);
    EXPECT_GE(registration, 0) << "kept without the drop";

    models.calls.clear();
    qmgl::ReleaseParticleModels(&rig.record, true);
    EXPECT_TRUE(models.calls.empty());
    EXPECT_EQ(registration, -1) << "dropped although no particle had a model";
    EXPECT_EQ(qmgl::CGpuEmitterRegistry::GetRegisteredEmitter(0), nullptr);

    // An id that names another emitter's slot frees nothing of it.
    static const int kOther = 0;
    const int32_t other = qmgl::CGpuEmitterRegistry::RegisterEmitter(&kOther);
    registration = other;
    qmgl::ReleaseParticleModels(&rig.record, true);
    EXPECT_EQ(qmgl::CGpuEmitterRegistry::GetRegisteredEmitter(other), &kOther);
    EXPECT_EQ(registration, -1);

    // Column 22 with a GPU block registers; a new owner takes the models back.
    alignas(8) uint8_t gpuBlock[64] = {};
    rig.record.SetTypeField<int32_t>(544, UpdateRig::Relative(reinterpret_cast<uint8_t*>(&rig.record) + 544, gpuBlock));
    rig.record.modelOwner = nullptr;
    auto setOwner = reinterpret_cast<void (*)(qmgl::ParticleEmitter*, void*)>(
        qmgl::FindParticleTypeOperation(&rig.record, 22));
    setOwner(&rig.record, static_cast<qmgl::IParticleModelOwner*>(&models));
    EXPECT_EQ(models.references, 1);
    ASSERT_GE(registration, 0);
    EXPECT_EQ(qmgl::CGpuEmitterRegistry::GetRegisteredEmitter(registration), &rig.record);
    give();
    models.calls.clear();
    qmgl::ResetParticleEmitter(&rig.record);
    EXPECT_EQ(models.calls, (std::vector<std::string>{"detach", "release"})) << "a reset gives the models back";
    EXPECT_GE(registration, 0) << "and keeps the registration";
    const int32_t id = registration;
    setOwner(&rig.record, nullptr);
    EXPECT_EQ(models.references, 0);
    EXPECT_EQ(registration, -1);
    EXPECT_EQ(qmgl::CGpuEmitterRegistry::GetRegisteredEmitter(id), nullptr);

    qmgl::CGpuEmitterRegistry::UnregisterEmitter(other, &kOther);
    qmgl::ParticleModelService::SetBackend(nullptr);
    qmgl::ReleaseParticleBlocks(&rig.record);
    qmgl::CSafeResource::Release(qmgl::CGpuEmitterRegistry::Get());
    qmgl::ParticleModelService* service = qmgl::ParticleModelService::Get();
    qmgl::ParticleModelService::ClearGlobal();
    qmgl::CSafeResource::Release(service);
}

int g_motionMoves = 0;
void CountMove(void*, qmgl::ParticleEmitter*, void*, float)
{
    ++g_motionMoves;
}

// A motion block's row word comes with the effect data: only a row that
// code registered is ever called.
TEST_F(UpdateTest, OnlyRegisteredMotionRowsRun)
{
    UpdateRig rig(0, 192);
    static const qmgl::S_PARTICLE_MOTION_OPERATIONS kRow = {nullptr, CountMove, nullptr, nullptr};
    alignas(8) uint8_t motion[16] = {};
    const qmgl::S_PARTICLE_MOTION_OPERATIONS* row = &kRow;
    std::memcpy(motion + qmgl::kParticleMotionRowAt, &row, sizeof(row));
    rig.record.SetTypeField<int32_t>(516, UpdateRig::Relative(reinterpret_cast<uint8_t*>(&rig.record) + 516, motion));
    void* particle = NewParticle(rig);
    ASSERT_NE(particle, nullptr);
    g_motionMoves = 0;
    qmgl::UpdateParticle(&rig.record, particle, 0.1f);
    EXPECT_EQ(g_motionMoves, 0) << "a row named by data alone";
    ASSERT_TRUE(qmgl::RegisterParticleMotionRow(&kRow));
    qmgl::UpdateParticle(&rig.record, particle, 0.1f);
    EXPECT_EQ(g_motionMoves, 1);
    qmgl::UnregisterParticleMotionRow(&kRow);
    EXPECT_FALSE(qmgl::IsParticleMotionRow(&kRow));
    qmgl::ReleaseParticleBlocks(&rig.record);
}

// A record handed out again keeps none of the references its earlier
// particle held: a kill would follow them.
TEST_F(UpdateTest, NewRecordsStartWithoutResourceOrModelReferences)
{
    UpdateRig rig(0, 192);
    rig.record.attributeOffsets[qmgl::kAttributeResource] = 112;
    rig.record.attributeOffsets[qmgl::kAttributeModelHandle] = 120;
    void* first = NewParticle(rig);
    ASSERT_NE(first, nullptr);
    ParticleUpdatePut<uint64_t>(first, 112, 0x1234u);
    ParticleUpdatePut<uint64_t>(first, 120, 0x5678u);
    qmgl::ReleaseRecord(rig.record.currentBlock, static_cast<qmgl::S_PARTICLE_RECORD_LINKS*>(first));
    void* again = NewParticle(rig);
    ASSERT_EQ(again, first) << "the freed record is handed out again";
    EXPECT_EQ(ParticleUpdateGet<uint64_t>(again, 112), 0u);
    EXPECT_EQ(ParticleUpdateGet<uint64_t>(again, 120), 0u);
    qmgl::KillParticle(&rig.record, again, rig.record.currentBlock);
    qmgl::ReleaseParticleBlocks(&rig.record);
}

TEST(ParticleQuaternionTest, OrientationQuaternions)
{
    struct Case {
        const char* name;
        float m[16];
        float q[4];
    };
    const float h = 0.70710678f;
    const Case cases[] = {
        {"identity", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, {0, 0, 0, 1}},
        {"180 about y takes the second branch", {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1}, {0, 1, 0, 0}},
        {"180 about x", {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1}, {1, 0, 0, 0}},
        {"180 about z", {-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, {0, 0, 1, 0}},
        // Row vectors: x maps to y, a turn of 90 degrees about z.
        {"90 about z", {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, {0, 0, h, h}},
    };
    for (const Case& c : cases) {
        float q[4];
        qmgl::ParticleOrientationQuaternion(c.m, q);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(q[i], c.q[i], 1e-6f) << c.name << " [" << i << "]";
    }
}

// The GPU block's transform object, reached through column 13 of the type.
struct OwnerTransform final : qmgl::IParticleTransformSource {
    void WriteWorldMatrix(float out[16]) override
    {
        // 90 degrees about z, then a move by (10, 0, 0).
        const float m[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 10, 0, 0, 1};
        std::memcpy(out, m, sizeof(m));
    }
    void* ModelSource() override { return &source; }
    int source = 0;
};
uint8_t g_gpuBlock[32];
void* GpuBlockOf(ParticleEmitter*)
{
    return g_gpuBlock;
}

TEST_F(UpdateTest, AnOrientedModelGetsItsOwnRotationAndTheOwnersPlacement)
{
    UpdateRig rig(0, 256);
    ModelRecorder models;
    qmgl::ParticleModelService::SetBackend(&models);
    rig.record.modelOwner = static_cast<qmgl::IParticleModelOwner*>(&models);
    rig.record.attributeOffsets[qmgl::kAttributeModelHandle] = 120;
    rig.record.attributeOffsets[qmgl::kAttributeOrientation] = 128;
    testsupport::ParticleTypeTableScope table;
    OwnerTransform transform;
    qmgl::IParticleTransformSource* source = &transform;
    std::memcpy(g_gpuBlock + 16, &source, sizeof(source));
    qmgl::ParticleTypeTable[0][qmgl::kParticleTypeGetGpuBlock] =
        reinterpret_cast<qmgl::ParticleTypeOperation>(&GpuBlockOf);
    int handle = 0;
    void* particle = NewParticle(rig);
    ParticleUpdatePut<void*>(particle, 120, &handle);
    // The particle's own orientation: identity, at (1, 2, 3).
    const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
    std::memcpy(static_cast<uint8_t*>(particle) + 128, m, sizeof(m));
    qmgl::SyncParticleModel(&rig.record, particle);
    EXPECT_EQ(models.calls, (std::vector<std::string>{"rotated"}));
    EXPECT_FLOAT_EQ(models.position[0], 10.0f - 2.0f);
    EXPECT_FLOAT_EQ(models.position[1], 1.0f);
    EXPECT_FLOAT_EQ(models.position[2], 3.0f);
    EXPECT_EQ(models.rotation[3], 1.0f) << "the owner's rotation is not applied";
    qmgl::ParticleModelService::SetBackend(nullptr);
    qmgl::ReleaseParticleBlocks(&rig.record);
}

// Counts module updates by kind.
int g_moduleRuns = 0;
void CountModule(qmgl::S_PARTICLE_MODIFIER*, void*, const void*, float)
{
    ++g_moduleRuns;
}

TEST_F(UpdateTest, ModuleKindsOutsideTheTableAreSkipped)
{
    UpdateRig rig(0, 192);
    rig.SetLists(1, 1);
    rig.preModule[1] = 5;
    rig.postModule[1] = 38;  // one past the table
    const auto saved = qmgl::ParticleModifierTable[5].Apply;
    qmgl::ParticleModifierTable[5].Apply = &CountModule;
    g_moduleRuns = 0;
    void* particle = NewParticle(rig);
    qmgl::UpdateParticle(&rig.record, particle, 0.1f);
    EXPECT_EQ(g_moduleRuns, 1);
    qmgl::ParticleModifierTable[5].Apply = saved;
    qmgl::ReleaseParticleBlocks(&rig.record);
}

}  // namespace
