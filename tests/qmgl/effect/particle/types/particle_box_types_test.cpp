#include "qmgl/effect/particle/types/particle_box_types.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "qmgl/device/device_test_rig.h"
#include "qmgl/effect/draw/effect_render_queue.h"
#include "qmgl/effect/particle/particle_chunk.h"
#include "qmgl/effect/particle/particle_draw.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/effect/particle/particle_storage.h"
#include "qmgl/effect/particle/particle_type_operations.h"
#include "qmgl/effect/particle/particle_update.h"
#include "qmgl/effect/particle/particle_work_pool.h"
#include "qmgl/model/camera.h"
#include "support/effect/fake_effect_object.h"
#include "support/recording_allocator.h"

namespace {

using qmgl::ParticleEmitter;

// The sink's operation 2, recorded.
struct BoxRecordSink final : qmgl::ParticleDrawSink {
    std::vector<const void*> records;
    void Add(void*, float, uint32_t) override { ADD_FAILURE() << "box particles hand over records"; }
    void AddEffectRecord(const void* record) override { records.push_back(record); }
};

// clip = (x, y, z - 1, z): the camera looks along +z, near at z 0.5.
qmgl::EffectViewRecord BoxView()
{
    qmgl::EffectViewRecord view{};
    const float vp[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, -1, 0};
    std::memcpy(view.viewProjection, vp, sizeof(vp));
    return view;
}

// A type-12 or type-13 emitter with its parameter block, one post module
// and an effect header naming `object`.
struct BoxRig {
    ParticleEmitter record{};
    alignas(16) uint8_t params[256] = {};
    int32_t postTable[1] = {};
    int32_t module[20] = {};
    alignas(8) uint8_t header[64] = {};

