#include "qmgl/effect/particle/messages/particle_colour_messages.h"
#include "qmgl/effect/particle/messages/particle_record_messages.h"

#include <gtest/gtest.h>

#include "qmgl/effect/emitter/particle_spawner.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/effect/effect_handle.h"
#include "qmgl/effect/effect_instance.h"
#include "qmgl/effect/particle/particle_draw.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/effect/particle/particle_storage.h"
#include "qmgl/effect/particle/particle_type_operations.h"
#include "qmgl/effect/particle/particle_work_pool.h"
#include "qmgl/effect/value_source.h"
#include "support/effect/effect_data_writer.h"
#include "support/effect/fake_effect_object.h"
#include "support/recording_allocator.h"

namespace {

using qmgl::ParticleEmitter;

template <typename T>
int32_t Relative(const void* field, const T* target)
{
    return static_cast<int32_t>(reinterpret_cast<const uint8_t*>(target) - static_cast<const uint8_t*>(field));
}

// An emitter record with its 64-byte parameter block behind it.
struct MessageRig {
    ParticleEmitter record{};
    alignas(8) uint8_t params[400] = {};

    explicit MessageRig(int32_t type, qmgl::S_PARTICLE_POOL_BLOCK* pool = nullptr)
    {
        record.recordSize = static_cast<int32_t>(sizeof(record));
        record.typeIndex = type;
        record.capacity = 4;
        record.capacityFactor = 1;
        record.workPool = pool;
        for (int32_t& offset : record.attributeOffsets)
            offset = -1;
        const uint32_t stride = 192;
        std::memcpy(params, &stride, sizeof(stride));
        record.paramsOffset = Relative(&record.paramsOffset, params);
    }
};

qmgl::S_EFFECT_VALUE_SOURCE RawValue(int32_t kind, uint32_t value)
{
    qmgl::S_EFFECT_VALUE_SOURCE source{};
    source.kind = kind;
    source.code = qmgl::MakeValueCode(qmgl::kValueTypeRaw, 4);
    source.value.u32 = value;
    return source;
}

template <typename T>
T ParticleMessagesAt(const void* base, uint32_t offset)
{
    T value;
    std::memcpy(&value, static_cast<const uint8_t*>(base) + offset, sizeof(T));
    return value;
}

class ColourTest : public ::testing::Test {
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

TEST_F(ColourTest, AlphaChangesRescaleEveryParticle)
{
    MessageRig rig(0, m_root);
    rig.record.attributeOffsets[39] = 100;  // float alpha
    rig.record.attributeOffsets[54] = 104;  // second float alpha
    rig.params[51] = 200;
    std::vector<uint8_t*> particles;
    for (uint8_t alpha : {150, 1, 200}) {
        auto* particle = static_cast<uint8_t*>(qmgl::AllocateParticle(&rig.record));
        particle[51] = alpha;
        const float f = 0.8f;
        std::memcpy(particle + 100, &f, sizeof(f));
        std::memcpy(particle + 104, &f, sizeof(f));
        particles.push_back(particle);
    }
    qmgl::S_EFFECT_VALUE_SOURCE half = RawValue(14, 100);
    qmgl::SetColourMessage(&rig.record, &half);
    EXPECT_EQ(rig.params[51], 100);
    EXPECT_EQ(particles[0][51], 75);
    EXPECT_EQ(particles[1][51], 0) << "integer division";
    EXPECT_EQ(particles[2][51], 100);
    for (uint8_t* particle : particles) {
        EXPECT_FLOAT_EQ(ParticleMessagesAt<float>(particle, 100), 0.4f);
        EXPECT_FLOAT_EQ(ParticleMessagesAt<float>(particle, 104), 0.4f);
    }
    // From 0 the new value is written as it is, and as its float.
    rig.params[51] = 0;
    qmgl::S_EFFECT_VALUE_SOURCE full = RawValue(14, 128);
    qmgl::SetColourMessage(&rig.record, &full);
    for (uint8_t* particle : particles) {
        EXPECT_EQ(particle[51], 128);
        EXPECT_EQ(ParticleMessagesAt<float>(particle, 100), 2057.0f / 4096.0f);
    }
    // Kind 15 rescales the four channels; the stored word is B, G, R, A.
    qmgl::S_EFFECT_VALUE_SOURCE word = RawValue(15, 0x80FF0000u);
    qmgl::SetColourMessage(&rig.record, &word);
    EXPECT_EQ(ParticleMessagesAt<uint32_t>(rig.params, 48), 0x80FF0000u);
    EXPECT_EQ(particles[0][50], 0xFF) << "red from 0 is written as it is";
    EXPECT_EQ(particles[0][51], 128) << "alpha 128 -> 128 keeps its value";

    // A kind without an attribute, or whose attribute the emitter lacks,
    // changes nothing.
    const std::vector<uint8_t> before(particles[0], particles[0] + 192);
    for (int32_t kind : {2, 4, 40}) {
        qmgl::S_EFFECT_VALUE_SOURCE other = RawValue(kind, 7);
        qmgl::SetColourMessage(&rig.record, &other);
    }
    EXPECT_EQ(std::vector<uint8_t>(particles[0], particles[0] + 192), before);

    // Reading back: one channel, the word, the done byte.
    uint8_t red = 0, done = 0;
    qmgl::S_EFFECT_VALUE_TARGET get{11, &red, &done};
    qmgl::GetColourMessage(&rig.record, &get);
    EXPECT_EQ(red, 0xFF);
    EXPECT_EQ(done, 1);
    qmgl::ReleaseParticleBlocks(&rig.record);
}

TEST_F(ColourTest, ColourMessagesThroughTheTypeHandler)
{
    MessageRig rig(0, m_root);
    auto* particle = static_cast<uint8_t*>(qmgl::AllocateParticle(&rig.record));
    rig.params[51] = 200;
    particle[51] = 100;
    auto handle = reinterpret_cast<qmgl::particle_columns::HandleMessage>(
        qmgl::FindParticleTypeOperation(&rig.record, 1));
    // Selector 0x93: the parameter block alone.
    qmgl::S_EFFECT_VALUE_SOURCE red = RawValue(11, 77);
    void* payload = &red;
    handle(&rig.record, 0x9306, &payload);
    EXPECT_EQ(rig.params[50], 77);
    EXPECT_EQ(particle[50], 0);
    // Any other selector recolours the live particles too.
    qmgl::S_EFFECT_VALUE_SOURCE alpha = RawValue(14, 100);
    payload = &alpha;
    handle(&rig.record, 0x9106, &payload);
    EXPECT_EQ(rig.params[51], 100);
    EXPECT_EQ(particle[51], 50);
    // Message 18 reads back only with selector 0x95.
    uint32_t word = 0;
    uint8_t done = 0;
    qmgl::S_EFFECT_VALUE_TARGET get{15, &word, &done};
    payload = &get;
    handle(&rig.record, 0x9312, &payload);
    EXPECT_EQ(done, 0);
    handle(&rig.record, 0x9512, &payload);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(word, ParticleMessagesAt<uint32_t>(rig.params, 48));
    qmgl::ReleaseParticleBlocks(&rig.record);
}

TEST_F(ColourTest, FloatColourTypesTakeTheWholeWordAsFloats)
{
    MessageRig rig(3, m_root);
    rig.record.attributeOffsets[36] = 96;
    rig.record.attributeOffsets[39] = 108;
    auto* particle = static_cast<uint8_t*>(qmgl::AllocateParticle(&rig.record));
    qmgl::S_EFFECT_VALUE_SOURCE white = RawValue(15, 0xFFFFFFFFu);
    qmgl::SetFloatColourMessage(&rig.record, &white);
    EXPECT_EQ(ParticleMessagesAt<float>(particle, 96), 1.0f);
    EXPECT_EQ(ParticleMessagesAt<float>(particle, 108), 1.0f);
    EXPECT_EQ(ParticleMessagesAt<float>(particle, 100), 0.0f) << "an attribute the emitter lacks is not written";
    EXPECT_EQ(qmgl::ColourByteToFloat(128), 2057.0f / 4096.0f);
    EXPECT_EQ(qmgl::ColourByteToFloat(1), 17.0f / 4096.0f);
    EXPECT_EQ(qmgl::ColourByteToFloat(0), 0.0f);
    qmgl::ReleaseParticleBlocks(&rig.record);
}

TEST(ViewMatrixTest, AxesAndPositionGiveTheWorldToViewMatrix)
{
    qmgl::EffectViewRecord view{};
    const float rows[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
    std::memcpy(view.cameraRows, rows, sizeof(rows));
    float out[16];
    qmgl::BuildViewMatrix(&view, out);
    const float expected[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1, -2, -3, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(out[i], expected[i]) << i;
}

// A child emission record and the emitter it names, in one object: the
// record reaches its owner by a 32-bit relative offset, which leads only
// inside the object that holds both (between two separate locals the
// compiler may take the owner's bytes for untouched and fold its reads).
struct EmissionRig {
    MessageRig owner;
    alignas(8) uint8_t record[32] = {};

    explicit EmissionRig(int32_t type) : owner(type)
    {
        const int32_t ownerOffset = Relative(record + 28, &owner.record);
        std::memcpy(record + 28, &ownerOffset, 4);
    }
};

TEST(RateMessageTest, SetAndGetTheRateOfAChildEmissionRecord)
{
    EmissionRig rig(3);
    MessageRig& owner = rig.owner;
    uint8_t* record = rig.record;
    const uint32_t stride = 384;  // slot 2's entry (356-367) inside the particle
    std::memcpy(owner.params, &stride, sizeof(stride));
    const uint32_t flags = 0xF0, slot = 2;
    std::memcpy(record + 4, &flags, 4);
    std::memcpy(record + 12, &slot, 4);
    qmgl::S_RATE_MESSAGE_VALUE value{0x0D, 2.5f};
    qmgl::S_PARTICLE_MESSAGE_PAYLOAD typed{0, &value};
    void* payload = &typed;
    EXPECT_EQ(qmgl::EffectModelValueMessage(record, 12, &payload), 1u);
    EXPECT_EQ(ParticleMessagesAt<uint32_t>(record, 4), 0xF5u) << "the mode takes bits 0-2";
    EXPECT_EQ(ParticleMessagesAt<float>(owner.params, 332 + 24), 2.5f);
    EXPECT_EQ(ParticleMessagesAt<float>(owner.params, 332 + 28), 2.5f);
    EXPECT_EQ(ParticleMessagesAt<float>(owner.params, 332 + 32), 0.0f);
    qmgl::S_RATE_MESSAGE_VALUE read{0, 0};
    typed.data = &read;
    EXPECT_EQ(qmgl::EffectModelValueMessage(record, 13, &payload), 1u);
    EXPECT_EQ(read.mode, 5u);
    EXPECT_EQ(read.value, 2.5f);
    EXPECT_EQ(qmgl::EffectModelValueMessage(record, 14, &payload), 0u);
}

// A type-8 owner's slot is at 368-379; 332 + 12 x slot would write into its
// transform state at 144-367. Slots outside the owner are refused.
TEST(RateMessageTest, TheRateEntryFollowsTheOwnersLayoutAndStaysInside)
{
    struct Case {
        const char* name;
        int32_t type;
        uint32_t slot;
        uint32_t written;  // params byte of the entry, 0: refused
    };
    const Case cases[] = {
        {"type 8 slot 0 after the transform state", 8, 0, 368},
        {"type 8 has no slot 1", 8, 1, 0},
        {"type 3 slot 3 ends at the stride", 3, 3, 332 + 36},
        {"type 3 slot 4 would leave it", 3, 4, 0},
        {"a huge slot", 3, 0x20000000u, 0},
    };
    for (const Case& c : cases) {
        EmissionRig rig(c.type);
        MessageRig& owner = rig.owner;
        uint8_t* record = rig.record;
        const uint32_t stride = 380;
        std::memcpy(owner.params, &stride, sizeof(stride));
        std::memcpy(record + 12, &c.slot, 4);
        qmgl::S_RATE_MESSAGE_VALUE value{1, 7.0f};
        qmgl::S_PARTICLE_MESSAGE_PAYLOAD typed{0, &value};
        void* payload = &typed;
        EXPECT_EQ(qmgl::EffectModelValueMessage(record, 12, &payload), c.written != 0 ? 1u : 0u) << c.name;
        for (uint32_t at = 144; at + 4 <= stride; at += 4) {
            const bool entry = c.written != 0 && at >= c.written && at < c.written + 8;  // (value, value, 0)
            EXPECT_EQ(ParticleMessagesAt<float>(owner.params, at), entry ? 7.0f : 0.0f) << c.name << " at " << at;
        }
    }
}

// A composite record (type 3) with three children and family tables; the
// child table `tableShift` bytes past a 4-byte boundary.
struct CompositeRig {
    MessageRig parent{3};
    alignas(4) uint8_t childTable[3 * 4 + 3] = {};
    MessageRig children[3] = {MessageRig(0), MessageRig(1), MessageRig(3)};

    explicit CompositeRig(size_t tableShift = 0)
    {
        uint8_t* table = childTable + tableShift;
        parent.record.SetTypeField<int32_t>(qmgl::kCompositeChildCountOffset, 3);
        auto* field = reinterpret_cast<uint8_t*>(&parent.record) + qmgl::kCompositeChildTableOffset;
        parent.record.SetTypeField<int32_t>(qmgl::kCompositeChildTableOffset, Relative(field, table));
        for (int i = 0; i < 3; ++i) {
            const int32_t entry = Relative(table + 4 * i, &children[i].record);
            std::memcpy(table + 4 * i, &entry, sizeof(entry));
        }
    }
};

// The child table lies where the data put it, on no boundary: the type
// look-up and the child messages read its entries whole wherever it lies.
TEST(RecordMessageTest, AChildTableOffItsBoundaryIsFollowed)
{
    for (const size_t shift : {1u, 2u, 3u}) {
        CompositeRig rig(shift);
        EXPECT_EQ(qmgl::GetChildType(&rig.parent.record, 2), 3u) << shift;
        uint32_t record[11] = {0, 0, 0, 7, 0, 0, 0x11223344, 0, 0, 0, 0};
        EXPECT_EQ(qmgl::SendChildMessage(&rig.parent.record, 1, qmgl::kEmitterSetParameters, 3, record), 1u) << shift;
        EXPECT_EQ(ParticleMessagesAt<uint32_t>(rig.children[1].params, 48), 0x11223344u) << shift;
    }
}

TEST(RecordMessageTest, ChildMessagesAndChildTypes)
{
    CompositeRig rig;
    EXPECT_EQ(qmgl::GetChildType(&rig.parent.record, 1), 1u);
    EXPECT_EQ(qmgl::GetChildType(&rig.parent.record, 3), 0xFFFFFFFFu) << "the index at the count";
    uint32_t record[11] = {0, 0, 0, 7, 0, 0, 0x11223344, 0, 0, 0, 0};
    EXPECT_EQ(qmgl::SendChildMessage(&rig.parent.record, 1, qmgl::kEmitterSetParameters, 3, record), 1u);
    EXPECT_EQ(ParticleMessagesAt<uint32_t>(rig.children[1].params, 48), 0x11223344u);
    EXPECT_EQ(ParticleMessagesAt<uint32_t>(rig.children[0].params, 48), 0u) << "only the named child";
    EXPECT_EQ(qmgl::SendChildMessage(&rig.parent.record, 3, qmgl::kEmitterSetParameters, 3, record),
              qmgl::kRecordMessageRefused);
    EXPECT_EQ(qmgl::SendChildMessage(&rig.children[0].record, 0, qmgl::kEmitterSetParameters, 3, record),
              qmgl::kRecordMessageRefused)
        << "a record that is not composite has no children";
}

// A composite record (type 3) with one spawn target: the record, its
// spawn-target table and the spawner in one object, as effect data holds
// them, so that the relative offsets lead inside it.
struct SpawnTargetRig {
    MessageRig parent{3};
    int32_t table[1] = {};
    alignas(16) qmgl::CParticleSpawner spawner{};

    SpawnTargetRig()
    {
        spawner.recordSize = sizeof(spawner);
        table[0] = Relative(&table[0], &spawner);
        parent.record.SetTypeField<int32_t>(540, 1);
        auto* field = reinterpret_cast<uint8_t*>(&parent.record) + 556;
        parent.record.SetTypeField<int32_t>(556, Relative(field, table));
    }
};

// Spawn-target records (family 0x92) get their messages: 14 writes the mode
// code, 15 reads it back.
TEST(RecordMessageTest, SpawnTargetMessagesReachTheSpawner)
{
    SpawnTargetRig rig;
    MessageRig& parent = rig.parent;
    const qmgl::CParticleSpawner& spawner = rig.spawner;
    qmgl::S_SPAWNER_PARAMETERS values{};
    values.modeCode = 5;
    EXPECT_EQ(qmgl::SetChildSpawnTarget(&parent.record, 0, &values), 0u);
    EXPECT_EQ(spawner.mode & qmgl::kSpawnerModeCodeMask, 5u);
    qmgl::S_SPAWNER_PARAMETERS read{};
    EXPECT_EQ(qmgl::GetChildSpawnTarget(&parent.record, 0, &read), 0u);
    EXPECT_EQ(read.modeCode, 5);
    EXPECT_EQ(qmgl::GetChildSpawnTarget(&parent.record, 1, &read), qmgl::kRecordMessageRefused);
}

class HandleMessageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::EffectFileSpec spec;
        spec.instances.resize(1);
        spec.instances[0].objects.resize(1);
        const std::vector<uint8_t> bytes = testsupport::BuildEffectFile(spec);
        qmgl::CByteArrayInputStream stream;
        stream.Open(bytes.data(), 0, bytes.size());
        m_handle = qmgl::CEffectHandle::Read(&stream, &m_allocator, nullptr);
        ASSERT_NE(m_handle, nullptr);
        m_object = static_cast<testsupport::FakeEffectObject*>(m_handle->GetInstance(0)->GetObject(0));
        m_object->routeEmitterMessages = true;
        for (MessageRig& rig : m_rigs)
            m_object->emitters.push_back(&rig.record);
    }
    void TearDown() override
    {
        m_object->emitters.clear();
        m_handle->ReleaseReference();
        EXPECT_EQ(m_allocator.LiveCount(), 0);
    }
    uint32_t Colour(int index) { return ParticleMessagesAt<uint32_t>(m_rigs[index].params, 48); }

    testsupport::FakeEmitterSetScope m_fakes;
    testsupport::RecordingAllocator m_allocator;
    qmgl::CEffectHandle* m_handle = nullptr;
    testsupport::FakeEffectObject* m_object = nullptr;
    MessageRig m_rigs[3] = {MessageRig(0), MessageRig(2), MessageRig(3)};
};

TEST_F(HandleMessageTest, RecordIndexAllReachesEveryRecordAndAnIndexOnlyItsOwn)
{
    uint32_t record[11] = {0, 0, 0, 7, 0, 0, 0xAABBCCDD, 0, 0, 0, 0};
    EXPECT_EQ(qmgl::SendEmitterMessage(m_handle, 0, 0, 0xFF, qmgl::kEmitterSetParameters, 0, record), 0u);
    EXPECT_EQ(Colour(0), 0xAABBCCDDu);
    EXPECT_EQ(Colour(1), 0xAABBCCDDu);
    record[6] = 0x01020304;
    EXPECT_EQ(qmgl::SendEmitterMessage(m_handle, 0, 0, 1, qmgl::kEmitterSetParameters, 0, record), 0u);
    EXPECT_EQ(Colour(0), 0xAABBCCDDu);
    EXPECT_EQ(Colour(1), 0x01020304u) << "record index 1 reaches only the second";
    EXPECT_EQ(qmgl::EffectMessageComponent(m_object->lastCode), 1u);
    EXPECT_EQ(qmgl::EffectMessageObject(m_object->lastCode), 0u);

    // Every index is checked before anything is sent.
    const uint32_t sent = m_object->lastCode;
    m_object->lastCode = 0;
    EXPECT_EQ(qmgl::SendEmitterMessage(m_handle, 1, 0, 0, qmgl::kEmitterSetParameters, 0, record),
              qmgl::kRecordMessageRefused);
    EXPECT_EQ(qmgl::SendEmitterMessage(m_handle, 0, 1, 0, qmgl::kEmitterSetParameters, 0, record),
              qmgl::kRecordMessageRefused);
    EXPECT_EQ(qmgl::SendEmitterMessage(m_handle, 0, 0, 3, qmgl::kEmitterSetParameters, 0, record),
              qmgl::kRecordMessageRefused);
    EXPECT_EQ(m_object->lastCode, 0u) << "nothing was sent; before: " << sent;
}

TEST_F(HandleMessageTest, LookupsOfCompositeRecordsAndRecordTypes)
{
    EXPECT_EQ(qmgl::FindCompositeEmitter(m_handle, 0, 0, 0), nullptr) << "type 0 is not composite";
    EXPECT_EQ(qmgl::FindCompositeEmitter(m_handle, 0, 0, 2), &m_rigs[2].record);
    EXPECT_EQ(qmgl::FindCompositeEmitter(m_handle, 0, 0, 3), nullptr);
    EXPECT_EQ(qmgl::GetRecordType(m_handle, 0, 0, 1), 2u);
    EXPECT_EQ(qmgl::GetRecordType(m_handle, 0, 0, 3), 0xFFFFFFFFu);
    EXPECT_EQ(qmgl::GetRecordType(m_handle, 0, 1, 0), 0xFFFFFFFFu);
    EXPECT_EQ(qmgl::GetRecordType(m_handle, 1, 0, 0), 0xFFFFFFFFu);
}

}  // namespace

namespace {

TEST(RecordMessageTest, ChildSendersFixTheirFamilyAndRefuseKindFive)
{
    CompositeRig rig;
    uint32_t record[11] = {0, 0, 0, 7, 0, 0, 0x55667788, 0, 0, 0, 0};
    for (uint32_t kind = 0; kind <= 14; ++kind)
        EXPECT_EQ(qmgl::IsEmitterParameterKind(kind), kind != 5 && kind != 14) << kind;
    EXPECT_EQ(qmgl::SetChildEmitterParameters(&rig.parent.record, 0, 5, record), qmgl::kRecordMessageRefused);
    EXPECT_EQ(qmgl::SetChildEmitterParameters(&rig.parent.record, 0, 14, record), qmgl::kRecordMessageRefused);
    EXPECT_EQ(ParticleMessagesAt<uint32_t>(rig.children[0].params, 48), 0u) << "a refused kind sends nothing";
    EXPECT_EQ(qmgl::SetChildEmitterParameters(&rig.parent.record, 0, 13, record), 1u);
    EXPECT_EQ(ParticleMessagesAt<uint32_t>(rig.children[0].params, 48), 0x55667788u);
    uint32_t read[12] = {};
    EXPECT_EQ(qmgl::GetChildEmitterParameters(&rig.parent.record, 0, 4, read), 1u);
    EXPECT_EQ(read[6], 0x55667788u);
    EXPECT_EQ(qmgl::GetChildEmitterParameters(&rig.parent.record, 3, 4, read), qmgl::kRecordMessageRefused);
    // The other families have no records in this composite: refused by count.
    EXPECT_EQ(qmgl::SetChildEmissionValue(&rig.parent.record, 0, record), qmgl::kRecordMessageRefused);
    EXPECT_EQ(qmgl::GetChildSpawnTarget(&rig.parent.record, 0, record), qmgl::kRecordMessageRefused);
}

TEST_F(HandleMessageTest, EmitterSendersWriteTheirWordAndPayload)
{
    m_object->readRecord = true;
    uint32_t record[11] = {0, 0, 0, 7, 0, 0, 0x0A0B0C0D, 0, 0, 0, 0};
    EXPECT_EQ(qmgl::SetEmitterParameters(m_handle, 0, 0, 1, 5, record), qmgl::kRecordMessageRefused);
    EXPECT_EQ(qmgl::SetEmitterParameters(m_handle, 0, 0, 1, 12, record), 0u);
    EXPECT_EQ(Colour(1), 0x0A0B0C0Du);
    EXPECT_EQ(m_object->lastCode & 0xFFFFu, qmgl::kEmitterSetParameters);
    EXPECT_EQ(ParticleMessagesAt<uint32_t>(m_object->lastRecord, 0), 12u) << "the typed payload's kind";

    struct Case {
        const char* name;
        uint32_t (*send)(qmgl::CEffectHandle*, uint32_t, uint32_t, uint32_t, void*);
        uint32_t word;
        bool plain;
    };
    const Case cases[] = {
        {"child emission set", qmgl::SetEmitterChildEmissionValue, qmgl::kChildEmissionSet, false},
        {"child emission get", qmgl::GetEmitterChildEmissionValue, qmgl::kChildEmissionGet, false},
        {"spawn target set", qmgl::SetEmitterSpawnTarget, qmgl::kSpawnTargetSet, true},
        {"spawn target get", qmgl::GetEmitterSpawnTarget, qmgl::kSpawnTargetGet, true},
    };
    uint32_t value[4] = {1, 2, 3, 4};
    for (const Case& c : cases) {
        EXPECT_EQ(c.send(m_handle, 0, 0, 0, value), 0u) << c.name;
        EXPECT_EQ(m_object->lastCode & 0xFFFFu, c.word) << c.name;
        if (c.plain) {
            EXPECT_EQ(ParticleMessagesAt<void*>(m_object->lastRecord, 0), static_cast<void*>(value)) << c.name << ": the pointer alone";
        } else {
            EXPECT_EQ(ParticleMessagesAt<uint32_t>(m_object->lastRecord, 0), 0u) << c.name << ": kind 0";
            EXPECT_EQ(ParticleMessagesAt<void*>(m_object->lastRecord, 8), static_cast<void*>(value)) << c.name;
        }
        EXPECT_EQ(c.send(m_handle, 1, 0, 0, value), qmgl::kRecordMessageRefused) << c.name;
    }
}

}  // namespace
