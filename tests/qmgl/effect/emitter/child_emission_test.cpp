#include "qmgl/effect/emitter/child_emission.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "qmgl/effect/effect_random.h"
#include "qmgl/effect/emitter/emitter_shape.h"
#include "qmgl/effect/emitter/particle_spawner.h"
#include "qmgl/effect/expression/expression_program.h"
#include "qmgl/effect/particle/particle_chunk.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/effect/particle/particle_initialisers.h"
#include "qmgl/effect/particle/particle_runtime_tables.h"
#include "qmgl/effect/particle/particle_storage.h"
#include "qmgl/effect/particle/particle_type_table.h"
#include "qmgl/effect/particle/particle_work_pool.h"
#include "support/effect/effect_image.h"
#include "support/effect/effect_random_steps.h"
#include "support/effect/expression_assembler.h"
#include "support/effect/fake_particle_types.h"
#include "support/effect/particle_emitter_image.h"
#include "support/recording_allocator.h"

namespace {

using Math::Vector4;
using qmgl::CParticleSpawner;
using qmgl::ParticleEmitter;
using qmgl::S_CHILD_EMISSION;

constexpr uint32_t kChildStride = 128;
constexpr uint32_t kOwnerBytes = 512;

struct ChildBirth {
    Vector4 position;
    const void* frame;
};
std::vector<ChildBirth>& ChildBirths()
{
    static std::vector<ChildBirth> births;
    return births;
}
std::vector<float>& ChildBirthSteps()
{
    static std::vector<float> steps;
    return steps;
}
void RecordChildBirth(const void*, ParticleEmitter*, void*, const void*, const void*, const void* position,
                      const void* frame)
{
    ChildBirths().push_back({*static_cast<const Vector4*>(position), frame});
}
void RecordChildStep(ParticleEmitter*, void*, float dt)
{
    ChildBirthSteps().push_back(dt);
}

// A child emission record with a point shape at (1, 2, 3), spawn targets
// (one particle per burst) each feeding its own type-0 emitter, the owning
// emitter and a type-3 owner particle whose transform state moves +2 along
// x per second.
class ChildEmissionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pool = qmgl::CParticleWorkPool::Create(&m_allocator, 1 << 18);
        qmgl::ParticleTypeTable[0][qmgl::kParticleTypeUpdateParticle] =
            reinterpret_cast<qmgl::ParticleTypeOperation>(&RecordChildStep);
        m_previousRunner = qmgl::SetParticleInitialiserRunner(&RecordChildBirth);
        ChildBirths().clear();
        ChildBirthSteps().clear();
        m_recordAt = m_image.Reserve(sizeof(S_CHILD_EMISSION));
        Record()->recordSize = sizeof(S_CHILD_EMISSION);
        m_shapeAt = m_image.Reserve(qmgl::kEmitterShapeMaxBytes);
        auto* shape = m_image.At<qmgl::S_EMITTER_SHAPE>(m_shapeAt);
        qmgl::InitEmitterShape(shape, qmgl::kShapePoint);
        shape->placement = Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1, 2, 3, 1}}};
        m_image.Link(m_recordAt + offsetof(S_CHILD_EMISSION, shapeOffset), m_shapeAt);
        m_ownerEmitterAt = m_image.Reserve(sizeof(ParticleEmitter));
        auto* owning = m_image.At<ParticleEmitter>(m_ownerEmitterAt);
        for (int32_t& offset : owning->attributeOffsets)
            offset = -1;
        m_image.Link(m_recordAt + offsetof(S_CHILD_EMISSION, emitterOffset), m_ownerEmitterAt);
        m_ownerAt = m_image.Reserve(kOwnerBytes);
        qmgl::InitChildEmitterTransform(Owner() + qmgl::kType3ChildTransformAt);
        PutOwner<float>(qmgl::kType3ChildTransformAt + qmgl::kChildTransformRateAt + 48, 2.0f);
        Record()->owner = Owner();
        testsupport::ExpressionAssembler one;
        one.Op(qmgl::ScalarOp::Const).Float(1.0f);
        const auto program = one.Finish(true);
        m_programAt = m_image.Place(program.Data(), program.size);
    }
    void TearDown() override
    {
        for (size_t at : m_emitters) {
            auto* emitter = m_image.At<ParticleEmitter>(at);
            for (qmgl::S_PARTICLE_CHUNK* block = emitter->firstBlock; block != nullptr; block = block->next) {
                while (block->liveHead != nullptr)
                    qmgl::ReleaseRecord(block, block->liveHead);
            }
            qmgl::ReleaseParticleBlocks(emitter);
        }
        qmgl::SetParticleInitialiserRunner(m_previousRunner);
        qmgl::CParticleWorkPool::DestroyPool(m_pool);
    }
    // Targets, each with its own emitter of `capacity` records (0: none);
    // their table `tableShift` bytes past a 4-byte boundary.
    void AddTargets(std::vector<uint32_t> capacities, size_t tableShift = 0)
    {
        for (uint32_t capacity : capacities) {
            const size_t targetAt = m_image.Reserve(sizeof(CParticleSpawner));
            m_image.At<CParticleSpawner>(targetAt)->recordSize = sizeof(CParticleSpawner);
            m_image.Link(targetAt + offsetof(CParticleSpawner, countProgram), m_programAt);
            if (capacity != 0) {
                const size_t emitterAt =
                    testsupport::PlaceParticleEmitter(m_image, 0, kChildStride, capacity, nullptr, 0, true);
                m_image.Link(targetAt + offsetof(CParticleSpawner, emitterSlot), emitterAt);
                m_emitters.push_back(emitterAt);
            }
            m_targets.push_back(targetAt);
        }
        const size_t table = m_image.Reserve(4 * m_targets.size() + tableShift, 4) + tableShift;
        for (size_t i = 0; i < m_targets.size(); ++i)
            m_image.Link(table + 4 * i, m_targets[i]);
        m_image.Link(m_recordAt + offsetof(S_CHILD_EMISSION, targetTableOffset), table);
        Record()->targetCount = static_cast<uint32_t>(m_targets.size());
        for (size_t at : m_targets)
            ASSERT_TRUE(qmgl::BindParticleSpawner(m_image.At<CParticleSpawner>(at), m_image.Begin(), m_image.End()));
        for (size_t at : m_emitters)
            m_image.At<ParticleEmitter>(at)->workPool = m_pool;
    }
    void SetRate(float rate, uint32_t flags, uint32_t slot = 0)
    {
        Record()->flags = flags;
        Record()->rateSlot = slot;
        PutOwner(qmgl::kType3RateSlotsAt + 12 * slot, rate);
        PutOwner(qmgl::kType3RateSlotsAt + 12 * slot + 4, 0.0f);
    }
    float Fraction(uint32_t slot = 0)
    {
        float value;
        std::memcpy(&value, Owner() + qmgl::kType3RateSlotsAt + 12 * slot + 4, sizeof(value));
        return value;
    }
    template <typename T>
    void PutOwner(uint32_t at, T value)
    {
        std::memcpy(Owner() + at, &value, sizeof(T));
    }
    S_CHILD_EMISSION* Record() { return m_image.At<S_CHILD_EMISSION>(m_recordAt); }
    uint8_t* Owner() { return m_image.At<uint8_t>(m_ownerAt); }
    CParticleSpawner* Target(size_t i) { return m_image.At<CParticleSpawner>(m_targets[i]); }
    uint32_t Live(size_t emitter) { return qmgl::CountParticles(m_image.At<ParticleEmitter>(m_emitters[emitter])); }

    testsupport::ParticleTypeTableScope m_table;
    testsupport::RecordingAllocator m_allocator;
    qmgl::S_PARTICLE_POOL_BLOCK* m_pool = nullptr;
    qmgl::ParticleInitialiserRunner m_previousRunner = nullptr;
    testsupport::EffectImage m_image;
    size_t m_recordAt = 0, m_shapeAt = 0, m_ownerEmitterAt = 0, m_ownerAt = 0, m_programAt = 0;
    std::vector<size_t> m_targets;
    std::vector<size_t> m_emitters;
};

