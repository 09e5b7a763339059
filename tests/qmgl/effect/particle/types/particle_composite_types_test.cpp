#include "qmgl/effect/particle/types/particle_composite_types.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "qmgl/effect/draw/particle_trail_draw.h"
#include "qmgl/effect/emitter/child_emission.h"
#include "qmgl/effect/emitter/emitter_shape.h"
#include "qmgl/effect/emitter/particle_spawner.h"
#include "qmgl/effect/expression/expression_program.h"
#include "qmgl/effect/module/particle_modifier.h"
#include "qmgl/effect/particle/messages/particle_colour_messages.h"
#include "qmgl/effect/particle/particle_chunk.h"
#include "qmgl/effect/value_source.h"
#include "qmgl/effect/particle/particle_draw.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/effect/particle/types/particle_point_list.h"
#include "qmgl/effect/particle/particle_runtime_tables.h"
#include "qmgl/effect/particle/particle_storage.h"
#include "qmgl/effect/particle/particle_type_operations.h"
#include "qmgl/effect/particle/particle_update.h"
#include "qmgl/effect/particle/particle_work_pool.h"
#include "support/effect/effect_image.h"
#include "support/effect/expression_assembler.h"
#include "support/effect/particle_emitter_image.h"
#include "support/recording_allocator.h"

