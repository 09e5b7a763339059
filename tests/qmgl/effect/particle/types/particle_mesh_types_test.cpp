#include "qmgl/effect/particle/types/particle_mesh_types.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/effect/effect_model.h"
#include "qmgl/effect/particle/particle_draw.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/effect/particle/particle_storage.h"
#include "qmgl/effect/particle/particle_type_operations.h"
#include "qmgl/effect/particle/particle_update.h"
#include "qmgl/effect/particle/particle_work_pool.h"
#include "support/device/counting_model_device.h"
#include "support/effect/effect_data_writer.h"
#include "support/recording_allocator.h"

namespace {

using qmgl::ParticleEmitter;

struct ItemSink final : qmgl::ParticleDrawSink {
    std::vector<uint8_t*> particles;
    std::vector<float> keys;
    void Add(void* item, float key, uint32_t) override
    {
        particles.push_back(static_cast<uint8_t*>(item) - 32);
        keys.push_back(key);
    }
};

// A type-7 or type-14 emitter record with its parameter block and choice
// tables laid out behind it; stride 512.
struct ParticleMeshRig {
    ParticleEmitter record{};
    alignas(8) uint8_t params[512] = {};
    float thresholds[4] = {};
    uint32_t ids[4] = {};

    template <typename T>
    static int32_t Relative(const void* field, const T* target)
    {
        return static_cast<int32_t>(reinterpret_cast<const uint8_t*>(target) - static_cast<const uint8_t*>(field));
    }
    ParticleMeshRig(int32_t type, qmgl::S_PARTICLE_POOL_BLOCK* pool)
    {
        record.recordSize = static_cast<int32_t>(sizeof(record));
        record.typeIndex = type;
        record.capacity = 8;
        record.capacityFactor = 1;
        record.workPool = pool;
        for (int32_t& offset : record.attributeOffsets)
            offset = -1;
        const uint32_t stride = 512;
        std::memcpy(params, &stride, sizeof(stride));
        record.paramsOffset = Relative(&record.paramsOffset, params);
        auto* bytes = reinterpret_cast<uint8_t*>(&record);
        record.SetTypeField<int32_t>(qmgl::kMeshThresholdsAt, Relative(bytes + qmgl::kMeshThresholdsAt, thresholds));
        record.SetTypeField<int32_t>(qmgl::kMeshPartIdsAt, Relative(bytes + qmgl::kMeshPartIdsAt, ids));
    }
    void SetChoice(uint16_t mode, std::vector<float> t, std::vector<uint32_t> id)
    {
        record.SetTypeField<uint16_t>(qmgl::kMeshChoiceModeAt, mode);
        record.SetTypeField<uint16_t>(qmgl::kMeshChoiceCountAt, static_cast<uint16_t>(id.size()));
        std::copy(t.begin(), t.end(), thresholds);
        std::copy(id.begin(), id.end(), ids);
    }
    void SetModel(qmgl::CEffectModel* model) { record.SetTypeField(qmgl::kMeshEmitterModelAt, model); }
    // A visible particle whose transformed origin has w = `depth` (identity view).
    uint8_t* Spawn(float depth)
    {
        auto* particle = static_cast<uint8_t*>(qmgl::AllocateParticle(&record));
        const float world[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, depth};
        std::memcpy(particle + qmgl::kMeshWorldAt, world, sizeof(world));
        *reinterpret_cast<uint16_t*>(particle + 6) |= qmgl::kParticleVisible | qmgl::kParticleActive;
        return particle;
    }
    void Submit(ItemSink* sink)
    {
        qmgl::EffectViewRecord view{};
        for (int i = 0; i < 4; ++i) {
            view.projection[i * 5] = 1.0f;
            view.viewProjection[i * 5] = 1.0f;
        }
        view.farDistance = 1.0f;  // distances are the origin's w
        auto submit = reinterpret_cast<qmgl::particle_columns::SubmitParticles>(
            qmgl::FindParticleTypeOperation(&record, 4));
        submit(&record, sink, &view);
    }
    uintptr_t Message(uint32_t code, uint32_t* words)
    {
        qmgl::S_PARTICLE_MESSAGE_PAYLOAD payload{0, words};
        void* pointer = &payload;
        auto handle = reinterpret_cast<qmgl::particle_columns::HandleMessage>(
            qmgl::FindParticleTypeOperation(&record, 1));
        return handle(&record, code, &pointer);
    }
};

class MeshTypesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pool = qmgl::CParticleWorkPool::Create(&m_allocator, 1 << 15);
        m_model = LoadModel();
        ASSERT_NE(m_model, nullptr);
    }
    void TearDown() override
    {
        qmgl::CSafeResource::Release(m_model);
        qmgl::CParticleWorkPool::DestroyPool(m_pool);
        EXPECT_EQ(m_allocator.LiveCount(), 0);
    }
    // An effect model of one mesh and 8 parts.
    qmgl::CEffectModel* LoadModel()
    {
        testsupport::EffectModelSpec spec;
        spec.meshes.push_back(testsupport::EffectModelMeshSpec{});
        for (uint32_t i = 0; i < 8; ++i)
            spec.parts.push_back(testsupport::EffectModelPartSpec{0, 3, i, 0, 0, 3});
        m_modelBytes = testsupport::BuildEffectModel(spec);
        qmgl::CByteArrayInputStream stream;
        stream.Open(m_modelBytes.data(), 0, m_modelBytes.size());
        return qmgl::LoadEffectModel(m_device.device, &stream, &m_modelAllocator, &m_device);
    }
    const void* Part(uint32_t id) const { return m_model->GetPart(id); }
    static const void* Chosen(const uint8_t* particle)
    {
        const void* part = nullptr;
        std::memcpy(&part, particle + qmgl::kMeshChosenPartAt, sizeof(part));
        return part;
    }

    testsupport::RecordingAllocator m_allocator;
    testsupport::RecordingAllocator m_modelAllocator;
    testsupport::CountingModelDevice m_device;
    std::vector<uint8_t> m_modelBytes;
    qmgl::S_PARTICLE_POOL_BLOCK* m_pool = nullptr;
    qmgl::CEffectModel* m_model = nullptr;
};