TEST_F(ChildEmissionTest, RateModesCarryTheFraction)
{
    struct Case {
        const char* name;
        uint32_t mode;
        float rate, dt;
        std::vector<uint32_t> spawns;
    };
    const Case cases[] = {
        {"per second: rate 10, dt 0.25", 1, 10.0f, 0.25f, {2, 3, 2, 3}},
        {"per step ignores dt: rate 1.5", 3, 1.5f, 0.25f, {1, 2, 1, 2}},
        {"per step, rate 0.4", 0, 0.4f, 9.0f, {0, 0, 1, 0, 1}},
    };
    AddTargets({256});
    for (const Case& c : cases) {
        SetRate(c.rate, c.mode);
        for (size_t step = 0; step < c.spawns.size(); ++step) {
            ChildBirths().clear();
            qmgl::EmitChildParticles(Record(), c.dt);
            EXPECT_EQ(ChildBirths().size(), c.spawns[step]) << c.name << ", step " << step;
        }
    }
    EXPECT_EQ(ChildBirths().empty() ? nullptr : ChildBirths()[0].frame,
              static_cast<const void*>(Owner() + qmgl::kType3ChildTransformAt))
        << "children hold the owner's transform state";
}

// Rate 4 per second over dt 1, spread: spawns 3, 2, 1, 0 in that order, each
// moved back along the owner's motion by t = 0.75, 0.5, 0.25, 0 and keeping
// t of the step; with bit 8 the whole step is added.
TEST_F(ChildEmissionTest, SpreadSpawnsAreMovedBackAlongTheOwnersMotion)
{
    AddTargets({256});
    for (const bool keepStep : {false, true}) {
        SetRate(4.0f, 1 | qmgl::kChildSpread | (keepStep ? qmgl::kChildKeepsStep : 0u));
        ChildBirths().clear();
        ChildBirthSteps().clear();
        qmgl::EmitChildParticles(Record(), 1.0f);
        ASSERT_EQ(ChildBirths().size(), 4u);
        const float t[4] = {0.75f, 0.5f, 0.25f, 0.0f};
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(ChildBirths()[i].position.x, 1.0f - 2.0f * t[i]) << i;
            EXPECT_FLOAT_EQ(ChildBirths()[i].position.y, 2.0f) << i;
            EXPECT_FLOAT_EQ(ChildBirthSteps()[i], t[i] + (keepStep ? 1.0f : 0.0f)) << i;
        }
    }
    // Without bit 6 nothing moves, and without bit 8 no step is kept.
    SetRate(2.0f, 1);
    ChildBirths().clear();
    ChildBirthSteps().clear();
    qmgl::EmitChildParticles(Record(), 1.0f);
    ASSERT_EQ(ChildBirths().size(), 2u);
    EXPECT_FLOAT_EQ(ChildBirths()[1].position.x, 1.0f);
    EXPECT_EQ(ChildBirthSteps()[0], 0.0f);
    SetRate(2.0f, 1 | qmgl::kChildKeepsStep);
    ChildBirthSteps().clear();
    qmgl::EmitChildParticles(Record(), 0.5f);
    ASSERT_EQ(ChildBirthSteps().size(), 1u);
    EXPECT_EQ(ChildBirthSteps()[0], 0.5f);
}