namespace {

using qmgl::ParticleEmitter;

constexpr uint32_t kOwnerStride = 512;
constexpr uint32_t kChildStrideBytes = 192;
constexpr int32_t kChildResourceAt = 112;  // the child particles' reference to their owner's state

// A composite emitter (type 3 or 8) with `children` type-0 child emitters
// and, when asked, one child emission record (rate 1 per step, a point
// shape) feeding child 0 through one spawn target.
class CompositeTypeRig {
public:
    CompositeTypeRig(int32_t type, uint32_t children, bool emission, qmgl::S_PARTICLE_POOL_BLOCK* pool,
                 uint8_t flagByte = 0, uint16_t capacity = 0)
    {
        m_emitterAt = testsupport::PlaceParticleEmitter(m_image, type, kOwnerStride, 8, pool);
        ParticleEmitter* e = Emitter();
        e->SetTypeField<uint8_t>(576, flagByte);
        e->SetTypeField<uint16_t>(578, capacity);
        m_headerAt = m_image.Reserve(80);
        SetFade(1.0f);
        m_image.Link(m_emitterAt + offsetof(ParticleEmitter, effectHeaderOffset), m_headerAt);
        std::vector<size_t> childAts;
        for (uint32_t i = 0; i < children; ++i) {
            const size_t at = testsupport::PlaceParticleEmitter(m_image, 0, kChildStrideBytes, 16, nullptr,
                                                                qmgl::kEmitterStateUpdateEnabled);
            m_image.At<ParticleEmitter>(at)->attributeOffsets[qmgl::kAttributeResource] = kChildResourceAt;
            childAts.push_back(at);
        }
        m_children = childAts;
        Table(2, childAts);
        if (emission) {
            const size_t recordAt = m_image.Reserve(sizeof(qmgl::S_CHILD_EMISSION));
            auto* record = m_image.At<qmgl::S_CHILD_EMISSION>(recordAt);
            record->recordSize = sizeof(qmgl::S_CHILD_EMISSION);
            record->flags = 3 | (type == 8 ? qmgl::kChildOwnerType8 : 0u);
            const size_t shapeAt = m_image.Reserve(qmgl::kEmitterShapeMaxBytes);
            qmgl::InitEmitterShape(m_image.At<qmgl::S_EMITTER_SHAPE>(shapeAt), qmgl::kShapePoint);
            m_image.At<qmgl::S_EMITTER_SHAPE>(shapeAt)->placement =
                Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
            m_image.Link(recordAt + offsetof(qmgl::S_CHILD_EMISSION, shapeOffset), shapeAt);
            m_image.Link(recordAt + offsetof(qmgl::S_CHILD_EMISSION, emitterOffset), m_emitterAt);
            testsupport::ExpressionAssembler one;
            one.Op(qmgl::ScalarOp::Const).Float(1.0f);
            const auto program = one.Finish(true);
            const size_t programAt = m_image.Place(program.Data(), program.size);
            const size_t targetAt = m_image.Reserve(sizeof(qmgl::CParticleSpawner));
            m_image.At<qmgl::CParticleSpawner>(targetAt)->recordSize = sizeof(qmgl::CParticleSpawner);
            m_image.Link(targetAt + offsetof(qmgl::CParticleSpawner, countProgram), programAt);
            m_image.Link(targetAt + offsetof(qmgl::CParticleSpawner, emitterSlot), childAts.at(0));
            const size_t targets = m_image.Reserve(4, 4);
            m_image.Link(targets, targetAt);
            m_image.Link(recordAt + offsetof(qmgl::S_CHILD_EMISSION, targetTableOffset), targets);
            record->targetCount = 1;
            Table(0, {recordAt});
            Table(1, {targetAt});
            EXPECT_TRUE(qmgl::BindParticleSpawner(m_image.At<qmgl::CParticleSpawner>(targetAt), m_image.Begin(),
                                                  m_image.End()));
        }
    }
    ParticleEmitter* Emitter() { return m_image.At<ParticleEmitter>(m_emitterAt); }
    ParticleEmitter* Child(size_t i) { return m_image.At<ParticleEmitter>(m_children.at(i)); }
    uint8_t* Params() { return Emitter()->Params(); }
    void SetFade(float fade) { std::memcpy(m_image.At<uint8_t>(m_headerAt) + 52, &fade, sizeof(fade)); }
    template <typename F>
    F Column(int32_t column)
    {
        return reinterpret_cast<F>(qmgl::FindParticleTypeOperation(Emitter(), column));
    }
    // An owner particle, running, alive for `life` seconds, emitting at `rate` per step.
    uint8_t* NewOwner(float life = 100.0f, float rate = 1.0f)
    {
        auto* p = static_cast<uint8_t*>(qmgl::AllocateParticle(Emitter()));
        std::memset(p + 32, 0, kOwnerStride - 32);  // pool records keep what they held
        const bool type8 = Emitter()->typeIndex == 8;
        qmgl::InitChildEmitterTransform(p + (type8 ? 144 : 96));
        std::memcpy(p + (type8 ? 136 : 324), &life, sizeof(life));
        std::memcpy(p + (type8 ? 372 : 336), &rate, sizeof(rate));
        return p;
    }
    uint8_t* NewChildParticle(size_t child, uint8_t* owner)
    {
        auto* p = static_cast<uint8_t*>(qmgl::AllocateParticle(Child(child)));
        std::memset(p + 32, 0, kChildStrideBytes - 32);
        uint8_t* state = owner != nullptr ? owner + (Emitter()->typeIndex == 8 ? 144 : 96) : nullptr;
        std::memcpy(p + kChildResourceAt, &state, sizeof(state));
        return p;
    }
    // One module of `kind` in the module list, writing at `destination`.
    void AddModule(int32_t kind, int32_t destination)
    {
        const size_t moduleAt = m_image.Reserve(32);
        m_image.At<qmgl::S_PARTICLE_MODIFIER>(moduleAt)->kind = kind;
        m_image.At<qmgl::S_PARTICLE_MODIFIER>(moduleAt)->destination = destination;
        const size_t table = m_image.Reserve(4, 4);
        m_image.Link(table, moduleAt);
        Emitter()->SetTypeField<int32_t>(516, 1);
        m_image.Link(m_emitterAt + 520, table);
    }
    void ReleaseAll()
    {
        for (size_t i = 0; i < m_children.size(); ++i)
            qmgl::ReleaseParticleBlocks(Child(i));
        qmgl::ReleaseParticleBlocks(Emitter());
    }

private:
    void Table(uint32_t group, const std::vector<size_t>& records)
    {
        const size_t table = m_image.Reserve(4 * records.size() + 4, 4);
        for (size_t i = 0; i < records.size(); ++i)
            m_image.Link(table + 4 * i, records[i]);
        Emitter()->SetTypeField<int32_t>(536 + 4 * group, static_cast<int32_t>(records.size()));
        m_image.Link(m_emitterAt + 552 + 4 * group, table);
    }
    testsupport::EffectImage m_image;
    size_t m_emitterAt = 0;
    size_t m_headerAt = 0;
    std::vector<size_t> m_children;
};

class CompositeTypesTest : public ::testing::Test {
protected:
    void SetUp() override { m_pool = qmgl::CParticleWorkPool::Create(&m_allocator, 1 << 16); }
    void TearDown() override
    {
        qmgl::CParticleWorkPool::DestroyPool(m_pool);
        EXPECT_EQ(m_allocator.LiveCount(), 0);
    }
    struct NoSink final : qmgl::ParticleDrawSink {
        void Add(void*, float, uint32_t) override {}
    };
    testsupport::RecordingAllocator m_allocator;
    qmgl::S_PARTICLE_POOL_BLOCK* m_pool = nullptr;
    NoSink m_sink;
};

TEST_F(CompositeTypesTest, LivenessCountsChildrenAndOwnParticlesOnlyWhileNotFaded)
{
    CompositeTypeRig rig(3, 2, false, m_pool);
    rig.Child(1)->workPool = m_pool;
    auto live = rig.Column<qmgl::particle_columns::HasLiveParticles>(9);
    EXPECT_FALSE(live(rig.Emitter()));
    rig.NewChildParticle(1, nullptr);
    EXPECT_TRUE(live(rig.Emitter())) << "a live child is enough";
    qmgl::ReleaseParticleBlocks(rig.Child(1));
    rig.NewOwner();
    EXPECT_TRUE(live(rig.Emitter()));
    rig.SetFade(1.0e-3f);
    EXPECT_FALSE(live(rig.Emitter())) << "its own particles do not count once faded";
    rig.ReleaseAll();
}

// An owner that dies in an update releases, in the same update, every child
// particle that holds its transform state.
TEST_F(CompositeTypesTest, ADyingOwnerReleasesItsChildParticlesInTheSameUpdate)
{
    CompositeTypeRig rig(3, 1, false, m_pool);
    rig.Child(0)->workPool = m_pool;
    rig.Emitter()->SetTypeField<uint32_t>(524, qmgl::kParticleDataDieAtLife);
    uint8_t* dying = rig.NewOwner(0.5f);
    uint8_t* staying = rig.NewOwner(100.0f);
    rig.NewChildParticle(0, dying);
    rig.NewChildParticle(0, dying);
    rig.NewChildParticle(0, staying);
    rig.Column<qmgl::particle_columns::UpdateParticles>(3)(rig.Emitter(), 1.0f, false);
    EXPECT_EQ(qmgl::CountOwnParticles(rig.Emitter()), 1u);
    EXPECT_EQ(qmgl::CountOwnParticles(rig.Child(0)), 1u) << "only the child of the living owner is left";
    rig.ReleaseAll();
}

// A particle that is not running is not aged and emits nothing, but its
// children still update; a running one emits into child 0.
TEST_F(CompositeTypesTest, OnlyRunningParticlesAgeAndEmitButChildrenAlwaysUpdate)
{
    for (const bool running : {false, true}) {
        CompositeTypeRig rig(3, 1, true, m_pool);
        rig.Child(0)->workPool = m_pool;
        uint8_t* owner = rig.NewOwner();
        if (!running)
            reinterpret_cast<qmgl::S_PARTICLE_RECORD_LINKS*>(owner)->flags &= ~qmgl::kParticleRunning;
        uint8_t* child = rig.NewChildParticle(0, owner);
        rig.Column<qmgl::particle_columns::UpdateParticles>(3)(rig.Emitter(), 0.5f, false);
        float age = 0, childAge = 0;
        std::memcpy(&age, owner + 320, sizeof(age));
        std::memcpy(&childAge, child + 108, sizeof(childAge));
        EXPECT_EQ(age, running ? 0.5f : 0.0f) << running;
        EXPECT_EQ(childAge, 0.5f) << "the child updates either way";
        EXPECT_EQ(qmgl::CountOwnParticles(rig.Child(0)), running ? 2u : 1u) << "one spawn per step when running";
        rig.ReleaseAll();
    }
}

TEST_F(CompositeTypesTest, RetiringKillsOnlyFinishedOwnersNoChildHolds)
{
    struct Case {
        const char* name;
        float rate;
        uint32_t uses;
        bool killed;
    };
    const Case cases[] = {
        {"rate at the floor, no child holding it", 1.1920929e-3f, 1, true},
        {"still emitting", 0.01f, 1, false},
        {"a child still holds it", 0.0f, 2, false},
    };
    for (const Case& c : cases) {
        CompositeTypeRig rig(3, 1, true, m_pool);
        rig.Emitter()->SetTypeField<uint32_t>(524, qmgl::kCompositeDataRetire);
        rig.Child(0)->workPool = m_pool;
        uint8_t* owner = rig.NewOwner(100.0f, c.rate);
        std::memcpy(owner + 96 + 8, &c.uses, sizeof(c.uses));
        rig.Column<qmgl::particle_columns::UpdateParticles>(3)(rig.Emitter(), 0.0f, false);
        EXPECT_EQ(qmgl::CountOwnParticles(rig.Emitter()), c.killed ? 0u : 1u) << c.name;
        rig.ReleaseAll();
    }
}

void NoModuleWork(qmgl::S_PARTICLE_MODIFIER*, void*, const void*, float) {}
bool StillChanging(qmgl::S_PARTICLE_MODIFIER*, const void*)
{
    return true;
}

// A finished owner stays while a module that writes into its rate ranges
// says it will still change them (type 3: 332 + 12 per module range, their
// count at 328; type 8: 368-379); modules elsewhere are not asked.
TEST_F(CompositeTypesTest, RetiringAsksTheModulesThatDriveTheRates)
{
    constexpr int32_t kKind = 0;
    const qmgl::S_PARTICLE_MODIFIER_OPERATIONS saved = qmgl::ParticleModifierTable[kKind];
    qmgl::ParticleModifierTable[kKind].Apply = &NoModuleWork;
    qmgl::ParticleModifierTable[kKind].IsActive = &StillChanging;
    struct Case {
        const char* name;
        int32_t type;
        uint32_t ranges;
        int32_t destination;
        bool killed;
    };
    const Case cases[] = {
        {"type 3, the first range begins at 332", 3, 1, 332, false},
        {"type 3, the last byte of the range", 3, 2, 355, false},
        {"type 3, past the ranges", 3, 2, 356, true},
        {"type 3, no module range", 3, 0, 336, true},
        {"type 8, its slot", 8, 0, 372, false},
        {"type 8, the range begins at 368", 8, 0, 368, false},
        {"type 8, past it", 8, 0, 380, true},
    };
    for (const Case& c : cases) {
        CompositeTypeRig rig(c.type, 1, true, m_pool);
        rig.Emitter()->SetTypeField<uint32_t>(524, qmgl::kCompositeDataRetire);
        rig.Child(0)->workPool = m_pool;
        rig.AddModule(kKind, c.destination);
        uint8_t* owner = rig.NewOwner(100.0f, 0.0f);
        std::memcpy(owner + 328, &c.ranges, sizeof(c.ranges));
        rig.Column<qmgl::particle_columns::UpdateParticles>(3)(rig.Emitter(), 0.0f, false);
        EXPECT_EQ(qmgl::CountOwnParticles(rig.Emitter()), c.killed ? 0u : 1u) << c.name;
        rig.ReleaseAll();
    }
    qmgl::ParticleModifierTable[kKind] = saved;
}

// Capacity 3, five child particles: three entries in child order, each the
// child's floats at 128, 132, 136 and 72; more than one entry.
TEST_F(CompositeTypesTest, TypeEightsPointListKeepsItsCapacity)
{
    CompositeTypeRig rig(8, 2, false, m_pool, qmgl::kType8KeepsPointList, 3);
    ASSERT_TRUE(rig.Column<qmgl::particle_columns::AllocateStorage>(16)(rig.Emitter(), &m_allocator));
    qmgl::ParticlePointList* list = qmgl::CompositePointList(rig.Emitter());
    ASSERT_NE(list, nullptr);
    std::vector<uint8_t*> particles;
    for (int i = 0; i < 5; ++i) {
        uint8_t* p = rig.NewChildParticle(i < 2 ? 0 : 1, nullptr);
        const float values[4] = {10.0f * i, 10.0f * i + 1, 10.0f * i + 2, 10.0f * i + 3};
        std::memcpy(p + 128, values, 12);
        std::memcpy(p + 72, values + 3, 4);
        particles.push_back(p);
    }
    list->dirty = 1;
    qmgl::EffectViewRecord view{};
    rig.Column<qmgl::particle_columns::SubmitParticles>(4)(rig.Emitter(), &m_sink, &view);
    ASSERT_EQ(list->count, 3u);
    EXPECT_EQ(list->moreThanOne, 1);
    EXPECT_EQ(list->dirty, 0);
    // Child 0's live list runs newest first, then child 1's.
    const uint8_t* expected[3] = {particles[1], particles[0], particles[4]};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list->entries[i].x, *reinterpret_cast<const float*>(expected[i] + 128)) << i;
        EXPECT_EQ(list->entries[i].w, *reinterpret_cast<const float*>(expected[i] + 72)) << i;
    }
    ASSERT_NE(list->segmentA, nullptr) << "the spline was fitted";
    float at[4];
    qmgl::EvaluateSegmentCurve(reinterpret_cast<const uint8_t*>(list), at, 1, 1.0f);
    EXPECT_NEAR(at[0], list->entries[2].x, 1e-4f) << "segment 1 ends on entry 2";
    rig.Column<qmgl::particle_columns::ReleaseStorage>(17)(rig.Emitter(), &m_allocator);
    uint64_t word = 1;
    std::memcpy(&word, rig.Params() + 56, sizeof(word));
    EXPECT_EQ(word, 0u);
    rig.ReleaseAll();
}