TEST_F(MeshTypesTest, PartChoiceCases)
{
    struct Case {
        const char* name;
        uint16_t mode;
        std::vector<float> thresholds;
        std::vector<uint32_t> ids;
        float depth;
        float time;
        int32_t expected;  // part id, -1: no part
    };
    const Case cases[] = {
        {"distance 5", 0, {10, 20, 30}, {5, 6, 7}, 5.0f, 0.0f, 5},
        {"distance 15", 0, {10, 20, 30}, {5, 6, 7}, 15.0f, 0.0f, 6},
        {"distance 25", 0, {10, 20, 30}, {5, 6, 7}, 25.0f, 0.0f, 7},
        {"distance 40", 0, {10, 20, 30}, {5, 6, 7}, 40.0f, 0.0f, 7},
        {"one level", 0, {10}, {3}, 40.0f, 0.0f, 3},
        {"time 4.5 wraps to 1.5", 2, {1, 2, 3}, {1, 2, 3}, 1.0f, 4.5f, 2},
        {"id past the model's parts", 0, {10}, {8}, 1.0f, 0.0f, -1},
    };
    for (const Case& c : cases) {
        ParticleMeshRig rig(7, m_pool);
        rig.SetChoice(c.mode, c.thresholds, c.ids);
        rig.SetModel(m_model);
        rig.record.attributeOffsets[3] = 160;  // the time attribute
        uint8_t* particle = rig.Spawn(c.depth);
        std::memcpy(particle + 160, &c.time, sizeof(c.time));
        ItemSink sink;
        rig.Submit(&sink);
        ASSERT_EQ(sink.particles.size(), 1u) << c.name << ": submitted even without a part";
        EXPECT_EQ(Chosen(particle), c.expected < 0 ? nullptr : Part(static_cast<uint32_t>(c.expected))) << c.name;
        qmgl::ReleaseParticleBlocks(&rig.record);
    }
    // Without a model nothing is submitted and nothing dies.
    ParticleMeshRig rig(7, m_pool);
    rig.SetChoice(0, {10}, {1});
    rig.record.SetTypeField<uint32_t>(528, qmgl::kParticleDataDieCulled);
    rig.Spawn(1.0f);
    ItemSink sink;
    rig.Submit(&sink);
    EXPECT_TRUE(sink.particles.empty());
    EXPECT_TRUE(qmgl::DefaultHasLiveParticles(&rig.record));
    qmgl::ReleaseParticleBlocks(&rig.record);
}

