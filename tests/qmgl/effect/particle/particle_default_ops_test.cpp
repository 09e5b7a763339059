#include "qmgl/effect/particle/particle_type_operations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "qmgl/effect/particle/particle_chunk.h"
#include "qmgl/effect/particle/particle_draw.h"
#include "qmgl/effect/module/particle_modifier.h"
#include "qmgl/effect/particle/particle_runtime_tables.h"
#include "qmgl/effect/particle/particle_storage.h"
#include "qmgl/effect/module/particle_template_ops.h"
#include "qmgl/effect/particle/particle_update.h"
#include "qmgl/effect/particle/particle_work_pool.h"
#include "support/effect/fake_effect_object.h"
#include "support/recording_allocator.h"

namespace {

using qmgl::ParticleEmitter;

// The draw sink's add operation, recorded.
struct RecordingSink final : qmgl::ParticleDrawSink {
    std::vector<float> keys;
    std::vector<void*> items;
    void Add(void* item, float key, uint32_t zero) override
    {
        EXPECT_EQ(zero, 0u);
        items.push_back(item);
        keys.push_back(key);
    }
};

// A view whose projection and view-projection are the identity: clip
// coordinates are the particle's position, scale factors 0.5.
qmgl::EffectViewRecord IdentityView()
{
    qmgl::EffectViewRecord view{};
    for (int i = 0; i < 4; ++i) {
        view.projection[i * 5] = 1.0f;
        view.viewProjection[i * 5] = 1.0f;
    }
    return view;
}

// An emitter record with its parameter block, a post-module list of one
// module and an effect header whose emitter object is `object`.
struct QuadRig {
    ParticleEmitter record{};
    alignas(8) uint8_t params[64] = {};
    int32_t postTable[1] = {};
    // A whole modifier record (the largest fixed-size kinds take 76 bytes).
    int32_t module[20] = {};
    alignas(8) uint8_t header[64] = {};