TEST_F(CompositeTypesTest, TypeEightWithoutThePointListBitNeverTouchesByte56)
{
    CompositeTypeRig rig(8, 1, false, m_pool);
    const uint64_t mark = 0xA5A5A5A5A5A5A5A5ull;
    std::memcpy(rig.Params() + 56, &mark, sizeof(mark));
    ASSERT_TRUE(rig.Column<qmgl::particle_columns::AllocateStorage>(16)(rig.Emitter(), &m_allocator));
    qmgl::EffectViewRecord view{};
    rig.Column<qmgl::particle_columns::SubmitParticles>(4)(rig.Emitter(), &m_sink, &view);
    rig.Column<qmgl::particle_columns::ReleaseStorage>(17)(rig.Emitter(), &m_allocator);
    uint64_t word = 0;
    std::memcpy(&word, rig.Params() + 56, sizeof(word));
    EXPECT_EQ(word, mark);
    EXPECT_EQ(qmgl::CompositePointList(rig.Emitter()), nullptr);
}

// The second child's storage is refused: false, and the release gives back
// what the first child and the emitter took.
// The point list pointer is made by the storage allocation: the bytes the
// data hold there are cleared with the run-time words, for the emitter and
// (by the copy reset) for type-8 children.
TEST_F(CompositeTypesTest, TheDataNeverHoldTypeEightsPointList)
{
    CompositeTypeRig rig(8, 0, false, m_pool, 0x10, 3);
    const uint64_t junk = 0x0123456789ABCDEFull;
    std::memcpy(rig.Params() + 56, &junk, sizeof(junk));
    qmgl::ClearEmitterRunTimeWords(rig.Emitter());
    EXPECT_EQ(qmgl::CompositePointList(rig.Emitter()), nullptr);

    CompositeTypeRig parent(3, 1, false, m_pool);
    ParticleEmitter* child = parent.Child(0);
    child->typeIndex = 8;
    child->SetTypeField<uint8_t>(576, 0x10);
    std::memcpy(child->Params() + 56, &junk, sizeof(junk));
    parent.Column<qmgl::particle_columns::EmitterOnly>(21)(parent.Emitter());
    EXPECT_EQ(qmgl::CompositePointList(child), nullptr);
}