TEST_F(MeshTypesTest, DistanceLevelCarriesFromParticleToParticle)
{
    ParticleMeshRig rig(7, m_pool);
    rig.SetChoice(0, {10, 20, 30}, {5, 6, 7});
    rig.SetModel(m_model);
    uint8_t* far = rig.Spawn(25.0f);
    uint8_t* near = rig.Spawn(5.0f);
    ItemSink sink;
    rig.Submit(&sink);
    ASSERT_EQ(sink.particles.size(), 2u);
    EXPECT_EQ(Chosen(far), Part(7));
    EXPECT_EQ(Chosen(near), Part(5));
    // W = 2 (identity view): the key stops at the limit, plus the bias.
    ParticleMeshRig keyed(7, m_pool);
    keyed.SetChoice(0, {10}, {1});
    keyed.SetModel(m_model);
    keyed.record.SetTypeField<float>(552, 0.5f);  // bias -0.25
    keyed.Spawn(2.0f);
    ItemSink keys;
    keyed.Submit(&keys);
    ASSERT_EQ(keys.keys.size(), 1u);
    EXPECT_FLOAT_EQ(keys.keys[0], 0.99998808f - 0.25f);
    qmgl::ReleaseParticleBlocks(&rig.record);
    qmgl::ReleaseParticleBlocks(&keyed.record);
}

// An index past the table, or a time mode without its attribute, keeps the
// previous part instead of reading past the tables.
TEST_F(MeshTypesTest, ChoicesFromTheParticleOutsideTheTablesKeepThePart)
{
    for (uint16_t mode : {1, 2, 4}) {
        ParticleMeshRig rig(7, m_pool);
        rig.SetChoice(mode, {1, 2}, {4, 6});
        rig.SetModel(m_model);
        uint8_t* particle = rig.Spawn(1.0f);
        const uint32_t index = 5;
        std::memcpy(particle + qmgl::kMeshChoiceWordAt, &index, sizeof(index));
        ItemSink sink;
        rig.Submit(&sink);
        ASSERT_EQ(sink.particles.size(), 1u) << mode;
        EXPECT_EQ(Chosen(particle), Part(4)) << "mode " << mode << " keeps the first id";
        qmgl::ReleaseParticleBlocks(&rig.record);
    }
}

TEST_F(MeshTypesTest, ModelsAreCountedBySetModelAndTheCopyReset)
{
    qmgl::CEffectModel* other = LoadModel();
    ASSERT_NE(other, nullptr);
    ParticleMeshRig rig(7, m_pool);
    auto setModel = reinterpret_cast<qmgl::particle_columns::PointerSetter>(
        qmgl::FindParticleTypeOperation(&rig.record, 20));
    const int32_t a = m_model->GetReferenceCount();
    const int32_t b = other->GetReferenceCount();
    setModel(&rig.record, m_model);
    EXPECT_EQ(m_model->GetReferenceCount(), a + 1);
    setModel(&rig.record, other);
    EXPECT_EQ(m_model->GetReferenceCount(), a);
    EXPECT_EQ(other->GetReferenceCount(), b + 1);
    // A copy of the record shares the model: its reset takes a reference.
    ParticleMeshRig copy(14, m_pool);
    copy.SetModel(other);
    auto reset = reinterpret_cast<qmgl::particle_columns::EmitterOnly>(
        qmgl::FindParticleTypeOperation(&copy.record, 21));
    reset(&copy.record);
    EXPECT_EQ(other->GetReferenceCount(), b + 2);
    setModel(&copy.record, nullptr);
    setModel(&rig.record, nullptr);
    EXPECT_EQ(other->GetReferenceCount(), b);
    qmgl::CSafeResource::Release(other);
}