    template <typename T>
    static int32_t Relative(const void* field, const T* target)
    {
        return static_cast<int32_t>(reinterpret_cast<const uint8_t*>(target) - static_cast<const uint8_t*>(field));
    }
    QuadRig(int32_t type, qmgl::S_PARTICLE_POOL_BLOCK* pool)
    {
        record.recordSize = static_cast<int32_t>(sizeof(record));
        record.typeIndex = type;
        record.capacity = 8;
        record.capacityFactor = 1;
        record.workPool = pool;
        for (int32_t& offset : record.attributeOffsets)
            offset = -1;
        const uint32_t stride = 192;
        std::memcpy(params, &stride, sizeof(stride));
        record.paramsOffset = Relative(&record.paramsOffset, params);
        record.effectHeaderOffset = Relative(&record.effectHeaderOffset, header);
        postTable[0] = Relative(&postTable[0], module);
    }
    void SetObject(qmgl::CEffectObject* object) { std::memcpy(header + 56, &object, sizeof(object)); }
    void SetPostModule(int32_t kind)
    {
        module[1] = kind;
        record.SetTypeField<int32_t>(532, 1);
        record.SetTypeField<int32_t>(536, Relative(reinterpret_cast<uint8_t*>(&record) + 536, postTable));
    }
    void SetDataFlags(uint32_t flags) { record.SetTypeField<uint32_t>(528, flags); }
    uint8_t* NewQuad(float x, float y, float z, float w, float width, float height)
    {
        auto* particle = static_cast<uint8_t*>(qmgl::AllocateParticle(&record));
        const float position[4] = {x, y, z, w};
        const bool oriented = record.typeIndex == 2;
        std::memcpy(particle + (oriented ? 128 : 80), position, sizeof(position));
        std::memcpy(particle + 52, &width, sizeof(width));
        std::memcpy(particle + 56, &height, sizeof(height));
        if (oriented) {
            const float u[4] = {1, 0, 0, 0}, v[4] = {0, 1, 0, 0};
            std::memcpy(particle + 80, u, sizeof(u));
            std::memcpy(particle + 96, v, sizeof(v));
        }
        return particle;
    }
    void Submit(RecordingSink* sink, const qmgl::EffectViewRecord& view)
    {
        auto submit = reinterpret_cast<qmgl::particle_columns::SubmitParticles>(
            qmgl::FindParticleTypeOperation(&record, 4));
        submit(&record, sink, &view);
    }
};

class DefaultOpsTest : public ::testing::Test {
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

TEST_F(DefaultOpsTest, CullingCases)
{
    struct Case {
        const char* name;
        int32_t type;
        float x, y, z;
        bool visible;
        uint32_t dataFlags;
        bool drawn;
        bool killed;
    };
    const Case cases[] = {
        {"at the centre", 0, 0, 0, 0, true, 0, true, false},
        {"on the far plane (clip.z = w)", 0, 0, 0, 1, true, 0, false, false},
        {"on the near plane (clip.z = -w)", 0, 0, 0, -1, true, 0, false, false},
        {"outside with bit 3 dies", 0, 0, 0, 1, true, 8, false, true},
        {"invisible inside: neither drawn nor killed", 0, 0, 0, 0, false, 8, false, false},
        // Width 2, height 1, scale 0.5: type 0's margins are 1 and 0.5.
        {"type 0 at x 2.4 is outside", 0, 2.4f, 0, 0, true, 0, false, false},
        {"type 0 at y 1.4 is inside", 0, 0, 1.4f, 0, true, 0, true, false},
        {"type 0 at y 1.6 is outside", 0, 0, 1.6f, 0, true, 0, false, false},
        // Type 1's margin is (2 + 1) x 0.5 on both axes.
        {"type 1 at x 2.4 is inside", 1, 2.4f, 0, 0, true, 0, true, false},
        {"type 1 at y 2.4 is inside", 1, 0, 2.4f, 0, true, 0, true, false},
        {"type 1 at y 2.6 is outside", 1, 0, 2.6f, 0, true, 0, false, false},
    };
    const qmgl::EffectViewRecord view = IdentityView();
    for (const Case& c : cases) {
        QuadRig rig(c.type, m_root);
        rig.SetDataFlags(c.dataFlags);
        uint8_t* particle = rig.NewQuad(c.x, c.y, c.z, 1.0f, 2.0f, 1.0f);
        if (!c.visible)
            reinterpret_cast<qmgl::S_PARTICLE_RECORD_LINKS*>(particle)->flags &= ~qmgl::kParticleVisible;
        RecordingSink sink;
        rig.Submit(&sink, view);
        EXPECT_EQ(sink.items.size(), c.drawn ? 1u : 0u) << c.name;
        if (c.drawn) {
            EXPECT_EQ(sink.items[0], particle + 32) << c.name;
            EXPECT_EQ(sink.keys[0], 1.0f) << c.name << ": |clip.w| + bias";
        }
        EXPECT_EQ(qmgl::CountParticles(&rig.record), c.killed ? 0u : 1u) << c.name;
        qmgl::ReleaseParticleBlocks(&rig.record);
    }
}

TEST_F(DefaultOpsTest, FadedEmittersSubmitNothingOnlyWhenAModuleFades)
{
    testsupport::FakeEffectObject object(nullptr);
    object.SetIntensity(0.0f);
    const qmgl::EffectViewRecord view = IdentityView();
    for (int32_t kind : {35, 33}) {
        QuadRig rig(0, m_root);
        rig.SetObject(&object);
        rig.SetPostModule(kind);
        rig.NewQuad(0, 0, 0, 1, 1, 1);
        RecordingSink sink;
        rig.Submit(&sink, view);
        EXPECT_EQ(sink.items.size(), kind == 35 ? 0u : 1u) << "module kind " << kind;
        object.SetIntensity(1.0f);
        RecordingSink again;
        rig.Submit(&again, view);
        EXPECT_EQ(again.items.size(), 1u) << "at full intensity, kind " << kind;
        object.SetIntensity(0.0f);
        qmgl::ReleaseParticleBlocks(&rig.record);
    }
}

TEST_F(DefaultOpsTest, OrientedQuadKeysStopBelowOne)
{
    qmgl::EffectViewRecord view = IdentityView();
    QuadRig quad(0, m_root);
    QuadRig oriented(2, m_root);
    for (QuadRig* rig : {&quad, &oriented})
        rig->NewQuad(0, 0, 0, 5.0f, 1.0f, 1.0f);
    // A depth bias: (-p22 - p23) x 0.5 x bias.
    view.projection[10] = -2.0f;
    quad.record.SetTypeField<float>(552, 0.5f);
    oriented.record.SetTypeField<float>(552, 0.5f);
    RecordingSink quadSink, orientedSink;
    quad.Submit(&quadSink, view);
    oriented.Submit(&orientedSink, view);
    ASSERT_EQ(quadSink.keys.size(), 1u);
    ASSERT_EQ(orientedSink.keys.size(), 1u);
    EXPECT_EQ(quadSink.keys[0], 5.0f + 0.5f);
    EXPECT_EQ(orientedSink.keys[0], qmgl::kType2KeyLimit + 0.5f);
    qmgl::ReleaseParticleBlocks(&quad.record);
    qmgl::ReleaseParticleBlocks(&oriented.record);
}

TEST_F(DefaultOpsTest, ParameterMessagesByType)
{
    // Draw kind 3 in the block; a record asking for kind 12 with an extra value.
    for (int32_t type : {0, 1, 2}) {
        QuadRig rig(type, m_root);
        const uint16_t kind = 3;
        std::memcpy(rig.params + 42, &kind, sizeof(kind));
        uint32_t record[12] = {1, 2, 3, 12, 5, 6, 0x80402010, 7, 8, 0, 0, 0xDEAD};
        const float extra = 9.5f;
        std::memcpy(&record[9], &extra, sizeof(extra));
        record[type == 1 ? 9 : 10] = 5;  // blend mode 3 in the file's numbering
        qmgl::S_PARTICLE_MESSAGE_PAYLOAD payload{0, record};
        void* payloadPointer = &payload;
        auto handle = reinterpret_cast<qmgl::particle_columns::HandleMessage>(
            qmgl::FindParticleTypeOperation(&rig.record, 1));
        EXPECT_EQ(handle(&rig.record, 16, &payloadPointer), 1u) << type;
        uint16_t kindAfter = 0;
        std::memcpy(&kindAfter, rig.params + 42, sizeof(kindAfter));
        EXPECT_EQ(kindAfter, type == 0 ? 3 : 12) << "type 0 keeps draw kind 3; types 1 and 2 take the record's";
        EXPECT_EQ(rig.record.flags & 0xFu, 3u) << type;
        uint32_t colour = 0;
        std::memcpy(&colour, rig.params + 48, sizeof(colour));
        EXPECT_EQ(colour, 0x80402010u) << type;

        uint32_t out[12];
        std::fill(std::begin(out), std::end(out), 0xFFFFFFFFu);
        qmgl::S_PARTICLE_MESSAGE_PAYLOAD get{0, out};
        void* getPointer = &get;
        EXPECT_EQ(handle(&rig.record, 17, &getPointer), 1u) << type;
        EXPECT_EQ(out[3], type == 0 ? 3u : 12u) << type;
        EXPECT_EQ(out[6], 0x80402010u) << type;
        if (type == 1) {
            EXPECT_EQ(out[9], 5u) << "type 1's tenth word is the blend mode";
            EXPECT_EQ(out[10], 0xFFFFFFFFu) << "and the eleventh is not written";
        } else {
            float got = 0;
            std::memcpy(&got, &out[9], sizeof(got));
            EXPECT_EQ(got, type == 0 ? 64.0f : 9.5f) << type;
            EXPECT_EQ(out[10], 5u) << type;
        }
        EXPECT_EQ(out[11], 0xFFFFFFFFu) << type;
    }
}

TEST_F(DefaultOpsTest, GpuMemoryQueriesAndCommonMessages)
{
    QuadRig rig(7, m_root);
    const uint32_t stride = 96;
    std::memcpy(rig.params, &stride, sizeof(stride));
    rig.record.capacity = 1000;
    EXPECT_EQ(qmgl::DefaultGetGpuMemorySize(&rig.record), 0u) << "a CPU emitter";
    rig.record.flags |= qmgl::kEmitterFlagGpu;
    EXPECT_EQ(qmgl::DefaultGetGpuMemorySize(&rig.record), 160024u);
    rig.record.typeIndex = 0;
    EXPECT_EQ(qmgl::DefaultGetGpuMemorySize(&rig.record), (96u + 192u) * 1000u + 24u);
    rig.record.capacity = 0x40000000;  // the product passes 32 bits
    EXPECT_EQ(qmgl::DefaultGetGpuMemorySize(&rig.record), 0xFFFFFFFFu);
    EXPECT_EQ(qmgl::DefaultGetGpuBlockId(&rig.record), 0xFFFFFFFFu);
    EXPECT_EQ(qmgl::DefaultGetGpuBlock(&rig.record), nullptr);

    // Message 0 sets the update bit from the payload word; 10 kind 1 and 2
    // deliver the links; an unknown message is not handled.
    QuadRig cpu(0, m_root);
    uint32_t on = 1;
    void* payload = &on;
    EXPECT_EQ(qmgl::DefaultHandleMessage(&cpu.record, 0, &payload), 1u);
    EXPECT_NE(cpu.record.flags & qmgl::kEmitterStateUpdateEnabled, 0u);
    int link = 0;
    qmgl::S_PARTICLE_MESSAGE_PAYLOAD links{1, &link};
    payload = &links;
    qmgl::DefaultHandleMessage(&cpu.record, 10, &payload);
    EXPECT_EQ(cpu.record.linkA, &link);
    links.kind = 2;
    qmgl::DefaultHandleMessage(&cpu.record, 10, &payload);
    EXPECT_EQ(cpu.record.linkB, &link);
    links.kind = 3;
    EXPECT_EQ(qmgl::DefaultHandleMessage(&cpu.record, 10, &payload), 0u);
    EXPECT_EQ(qmgl::DefaultHandleMessage(&cpu.record, 42, &payload), 0u);
}

}  // namespace

namespace {

int g_moduleNotifies = 0;
void CountModuleNotify(qmgl::S_PARTICLE_MODIFIER*)
{
    ++g_moduleNotifies;
}

// Columns 33-36 change the emitter's template image through the template
// operations of its layout kind; column 36 also notifies every module.
TEST_F(DefaultOpsTest, NotificationColumnsReachTheTemplateOperations)
{
    struct Case {
        int32_t type;
        int16_t layoutKind;
        bool changes;
    };
    // Kind 9 has no colour to prepare; 3 and 11 ignore every operation.
    const Case cases[] = {{0, 0, true}, {1, 7, true}, {2, 9, true}, {0, 3, false}, {1, 11, false}};
    const auto saved = qmgl::ParticleModifierTable[5].Prepare;
    qmgl::ParticleModifierTable[5].Prepare = CountModuleNotify;
    for (const Case& c : cases) {
        QuadRig rig(c.type, m_root);
        std::memcpy(rig.params + qmgl::kTemplateKindAt, &c.layoutKind, sizeof(c.layoutKind));
        rig.params[qmgl::kTemplateRenderStateAt] = 100;
        rig.params[48] = 0x11;  // red, file order
        rig.params[50] = 0x33;  // blue
        rig.SetPostModule(5);
        const auto setByte = reinterpret_cast<qmgl::particle_columns::ByteSetter>(
            qmgl::FindParticleTypeOperation(&rig.record, qmgl::kParticleTypeSetRenderStateByte));
        const auto addByte = reinterpret_cast<qmgl::particle_columns::WordSetter>(
            qmgl::FindParticleTypeOperation(&rig.record, qmgl::kParticleTypeAddRenderStateByte));
        const auto setFlag = reinterpret_cast<qmgl::particle_columns::ByteSetter>(
            qmgl::FindParticleTypeOperation(&rig.record, 35));
        const auto prepare = reinterpret_cast<qmgl::particle_columns::EmitterOnly>(
            qmgl::FindParticleTypeOperation(&rig.record, qmgl::kParticleTypePrepare));

        addByte(&rig.record, 0x1C8);  // the low byte, 200: 100 + 200 wraps to 44
        EXPECT_EQ(rig.params[qmgl::kTemplateRenderStateAt], c.changes ? 44 : 100) << c.type << "/" << c.layoutKind;
        setByte(&rig.record, 7);
        EXPECT_EQ(rig.params[qmgl::kTemplateRenderStateAt], c.changes ? 7 : 100) << c.type << "/" << c.layoutKind;
        setFlag(&rig.record, 1);
        uint16_t flags = 0;
        std::memcpy(&flags, rig.params + qmgl::kTemplateDrawFlagsAt, sizeof(flags));
        EXPECT_EQ(flags, c.changes ? 0x800 : 0) << c.type << "/" << c.layoutKind;
        setFlag(&rig.record, 0);
        std::memcpy(&flags, rig.params + qmgl::kTemplateDrawFlagsAt, sizeof(flags));
        EXPECT_EQ(flags, 0) << c.type << "/" << c.layoutKind;

        g_moduleNotifies = 0;
        prepare(&rig.record);
        const bool swapsAt48 = c.layoutKind == 0 || c.layoutKind == 7;
        EXPECT_EQ(rig.params[48], swapsAt48 ? 0x33 : 0x11) << c.type << "/" << c.layoutKind;
        EXPECT_EQ(rig.params[50], swapsAt48 ? 0x11 : 0x33) << c.type << "/" << c.layoutKind;
        EXPECT_EQ(g_moduleNotifies, 1) << "the modules are notified whatever the layout";
    }
    qmgl::ParticleModifierTable[5].Prepare = saved;
}

}  // namespace