TEST_F(CompositeTypesTest, AFailingChildAllocationFailsAndTheReleaseFreesEverything)
{
    CompositeTypeRig rig(3, 2, false, nullptr);
    const int32_t before = m_allocator.LiveCount();
    m_allocator.FailAfter(2, 1);  // the emitter's and the first child's chunks pass
    EXPECT_FALSE(rig.Column<qmgl::particle_columns::AllocateStorage>(16)(rig.Emitter(), &m_allocator));
    m_allocator.FailAfter(0, 0);
    EXPECT_NE(rig.Child(0)->firstBlock, nullptr);
    EXPECT_EQ(rig.Child(1)->firstBlock, nullptr);
    rig.Column<qmgl::particle_columns::ReleaseStorage>(17)(rig.Emitter(), &m_allocator);
    EXPECT_EQ(m_allocator.LiveCount(), before);
}

TEST_F(CompositeTypesTest, DrawParameterMessagesOfTypeEight)
{
    CompositeTypeRig rig(8, 0, false, m_pool);
    uint32_t record[9] = {1, 2, 3, 4, 5, 6, 0x80402010u, 0x3F000000u, 5};
    qmgl::S_PARTICLE_MESSAGE_PAYLOAD message{0, record};
    void* payload = &message;
    auto handle = rig.Column<qmgl::particle_columns::HandleMessage>(1);
    handle(rig.Emitter(), 16, &payload);
    uint32_t colour = 0, value = 0;
    std::memcpy(&colour, rig.Params() + 48, 4);
    std::memcpy(&value, rig.Params() + 52, 4);
    EXPECT_EQ(colour, 0x80402010u);
    EXPECT_EQ(value, 0x3F000000u);
    EXPECT_EQ(rig.Emitter()->flags & qmgl::kEmitterStateBlendMask, 3u);
    uint32_t back[9] = {};
    message.data = back;
    handle(rig.Emitter(), 17, &payload);
    uint32_t expectedState[6];
    qmgl::GetDrawState(expectedState, rig.Params() + 32);
    EXPECT_EQ(std::memcmp(back, expectedState, sizeof(expectedState)), 0);
    EXPECT_EQ(back[3], record[3]) << "the draw kind";
    EXPECT_EQ(back[6], record[6]);
    EXPECT_EQ(back[7], record[7]);
    EXPECT_EQ(back[8], 5u);
}

