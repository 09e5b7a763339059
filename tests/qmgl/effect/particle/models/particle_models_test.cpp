#include "qmgl/effect/particle/models/particle_models.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "qmgl/effect/module/particle_module_ops.h"
#include "qmgl/effect/module/particle_module_program.h"
#include "qmgl/effect/particle/models/gpu_particle_manager.h"
#include "qmgl/effect/particle/particle_chunk.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/effect/particle/models/particle_model_service.h"
#include "qmgl/effect/particle/particle_storage.h"
#include "qmgl/effect/particle/particle_type_table.h"
#include "qmgl/effect/particle/particle_update.h"
#include "qmgl/effect/particle/particle_work_pool.h"
#include "support/effect/fake_particle_types.h"
#include "support/recording_allocator.h"
#include "support/effect/recording_particle_models.h"

namespace {

using qmgl::ParticleEmitter;

constexpr int32_t kHandleAt = 120;
constexpr int32_t kWordAAt = 136;
constexpr int32_t kWordBAt = 140;

struct ModelTransform final : qmgl::IParticleTransformSource {
    void WriteWorldMatrix(float out[16]) override
    {
        const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        std::memcpy(out, m, sizeof(m));
    }
    void* ModelSource() override { return &source; }
    int source = 0;
};
alignas(8) uint8_t g_modelGpuBlock[32];
void* ModelGpuBlockOf(ParticleEmitter*)
{
    return g_modelGpuBlock;
}

class ParticleModelsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_root = qmgl::CParticleWorkPool::Create(&m_allocator, 1 << 14);
        m_record.recordSize = static_cast<int32_t>(sizeof(m_record));
        m_record.typeIndex = 0;
        m_record.capacity = 4;
        m_record.capacityFactor = 1;
        for (int32_t& offset : m_record.attributeOffsets)
            offset = -1;
        const uint32_t stride = 192;
        std::memcpy(m_params, &stride, sizeof(stride));
        m_record.paramsOffset = static_cast<int32_t>(m_params - reinterpret_cast<uint8_t*>(&m_record.paramsOffset));
        m_record.workPool = m_root;
        m_record.attributeOffsets[qmgl::kAttributeModelHandle] = kHandleAt;
        m_record.attributeOffsets[qmgl::kAttributeModelWordA] = kWordAAt;
        m_record.attributeOffsets[qmgl::kAttributeModelWordB] = kWordBAt;
        m_record.attributeOffsets[qmgl::kAttributePosition] = 128;
        m_record.attributeOffsets[qmgl::kEmitterGpuRegistrationSlot] = 0x1234;
        m_record.linkA = &m_linkA;
        m_record.linkB = &m_linkB;
        m_record.modelOwner = static_cast<qmgl::IParticleModelOwner*>(&m_models);
        qmgl::ParticleModelService::SetBackend(&m_models);
        qmgl::IParticleTransformSource* source = &m_transform;
        std::memcpy(g_modelGpuBlock + 16, &source, sizeof(source));
        const uint32_t a = 0xA0A0A0A0u, b = 0xB0B0B0B0u;
        std::memcpy(g_modelGpuBlock + 8, &a, 4);
        std::memcpy(g_modelGpuBlock + 12, &b, 4);
        qmgl::ParticleTypeTable[0][qmgl::kParticleTypeGetGpuBlock] =
            reinterpret_cast<qmgl::ParticleTypeOperation>(&ModelGpuBlockOf);
    }
    void TearDown() override
    {
        qmgl::ParticleModelService::SetBackend(nullptr);
        qmgl::ReleaseParticleBlocks(&m_record);
        qmgl::CParticleWorkPool::DestroyPool(m_root);
        EXPECT_EQ(m_allocator.LiveCount(), 0);
    }
    template <typename T>
    static T Get(const void* particle, int32_t at)
    {
        T value;
        std::memcpy(&value, static_cast<const uint8_t*>(particle) + at, sizeof(T));
        return value;
    }
    void* NewParticle()
    {
        void* particle = qmgl::AllocateParticle(&m_record);
        void* none = nullptr;
        std::memcpy(static_cast<uint8_t*>(particle) + kHandleAt, &none, sizeof(none));
        return particle;
    }

    testsupport::ParticleTypeTableScope m_table;
    testsupport::RecordingAllocator m_allocator;
    qmgl::S_PARTICLE_POOL_BLOCK* m_root = nullptr;
    ParticleEmitter m_record{};
    alignas(8) uint8_t m_params[64] = {};
    int m_linkA = 0, m_linkB = 0;
    ModelTransform m_transform;
    testsupport::RecordingParticleModels m_models;
};