    template <typename T>
    static int32_t Relative(const void* field, const T* target)
    {
        return static_cast<int32_t>(reinterpret_cast<const uint8_t*>(target) - static_cast<const uint8_t*>(field));
    }
    BoxRig(int32_t type, qmgl::S_PARTICLE_POOL_BLOCK* pool)
    {
        record.recordSize = static_cast<int32_t>(sizeof(record));
        record.typeIndex = type;
        record.capacity = 8;
        record.capacityFactor = 1;
        record.workPool = pool;
        for (int32_t& offset : record.attributeOffsets)
            offset = -1;
        const uint32_t stride = 256;
        std::memcpy(params, &stride, sizeof(stride));
        record.paramsOffset = Relative(&record.paramsOffset, params);
        record.effectHeaderOffset = Relative(&record.effectHeaderOffset, header);
        postTable[0] = Relative(&postTable[0], module);
    }
    bool Wide() const { return record.typeIndex == qmgl::kWideBoxEmitterType; }
    void SetObject(qmgl::CEffectObject* object) { std::memcpy(header + 56, &object, sizeof(object)); }
    void SetPostModule(int32_t kind)
    {
        module[1] = kind;
        record.SetTypeField<int32_t>(532, 1);
        record.SetTypeField<int32_t>(536, Relative(reinterpret_cast<uint8_t*>(&record) + 536, postTable));
    }
    void SetDataFlags(uint32_t flags) { record.SetTypeField<uint32_t>(528, flags); }
    uint8_t* NewBox(float x, float y, float z, float size)
    {
        auto* particle = static_cast<uint8_t*>(qmgl::AllocateParticle(&record));
        Place(particle, x, y, z, size);
        return particle;
    }
    void Place(uint8_t* particle, float x, float y, float z, float size)
    {
        const float extents[3] = {size, size, size};
        const float world[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
        std::memcpy(particle + (Wide() ? 80 : 64), extents, sizeof(extents));
        std::memcpy(particle + (Wide() ? 112 : 96), world, sizeof(world));
    }
    template <typename F>
    F Column(int32_t column)
    {
        return reinterpret_cast<F>(qmgl::FindParticleTypeOperation(&record, column));
    }
};

class BoxTypesTest : public ::testing::Test {
protected:
    void SetUp() override { m_root = qmgl::CParticleWorkPool::Create(&m_allocator, 1 << 14); }
    void TearDown() override
    {
        qmgl::CParticleWorkPool::DestroyPool(m_root);
        EXPECT_EQ(m_allocator.LiveCount(), 0);
    }
    testsupport::RecordingAllocator m_allocator;
    qmgl::S_PARTICLE_POOL_BLOCK* m_root = nullptr;
};

TEST_F(BoxTypesTest, CullAndSubmitCases)
{
    struct Case {
        const char* name;
        int32_t type;
        float x, z, size;
        uint32_t dataFlags;
        float intensity;
        int32_t moduleKind;  // post module (35 fades with the instance)
        uint32_t boxes;      // particles made, all alike
        uint32_t submitted;
        uint32_t left;       // particles alive afterwards
    };
    const Case cases[] = {
        {"size 0 at the view centre is submitted", 12, 0, 10, 0, 0, 1, 33, 1, 1, 1},
        {"behind the camera it is not", 12, 0, -10, 0, 0, 1, 33, 1, 0, 1},
        {"type 13 alike", 13, 0, 10, 0, 0, 1, 33, 1, 1, 1},
        {"far outside with bit 3 dies in the cull", 12, 1000, 10, 1, 8, 1, 33, 1, 0, 0},
        {"far outside without bit 3 stays", 13, 1000, 10, 1, 0, 1, 33, 1, 0, 1},
        {"a box reaching into the view is in", 12, 11, 10, 4, 0, 1, 33, 1, 1, 1},
        {"faded out with a fading module ends at the first", 12, 0, 10, 1, 0, 0, 35, 3, 0, 3},
        {"faded out without one submits all", 13, 0, 10, 1, 0, 0, 33, 3, 3, 3},
    };
    const qmgl::EffectViewRecord view = BoxView();
    testsupport::FakeEffectObject object(nullptr);
    for (const Case& c : cases) {
        BoxRig rig(c.type, m_root);
        object.SetIntensity(c.intensity);
        rig.SetObject(&object);
        rig.SetPostModule(c.moduleKind);
        rig.SetDataFlags(c.dataFlags);
        for (uint32_t i = 0; i < c.boxes; ++i)
            rig.NewBox(c.x, 0, c.z, c.size);
        BoxRecordSink sink;
        rig.Column<qmgl::particle_columns::SubmitParticles>(4)(&rig.record, &sink, &view);
        EXPECT_EQ(sink.records.size(), c.submitted) << c.name;
        EXPECT_EQ(qmgl::CountParticles(&rig.record), c.left) << c.name;
        qmgl::ReleaseParticleBlocks(&rig.record);
    }
}

// A render queue as the sink: the record in the open slot is the particle's
// draw-sort entry, byte for byte (144 bytes of kind 8, 160 of kind 9).
TEST_F(BoxTypesTest, ASubmittedBoxBecomesOneEffectRecordOfItsKind)
{
    devicetest::DeviceRig device;
    qmgl::S_EFFECT_RENDER_QUEUE_PARAMS queueParams;
    queueParams.recordCapacity = 4;
    qmgl::CEffectRenderQueue* queue =
        qmgl::CEffectRenderQueue::Create(device.device, 16, 16, 64, 2, &m_allocator, &queueParams);
    ASSERT_NE(queue, nullptr);
    qmgl::CCamera camera;
    camera.Setup(Math::Vector4{0, 0, 0, 1}, Math::Vector4{0, 0, 1, 1}, Math::Vector4{0, 1, 0, 0}, 0.0f, 0.8f, 1.0f,
                 1000.0f, 1.0f, 1.0f);
    const qmgl::EffectViewRecord view = BoxView();
    struct Kind {
        int32_t type;
        int16_t kind;
        uint32_t bytes;
    };
    for (const Kind& k : {Kind{12, 8, 144}, Kind{13, 9, 160}}) {
        ASSERT_TRUE(queue->BeginFrame(1, &camera.Parameters(), nullptr, nullptr));
        BoxRig rig(k.type, m_root);
        uint8_t* particle = rig.NewBox(0, 0, 10, 1);
        std::memcpy(particle + 32, &k.kind, sizeof(k.kind));
        for (uint32_t i = 34; i < 32 + k.bytes; ++i)
            particle[i] = static_cast<uint8_t>(i * 7);
        rig.Place(particle, 0, 0, 10, 1);
        rig.Column<qmgl::particle_columns::SubmitParticles>(4)(&rig.record, queue, &view);
        const uint32_t slot = queue->GetUpdateSlot();
        ASSERT_EQ(queue->GetRecordCount(slot), 1u) << k.type;
        const uint8_t* record = queue->GetRecord(slot, 0);
        EXPECT_EQ(std::memcmp(record, particle + 32, k.bytes), 0) << k.type;
        if (k.bytes < 160) {
            EXPECT_EQ(record[k.bytes], 0) << "no more than the kind's bytes";
        }
        queue->EndFrame(nullptr);
        qmgl::ReleaseParticleBlocks(&rig.record);
    }
    qmgl::CSafeResource::Release(queue);
}

// The colour step: alpha x the parameter block's colour, type 12 on its four
// floats, type 13 on the float at 52 only; only with an alpha attribute.
TEST_F(BoxTypesTest, TheColourStepScalesTheTypesOwnFloats)
{
    for (const int32_t type : {12, 13}) {
        BoxRig rig(type, m_root);
        const float colour[4] = {0.2f, 0.4f, 0.6f, 0.8f};
        std::memcpy(rig.params + 48, colour, sizeof(colour));
        rig.record.attributeOffsets[qmgl::kAttributeFloatAlpha] = 240;
        uint8_t* particle = rig.NewBox(0, 0, 10, 1);
        const float before[4] = {9, 9, 9, 9};
        std::memcpy(particle + 48, before, sizeof(before));
        const float alpha = 0.5f;
        std::memcpy(particle + 240, &alpha, sizeof(alpha));
        std::memcpy(particle + (type == 12 ? 184 : 200), &alpha, sizeof(alpha));  // life: no death
        rig.Column<qmgl::particle_columns::UpdateParticle>(0)(&rig.record, particle, 0.0f);
        float after[4];
        std::memcpy(after, particle + 48, sizeof(after));
        for (int i = 0; i < 4; ++i) {
            const float expected = type == 12 || i == 1 ? colour[i] * alpha : 9.0f;
            EXPECT_FLOAT_EQ(after[i], expected) << "type " << type << " float " << i;
        }
        rig.record.attributeOffsets[qmgl::kAttributeFloatAlpha] = -1;
        std::memcpy(particle + 48, before, sizeof(before));
        rig.Column<qmgl::particle_columns::UpdateParticle>(0)(&rig.record, particle, 0.0f);
        EXPECT_EQ(std::memcmp(particle + 48, before, sizeof(before)), 0) << "no alpha attribute, no step";
        qmgl::ReleaseParticleBlocks(&rig.record);
    }
}

// Message 16 then 17 gives the record back (the blend mode in the file's
// numbering; one outside it comes back changed); the words land where each
// type keeps them.
TEST_F(BoxTypesTest, ParameterMessagesRoundTripInEachTypesOrder)
{
    struct Layout {
        int32_t type;
        uint32_t words;
        uint32_t wordAt[4];  // where words 4, 5, 11 and 12 land
    };
    for (const Layout& l : {Layout{12, 16, {48, 52, 76, 160}}, Layout{13, 20, {52, 48, 76, 80}}}) {
        BoxRig rig(l.type, m_root);
        uint32_t record[20];
        for (uint32_t i = 0; i < 20; ++i)
            record[i] = 0x1000 + i;
        record[l.words - 1] = 5;  // blend file value 5: state 3
        qmgl::S_PARTICLE_MESSAGE_PAYLOAD message{0, record};
        void* payload = &message;
        auto handle = rig.Column<qmgl::particle_columns::HandleMessage>(1);
        handle(&rig.record, 16, &payload);
        EXPECT_EQ(rig.record.flags & qmgl::kEmitterStateBlendMask, 3u) << l.type;
        uint32_t landed[4];
        const uint32_t from[4] = {4, 5, 11, 12};
        for (int i = 0; i < 4; ++i) {
            std::memcpy(&landed[i], rig.params + l.wordAt[i], 4);
            if (l.type == 13 && from[i] == 11)
                landed[i] &= 0xFFFFu;  // a 16-bit value
            EXPECT_EQ(landed[i], 0x1000 + from[i]) << "type " << l.type << " word " << from[i];
        }
        uint32_t back[20] = {};
        message.data = back;
        handle(&rig.record, 17, &payload);
        EXPECT_EQ(std::memcmp(back, record, 4 * l.words), 0) << l.type;

        record[l.words - 1] = 4;  // no internal state: comes back as 0
        message.data = record;
        handle(&rig.record, 16, &payload);
        message.data = back;
        handle(&rig.record, 17, &payload);
        EXPECT_EQ(back[l.words - 1], 0u) << l.type;
        qmgl::ReleaseParticleBlocks(&rig.record);
    }
}

TEST_F(BoxTypesTest, CounterFeedAddsTheDifferenceToTheParameterWord)
{
    for (const int32_t type : {12, 13}) {
        BoxRig rig(type, m_root);
        const uint32_t at = type == 12 ? 76 : 92;
        EXPECT_EQ(qmgl::BoxFeedCounter(&rig.record, 5), 5u);
        EXPECT_EQ(qmgl::BoxFeedCounter(&rig.record, 8), 3u);
        uint32_t word;
        std::memcpy(&word, rig.params + at, sizeof(word));
        EXPECT_EQ(word, 8u) << type;
        rig.Column<qmgl::particle_columns::WordSetter>(32)(&rig.record, 10);
        std::memcpy(&word, rig.params + at, sizeof(word));
        EXPECT_EQ(word, 10u) << "column 32 feeds the same word";
    }
}

}  // namespace