// Message 6 recolours the float colour attributes (kind 15, all four
// channels at 255: 1.0 in each the emitter has), except on selector 0x93;
// message 18 reads type 8's colour back on selector 0x95 only.
TEST_F(CompositeTypesTest, ColourMessagesReachTheFloatColoursAndTypeEightsColour)
{
    CompositeTypeRig rig(3, 0, false, m_pool);
    rig.Emitter()->attributeOffsets[36] = 400;  // red
    rig.Emitter()->attributeOffsets[39] = 412;  // alpha
    uint8_t* owner = rig.NewOwner();
    qmgl::S_EFFECT_VALUE_SOURCE white{};
    white.kind = 15;
    white.code = qmgl::MakeValueCode(qmgl::kValueTypeRaw, 4);
    white.value.u32 = 0xFFFFFFFFu;
    void* payload = &white;
    auto handle = rig.Column<qmgl::particle_columns::HandleMessage>(1);
    auto floatAt = [owner](uint32_t at) {
        float v;
        std::memcpy(&v, owner + at, sizeof(v));
        return v;
    };
    handle(rig.Emitter(), 0x9306, &payload);
    EXPECT_EQ(floatAt(400), 0.0f) << "selector 0x93 does nothing";
    handle(rig.Emitter(), 0x9106, &payload);
    EXPECT_EQ(floatAt(400), 1.0f);
    EXPECT_EQ(floatAt(412), 1.0f);
    EXPECT_EQ(floatAt(404), 0.0f) << "an attribute the emitter lacks";
    rig.ReleaseAll();

    CompositeTypeRig eight(8, 0, false, m_pool);
    const uint32_t colour = 0x11223344u;
    std::memcpy(eight.Params() + 48, &colour, sizeof(colour));
    uint32_t read = 0;
    uint8_t done = 0;
    qmgl::S_EFFECT_VALUE_TARGET target{15, &read, &done};
    payload = &target;
    auto handle8 = eight.Column<qmgl::particle_columns::HandleMessage>(1);
    handle8(eight.Emitter(), 0x9112, &payload);
    EXPECT_EQ(done, 0) << "only the query selector reads";
    handle8(eight.Emitter(), 0x9512, &payload);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(read, colour);
    CompositeTypeRig three(3, 0, false, m_pool);
    done = 0;
    three.Column<qmgl::particle_columns::HandleMessage>(1)(three.Emitter(), 0x9512, &payload);
    EXPECT_EQ(done, 0) << "type 3 has no colour to read";
}