TEST_F(MeshTypesTest, TextureWordFollowsTheDrawKind)
{
    for (uint16_t kind : {5, 150}) {
        ParticleMeshRig rig(7, m_pool);
        std::memcpy(rig.params + 42, &kind, sizeof(kind));
        const uint32_t texture = 0x1234;
        std::memcpy(rig.params + qmgl::kMeshTextureWordAt, &texture, sizeof(texture));
        uint32_t words[16];
        std::fill(std::begin(words), std::end(words), 0xFFFFFFFFu);
        EXPECT_EQ(rig.Message(17, words), 1u);
        EXPECT_EQ(words[3], kind);
        EXPECT_EQ(words[10], kind == 150 ? 64u : texture) << kind;
        EXPECT_EQ(words[11], kind == 150 ? texture : 0u) << kind;
        EXPECT_EQ(words[13], 0xFFFFFFFFu) << "type 7's record is thirteen words";
    }
}

TEST_F(MeshTypesTest, ElementValuesOfTypeFourteen)
{
    ParticleMeshRig rig(14, m_pool);
    // Elements from parameter byte 32 + 144 (past the list's own words):
    // kind 1 (5 units), kind 3 (4), kind 9 (5): 14 units.
    const uint32_t units = 14, offset = 144;
    std::memcpy(rig.params + qmgl::kMeshElementCountAt, &units, 4);
    std::memcpy(rig.params + qmgl::kMeshElementOffsetAt, &offset, 4);
    uint8_t* list = rig.params + 32 + offset;
    const uint32_t kinds[3] = {1, 3, 9};
    const uint32_t at[3] = {0, 80, 144};
    for (uint32_t i = 0; i < 3; ++i)
        std::memcpy(list + at[i] + 4, &kinds[i], 4);
    const uint32_t first[2] = {11, 12}, last[2] = {21, 22};
    std::memcpy(list + 16, first, 8);
    std::memcpy(list + 144 + 16, last, 8);
    uint32_t words[16] = {};
    EXPECT_EQ(rig.Message(17, words), 1u);
    EXPECT_EQ(words[13], 1u);
    EXPECT_EQ(words[14], 21u) << "the last kind-1 or kind-9 element wins";
    EXPECT_EQ(words[15], 22u);
    words[14] = 31;
    words[15] = 32;
    EXPECT_EQ(rig.Message(16, words), 1u);
    uint32_t got[2];
    std::memcpy(got, list + 16, 8);
    EXPECT_EQ(got[0], 31u);
    std::memcpy(got, list + 144 + 16, 8);
    EXPECT_EQ(got[1], 32u);

    // The update writes the age into kind-3 elements of the particle's list.
    rig.SetModel(m_model);
    uint8_t* particle = rig.Spawn(1.0f);
    std::memcpy(particle + 164, rig.params + 164, 512 - 164);
    const float age = 0.5f;
    std::memcpy(particle + 188, &age, sizeof(age));
    auto update = reinterpret_cast<qmgl::particle_columns::UpdateParticles>(
        qmgl::FindParticleTypeOperation(&rig.record, 3));
    update(&rig.record, 0.25f, false);
    float written = 0.0f;
    std::memcpy(&written, particle + 32 + offset + 80 + 16, sizeof(written));
    EXPECT_FLOAT_EQ(written, 0.75f);
    qmgl::ReleaseParticleBlocks(&rig.record);
    rig.SetModel(nullptr);
}

}  // namespace