// The table of target offsets lies where the data put it, on no boundary:
// its entries are read whole wherever it lies.
TEST_F(ChildEmissionTest, ATargetTableOffItsBoundaryIsFollowed)
{
    AddTargets({256, 256}, 2);
    ASSERT_TRUE(qmgl::ValidateChildEmission(Record(), m_image.Begin(), m_image.End(), kOwnerBytes));
    EXPECT_EQ(Record()->Target(1), Target(1));
    SetRate(2.0f, 3);
    qmgl::EmitChildParticles(Record(), 0.1f);
    EXPECT_EQ(Live(0), 2u);
    EXPECT_EQ(Live(1), 2u);
}

TEST_F(ChildEmissionTest, ForcedTargetsAndFullEmitters)
{
    AddTargets({1, 256});
    Target(1)->mode |= qmgl::kTargetForceSource;
    Target(0)->mode |= qmgl::kTargetForced;
    SetRate(3.0f, 3);
    qmgl::EmitChildParticles(Record(), 0.1f);
    EXPECT_EQ(Target(0)->mode & qmgl::kTargetForced, 0u) << "cleared: neither bit 10 nor its own bit 6";
    EXPECT_NE(Target(1)->mode & qmgl::kTargetForced, 0u) << "its own bit 6";
    EXPECT_EQ(Live(0), 1u) << "the full emitter makes no more";
    EXPECT_EQ(Live(1), 3u) << "and the emission goes on";
    SetRate(1.0f, 3 | qmgl::kChildForcesTargets);
    qmgl::EmitChildParticles(Record(), 0.1f);
    EXPECT_NE(Target(0)->mode & qmgl::kTargetForced, 0u) << "bit 10 forces every target";
}