// A new model: the source from the GPU block's transform object, the links
// and the particle passed on, the registration id's low byte in the flags
// word's high byte, attributes 59 and 60 from the block, one attach; a
// second ensure only places the model.
TEST_F(ParticleModelsTest, ANewModelIsMadeOnceAndThenOnlyFollowsItsParticle)
{
    void* particle = NewParticle();
    auto* links = static_cast<qmgl::S_PARTICLE_RECORD_LINKS*>(particle);
    links->flags = 0xFF07;
    qmgl::EnsureParticleModel(&m_record, particle);
    EXPECT_EQ(m_models.calls, (std::vector<std::string>{"create", "attach", "place"}));
    EXPECT_EQ(m_models.lastSource, &m_transform.source);
    EXPECT_EQ(m_models.lastLinkA, &m_linkA);
    EXPECT_EQ(m_models.lastLinkB, &m_linkB);
    EXPECT_EQ(m_models.lastParticle, particle);
    EXPECT_EQ(links->flags, 0x3407) << "the id's low 8 bits replace the high byte";
    EXPECT_EQ(Get<void*>(particle, kHandleAt), &m_models.handles[0]);
    EXPECT_EQ(Get<uint32_t>(particle, kWordAAt), 0xA0A0A0A0u);
    EXPECT_EQ(Get<uint32_t>(particle, kWordBAt), 0xB0B0B0B0u);
    ASSERT_EQ(m_models.attached.size(), 1u);
    EXPECT_EQ(m_models.attached[0], &m_models.handles[0]);

    m_models.calls.clear();
    qmgl::EnsureParticleModel(&m_record, particle);
    EXPECT_EQ(m_models.calls, (std::vector<std::string>{"place"})) << "an existing handle only syncs";
}

TEST_F(ParticleModelsTest, WithoutOwnerOrHandleAttributeNothingHappensAndANullHandleIsAskedAgain)
{
    void* particle = NewParticle();
    m_record.modelOwner = nullptr;
    qmgl::EnsureParticleModel(&m_record, particle);
    m_record.modelOwner = static_cast<qmgl::IParticleModelOwner*>(&m_models);
    m_record.attributeOffsets[qmgl::kAttributeModelHandle] = -1;
    qmgl::EnsureParticleModel(&m_record, particle);
    EXPECT_TRUE(m_models.calls.empty());

    m_record.attributeOffsets[qmgl::kAttributeModelHandle] = kHandleAt;
    m_models.createNull = true;
    qmgl::EnsureParticleModel(&m_record, particle);
    qmgl::EnsureParticleModel(&m_record, particle);
    EXPECT_EQ(m_models.calls, (std::vector<std::string>{"create", "attach", "create", "attach"}))
        << "a null handle is attached unchanged, not placed, and asked for again";
}

TEST_F(ParticleModelsTest, EnsureModelsCoversEveryLiveParticle)
{
    void* a = NewParticle();
    void* b = NewParticle();
    qmgl::EnsureParticleModels(&m_record);
    EXPECT_EQ(m_models.attached.size(), 2u);
    EXPECT_NE(Get<void*>(a, kHandleAt), nullptr);
    EXPECT_NE(Get<void*>(b, kHandleAt), nullptr);
    EXPECT_NE(Get<void*>(a, kHandleAt), Get<void*>(b, kHandleAt));
}

// Spawn op 17: a new particle whose record still holds the template's
// handle gets a model of its own at once; without a model owner the op
// leaves the particle alone.
TEST_F(ParticleModelsTest, SpawnOpSeventeenGivesTheNewParticleAModelOfItsOwn)
{
    auto* particle = static_cast<uint8_t*>(NewParticle());
    int templateModel = 0;
    void* stale = &templateModel;
    std::memcpy(particle + kHandleAt, &stale, sizeof(stale));
    const qmgl::ParticleOpContext context{};

    m_record.modelOwner = nullptr;
    qmgl::particle_ops::SpawnLinkedObject(&m_record, particle, context, 0);
    EXPECT_TRUE(m_models.calls.empty());
    EXPECT_EQ(Get<void*>(particle, kHandleAt), stale) << "no owner: nothing is touched";

    m_record.modelOwner = static_cast<qmgl::IParticleModelOwner*>(&m_models);
    qmgl::particle_ops::SpawnLinkedObject(&m_record, particle, context, 0);
    EXPECT_EQ(m_models.calls, (std::vector<std::string>{"create", "attach", "place"}));
    EXPECT_EQ(m_models.lastParticle, particle);
    EXPECT_EQ(Get<void*>(particle, kHandleAt), &m_models.handles[0]);
    EXPECT_EQ(Get<uint32_t>(particle, kWordAAt), 0xA0A0A0A0u);
    ASSERT_EQ(m_models.attached.size(), 1u);
    EXPECT_EQ(m_models.attached[0], &m_models.handles[0]);
}

}  // namespace