// Message 7 with selector 0x93 and index 2 reaches only the third child;
// index 0xFF every child.
TEST_F(CompositeTypesTest, RecordMessagesReachTheAddressedChildren)
{
    CompositeTypeRig rig(3, 3, false, m_pool);
    auto sendEnable = [&rig](uint32_t index, uint32_t enable) {
        uint32_t word = enable;
        // Message 0 of the common handler: state bit 5 from the payload word.
        qmgl::S_PARTICLE_MESSAGE_PAYLOAD inner{index << 24 | 0x9300u, &word};
        void* payload = &inner;
        rig.Column<qmgl::particle_columns::HandleMessage>(1)(rig.Emitter(), 7, &payload);
    };
    for (int i = 0; i < 3; ++i)
        rig.Child(i)->flags &= ~qmgl::kEmitterStateUpdateEnabled;
    sendEnable(2, 1);
    EXPECT_EQ(rig.Child(0)->flags & qmgl::kEmitterStateUpdateEnabled, 0u);
    EXPECT_EQ(rig.Child(1)->flags & qmgl::kEmitterStateUpdateEnabled, 0u);
    EXPECT_NE(rig.Child(2)->flags & qmgl::kEmitterStateUpdateEnabled, 0u);
    sendEnable(0xFF, 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(rig.Child(i)->flags & qmgl::kEmitterStateUpdateEnabled, 0u) << i;
    sendEnable(3, 0);  // past the count: nobody
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(rig.Child(i)->flags & qmgl::kEmitterStateUpdateEnabled, 0u) << i;
}

}  // namespace