// The count per step is capped (one random step per burst shows how many
// bursts ran: the targets have no emitter); an amount that is not finite
// makes none and leaves no fraction.
TEST_F(ChildEmissionTest, SpawnsPerStepAreCappedAndNonFiniteRatesMakeNone)
{
    AddTargets({0});
    auto bursts = [this](float rate) {
        SetRate(rate, 3);
        return testsupport::CountEffectRandomSteps([this] { qmgl::EmitChildParticles(Record(), 0.1f); },
                                                   2 * qmgl::kMaxChildSpawnsPerStep);
    };
    EXPECT_EQ(bursts(3.0f), 3u);
    EXPECT_EQ(bursts(1.0e6f), qmgl::kMaxChildSpawnsPerStep);
    for (const float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        EXPECT_EQ(bursts(bad), 0u) << bad;
        EXPECT_EQ(Fraction(), 0.0f) << bad;
    }
}

// A rate slot index from the data must keep the slot inside the owner.
// The targets burst with the owner particle as their programs' base (and
// the 416-byte idle spawn context outside bursts): a load past either is
// refused, as any spawner's load past the spawn context is.
TEST_F(ChildEmissionTest, TargetProgramsLoadOnlyInsideTheirBase)
{
    AddTargets({256});
    struct Case {
        uint32_t offset, stride;
        bool valid;
    };
    for (const Case& c : {Case{340, 344, true}, Case{344, 344, false}, Case{412, 1024, true}, Case{416, 1024, false}}) {
        testsupport::ExpressionAssembler load;
        load.Op(qmgl::ScalarOp::Load).Word(c.offset);
        const auto program = load.Finish(true);
        const size_t programAt = m_image.Place(program.Data(), program.size);
        m_image.Link(m_targets[0] + offsetof(CParticleSpawner, countProgram), programAt);
        EXPECT_EQ(qmgl::ValidateChildEmission(Record(), m_image.Begin(), m_image.End(), c.stride), c.valid)
            << c.offset << " in " << c.stride;
        EXPECT_EQ(qmgl::ValidateParticleSpawner(Target(0), m_image.Begin(), m_image.End()), c.offset < 416)
            << c.offset;
    }
}

TEST_F(ChildEmissionTest, ValidationRefusesASlotOutsideTheOwner)
{
    AddTargets({256});
    const uint32_t stride = 512;
    struct Case {
        uint32_t slot;
        uint32_t flags;
        bool valid;
    };
    // (512 - 8 - 336) / 12 = 14: slot 14 ends at 512.
    for (const Case& c : {Case{0, 0, true}, Case{14, 0, true}, Case{15, 0, false}, Case{0xFFFFFFFFu, 0, false},
                          Case{0xFFFFFFFFu, qmgl::kChildOwnerType8, true}}) {
        Record()->rateSlot = c.slot;
        Record()->flags = c.flags;
        EXPECT_EQ(qmgl::ValidateChildEmission(Record(), m_image.Begin(), m_image.End(), stride), c.valid)
            << "slot " << c.slot;
    }
    Record()->rateSlot = 0;
    EXPECT_FALSE(qmgl::ValidateChildEmission(Record(), m_image.Begin(), m_image.End(), 340)) << "a short owner";
    const auto* shifted = reinterpret_cast<const S_CHILD_EMISSION*>(reinterpret_cast<const uint8_t*>(Record()) + 4);
    EXPECT_FALSE(qmgl::ValidateChildEmission(shifted, m_image.Begin(), m_image.End(), stride))
        << "a record off its 8-byte alignment";
    Record()->targetCount = 1000;
    EXPECT_FALSE(qmgl::ValidateChildEmission(Record(), m_image.Begin(), m_image.End(), stride))
        << "a target table past the data";
}

}  // namespace
