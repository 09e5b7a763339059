#include "qmgl/effect/emitter/particle_spawn_block.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "qmgl/core/math/math_constants.h"
#include "qmgl/effect/emitter/particle_generator.h"
#include "qmgl/effect/expression/expression_program.h"
#include "qmgl/effect/particle/particle_chunk.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/effect/particle/particle_emitter_validator.h"
#include "qmgl/effect/particle/particle_initialisers.h"
#include "qmgl/effect/particle/particle_runtime_tables.h"
#include "qmgl/effect/particle/particle_storage.h"
#include "qmgl/effect/particle/particle_type_operations.h"
#include "qmgl/effect/particle/particle_type_table.h"
#include "qmgl/effect/particle/particle_update.h"
#include "qmgl/effect/particle/particle_work_pool.h"
#include "support/effect/effect_image.h"
#include "support/effect/effect_random_steps.h"
#include "support/effect/expression_assembler.h"
#include "support/effect/fake_particle_types.h"
#include "support/effect/particle_emitter_image.h"
#include "support/recording_allocator.h"

namespace spawn_block_test {

using Math::Matrix44;
using Math::Vector4;
using qmgl::CParticleSpawner;
using qmgl::ParticleEmitter;
using qmgl::S_PARTICLE_SPAWN_BLOCK;

constexpr uint32_t kStride = 128;
constexpr uint32_t kSpawnBlockField = 540;  // types 0-2, 4-7, 9, 12-14
constexpr int32_t kScaleAttribute = 41;

// What one new particle of the target emitter was made with.
struct Birth {
    Matrix44 matrix;
    Vector4 position;
    Vector4 offset;
    float scale;
    const void* base;
    const void* frame;
};
std::vector<Birth>& Births()
{
    static std::vector<Birth> births;
    return births;
}
void RecordBirth(const void*, ParticleEmitter*, void*, const void* spawner, const void* matrix, const void* position,
                 const void* frame)
{
    const auto* s = static_cast<const CParticleSpawner*>(spawner);
    Births().push_back({*static_cast<const Matrix44*>(matrix), *static_cast<const Vector4*>(position),
                        s->positionOffset, s->positionScale, s->programBase, frame});
}
// The target's particles do nothing in their first update.
void StayStill(ParticleEmitter*, void*, float) {}

Matrix44 Translation(float x, float y, float z)
{
    Matrix44 m = Math::IdentityMatrix();
    m.r[3] = {x, y, z, 1.0f};
    return m;
}

// A type-0 source emitter whose spawn-on-particle block bursts one particle
// (count program 1) into a type-0 target emitter of 256 records.
class ParticleSpawnBlockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pool = qmgl::CParticleWorkPool::Create(&m_allocator, 1 << 18);
        qmgl::ParticleTypeTable[0][qmgl::kParticleTypeUpdateParticle] =
            reinterpret_cast<qmgl::ParticleTypeOperation>(&StayStill);
        m_previousRunner = qmgl::SetParticleInitialiserRunner(&RecordBirth);
        Births().clear();
        m_sourceAt = AddEmitter(64);
        m_targetAt = AddEmitter(256);
        m_blockAt = m_image.Reserve(sizeof(S_PARTICLE_SPAWN_BLOCK));
        Block()->spawner.recordSize = sizeof(CParticleSpawner);
        testsupport::ExpressionAssembler one;
        one.Op(qmgl::ScalarOp::Const).Float(1.0f);
        const auto program = one.Finish(true);
        m_countAt = m_image.Place(program.Data(), program.size);
        m_image.Link(m_blockAt + offsetof(CParticleSpawner, countProgram), m_countAt);
        m_image.Link(m_blockAt + offsetof(CParticleSpawner, emitterSlot), m_targetAt);
        m_image.Link(m_sourceAt + kSpawnBlockField, m_blockAt);
        m_particle.assign(kStride, 0);
    }
    void TearDown() override
    {
        for (size_t at : {m_sourceAt, m_targetAt}) {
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
    size_t AddEmitter(uint32_t capacity)
    {
        return testsupport::PlaceParticleEmitter(m_image, 0, kStride, capacity, m_pool, 0, true);
    }
    void Bind()
    {
        ASSERT_TRUE(qmgl::ValidateParticleSpawnBlock(Block(), m_image.Begin(), m_image.End(), kStride));
        qmgl::BindParticleSpawnBlock(Block());
    }
    template <typename T>
    void Put(uint32_t at, T value)
    {
        std::memcpy(m_particle.data() + at, &value, sizeof(T));
    }
    S_PARTICLE_SPAWN_BLOCK* Block() { return m_image.At<S_PARTICLE_SPAWN_BLOCK>(m_blockAt); }
    ParticleEmitter* Source() { return m_image.At<ParticleEmitter>(m_sourceAt); }
    ParticleEmitter* Target() { return m_image.At<ParticleEmitter>(m_targetAt); }

    testsupport::ParticleTypeTableScope m_table;
    testsupport::RecordingAllocator m_allocator;
    qmgl::S_PARTICLE_POOL_BLOCK* m_pool = nullptr;
    qmgl::ParticleInitialiserRunner m_previousRunner = nullptr;
    testsupport::EffectImage m_image;
    size_t m_sourceAt = 0, m_targetAt = 0, m_blockAt = 0, m_countAt = 0;
    std::vector<uint8_t> m_particle;
};

// Where a burst at one particle starts: the orientation matrix, else the
// position, else nowhere; the scale attribute and the particle as the
// programs' base go with it.
TEST_F(ParticleSpawnBlockTest, ABurstAtAParticleStartsFromItsFrame)
{
    Bind();
    Matrix44 turned = Math::IdentityMatrix();
    turned.r[0] = {0, 1, 0, 0};
    turned.r[1] = {-1, 0, 0, 0};
    turned.r[3] = {4, 5, 6, 1};
    struct Case {
        const char* name;
        bool orientation, position, scale;
        size_t births;
        Matrix44 matrix;
        float expectedScale;
    };
    const Case cases[] = {
        {"orientation matrix", true, true, false, 1, turned, 1.0f},
        {"position only", false, true, true, 1, Translation(7, 8, 9), 0.5f},
        {"neither: nothing", false, false, true, 0, {}, 1.0f},
    };
    for (const Case& c : cases) {
        Births().clear();
        ParticleEmitter* source = Source();
        source->attributeOffsets[qmgl::kAttributeOrientation] = c.orientation ? 32 : -1;
        source->attributeOffsets[qmgl::kAttributePosition] = c.position ? 96 : -1;
        source->attributeOffsets[kScaleAttribute] = c.scale ? 112 : -1;
        std::memcpy(m_particle.data() + 32, &turned, sizeof(turned));
        Put(96, 7.0f);
        Put(100, 8.0f);
        Put(104, 9.0f);
        Put(112, 0.5f);
        qmgl::ParticleSpawnAtParticle(Block(), source, m_particle.data());
        ASSERT_EQ(Births().size(), c.births) << c.name;
        if (c.births == 0)
            continue;
        const Birth& b = Births()[0];
        EXPECT_EQ(std::memcmp(&b.matrix, &c.matrix, sizeof(Matrix44)), 0) << c.name;
        EXPECT_EQ(b.position.x, c.matrix.r[3].x) << c.name;
        EXPECT_EQ(b.position.z, c.matrix.r[3].z) << c.name;
        EXPECT_EQ(b.scale, c.expectedScale) << c.name;
        EXPECT_EQ(b.base, m_particle.data()) << c.name << ": the programs read the particle";
        EXPECT_EQ(b.frame, nullptr) << c.name;
    }
    EXPECT_EQ(Block()->spawner.positionScale, 1.0f) << "1.0 again after the burst";
    EXPECT_EQ(Block()->spawner.programBase, nullptr);
}

// An emitter-particle hands over its world matrix, its transform state as
// the frame the children hold, and (inherit bit, target not in world space)
// its velocity times the inherit factor.
TEST_F(ParticleSpawnBlockTest, EmitterParticlesHandOverTheirStateAndVelocity)
{
    Bind();
    std::vector<uint8_t> owner(512, 0);
    const Matrix44 world = Translation(1, 2, 3);
    std::memcpy(owner.data() + 32, &world, sizeof(world));
    qmgl::InitChildEmitterTransform(owner.data() + 96);
    const float velocityX = 4.0f;
    std::memcpy(owner.data() + 96 + qmgl::kChildTransformRateAt + 48, &velocityX, sizeof(velocityX));
    ParticleEmitter composite = testsupport::EmitterHead(3);
    for (int32_t& offset : composite.attributeOffsets)
        offset = -1;
    Block()->spawner.inheritFactor = 0.5f;
    struct Case {
        const char* name;
        bool inherit, worldSpace;
        float offsetX;
    };
    const Case cases[] = {
        {"no inherit bit", false, false, 0.0f},
        {"inherits half the velocity", true, false, 2.0f},
        {"target in world space", true, true, 0.0f},
    };
    for (const Case& c : cases) {
        Births().clear();
        Block()->spawner.mode = c.inherit ? qmgl::kSpawnerInheritOffset : 0u;
        Target()->flags = c.worldSpace ? qmgl::kEmitterNoInheritance : 0u;
        qmgl::ParticleSpawnAtParticle(Block(), &composite, owner.data());
        ASSERT_EQ(Births().size(), 1u) << c.name;
        EXPECT_EQ(Births()[0].position.y, 2.0f) << c.name;
        EXPECT_EQ(Births()[0].offset.x, c.offsetX) << c.name;
        EXPECT_EQ(Births()[0].frame, owner.data() + 96) << c.name;
    }
}

// Column 19 and the spawn flag of column 3: bursts at the owner matrix at
// the block's rate, the fraction carried; the reset clears it.
TEST_F(ParticleSpawnBlockTest, TheAdvanceBurstsAtTheRateAndCarriesTheFraction)
{
    Bind();
    Block()->rate = 10.0f;
    const Matrix44 owner = Translation(3, 0, 0);
    const uint32_t expected[] = {2, 3, 2, 3};
    for (uint32_t n : expected) {
        Births().clear();
        qmgl::AdvanceParticleSpawner(Block(), owner, 0.25f);
        ASSERT_EQ(Births().size(), n);
        EXPECT_EQ(Births()[0].position.x, 3.0f);
        EXPECT_EQ(Births()[0].base, nullptr) << "no particle: the programs see a zeroed context";
    }
    EXPECT_FLOAT_EQ(Block()->timer, 1.0f);
    // The owner's velocity since the last advance: 4 per second along y.
    Block()->spawner.mode = qmgl::kSpawnerInheritOffset;
    Block()->spawner.inheritFactor = 1.0f;
    Births().clear();
    qmgl::AdvanceParticleSpawner(Block(), Translation(3, 1, 0), 0.25f);
    ASSERT_FALSE(Births().empty());
    EXPECT_FLOAT_EQ(Births()[0].offset.y, 4.0f);

    Block()->fraction = 0.9f;
    qmgl::ResetParticleSpawner(Block(), owner);
    EXPECT_EQ(Block()->fraction, 0.0f);
    EXPECT_EQ(Block()->timer, 0.0f);
    EXPECT_EQ(Block()->reference.r[3].x, 3.0f);

    // A restart resets the block, at 540 or, for emitter-particles, at 528.
    for (const auto& [type, field] : {std::pair{0, 540u}, std::pair{3, 528u}}) {
        Source()->typeIndex = type;
        m_image.Link(m_sourceAt + field, m_blockAt);
        Block()->fraction = 0.9f;
        qmgl::DefaultRestartModules(Source());
        EXPECT_EQ(Block()->fraction, 0.0f) << type;
        Source()->SetTypeField<int32_t>(field, 0);
    }
    Source()->typeIndex = 0;
    m_image.Link(m_sourceAt + kSpawnBlockField, m_blockAt);

    // Through the emitter's columns: the advance runs only with the flag.
    Births().clear();
    qmgl::DefaultUpdateParticles(Source(), 0.25f, false);
    EXPECT_TRUE(Births().empty());
    qmgl::DefaultUpdateParticles(Source(), 0.25f, true);
    EXPECT_EQ(Births().size(), 2u);
    Births().clear();
    qmgl::DefaultAdvanceSpawners(Source(), 0.25f);
    EXPECT_EQ(Births().size(), 3u);
}

TEST_F(ParticleSpawnBlockTest, ZeroOrNonFiniteRatesBurstNothingAndBurstsAreCapped)
{
    Bind();
    const float rates[] = {0.0f, -3.0f, std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN()};
    for (float rate : rates) {
        Block()->rate = rate;
        Block()->fraction = 0.5f;
        qmgl::AdvanceParticleSpawner(Block(), Math::IdentityMatrix(), 1.0f);
        EXPECT_TRUE(Births().empty()) << rate;
        EXPECT_EQ(Block()->fraction, 0.0f) << rate;
    }
    // No emitter behind the spawner: the bursts are counted by the random
    // step each one takes.
    Block()->spawner.emitterSlot = 0;
    auto bursts = [this](float rate) {
        Block()->rate = rate;
        Block()->fraction = 0.0f;
        return testsupport::CountEffectRandomSteps(
            [this] { qmgl::AdvanceParticleSpawner(Block(), Math::IdentityMatrix(), 1.0f); },
            2 * qmgl::kMaxSpawnBlockBurstsPerStep);
    };
    EXPECT_EQ(bursts(3.0f), 3u);
    EXPECT_EQ(bursts(1.0e9f), qmgl::kMaxSpawnBlockBurstsPerStep);
}

// Each live particle of the source bursts as it updates; the new particles
// of an emitter that spawns into itself do not break the walk.
TEST_F(ParticleSpawnBlockTest, EveryUpdatedParticleBurstsAndSelfSpawningStaysBounded)
{
    Source()->attributeOffsets[qmgl::kAttributePosition] = 96;
    Bind();
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(qmgl::AllocateParticle(Source()), nullptr);
    qmgl::DefaultUpdateParticles(Source(), 0.1f, false);
    EXPECT_EQ(Births().size(), 3u);
    EXPECT_EQ(qmgl::CountParticles(Target()), 3u);

    // Aimed at its own emitter, with the real update on the new particles:
    // each new particle bursts again in its first update, eight deep, then
    // the chain ends (not at the capacity of 64).
    qmgl::ParticleTypeTable[0][qmgl::kParticleTypeUpdateParticle] =
        reinterpret_cast<qmgl::ParticleTypeOperation>(&qmgl::UpdateParticle);
    m_image.Link(m_blockAt + offsetof(CParticleSpawner, emitterSlot), m_sourceAt);
    Births().clear();
    qmgl::DefaultUpdateParticles(Source(), 0.1f, false);
    EXPECT_EQ(Births().size(), 3u * 8u);
    EXPECT_EQ(qmgl::CountParticles(Source()), 3u + 3u * 8u);
}

// An emitter bursting into itself while it walks: the new record comes
// from a new chunk, and the next particle of the walked chunk is still
// killed out of its own chunk.
TEST_F(ParticleSpawnBlockTest, ABurstIntoTheWalkingEmitterKeepsItsCurrentChunk)
{
    ParticleEmitter* source = Source();
    source->capacity = 2;
    source->flags |= qmgl::kEmitterStateGrowPool;
    source->attributeOffsets[qmgl::kAttributePosition] = 96;
    Bind();
    m_image.Link(m_blockAt + offsetof(CParticleSpawner, emitterSlot), m_sourceAt);
    // Fill the first chunk: the head of its live list (walked first) bursts,
    // every other particle is inactive and killed after it.
    ASSERT_NE(qmgl::AllocateParticle(source), nullptr);
    qmgl::S_PARTICLE_CHUNK* walked = source->firstBlock;
    while (walked->liveCount < walked->capacity)
        ASSERT_NE(qmgl::AllocateParticle(source), nullptr);
    const uint32_t filled = walked->capacity;
    for (auto* p = walked->liveHead->next; p != nullptr; p = p->next)
        p->flags &= ~qmgl::kParticleActive;
    qmgl::DefaultUpdateParticles(source, 0.1f, false);
    // The new chunk is walked too, and its particle bursts in turn.
    ASSERT_FALSE(Births().empty());
    ASSERT_NE(walked->next, nullptr) << "the burst took a record of a new chunk";
    ASSERT_GT(filled, 1u);
    uint32_t listed = 0, counted = 0;
    for (qmgl::S_PARTICLE_CHUNK* block = source->firstBlock; block != nullptr; block = block->next) {
        counted += block->liveCount;
        for (auto* p = block->liveHead; p != nullptr; p = p->next)
            ++listed;
    }
    EXPECT_EQ(counted, 1u + Births().size());
    EXPECT_EQ(listed, counted);
}

TEST_F(ParticleSpawnBlockTest, TheBlockIsCheckedAtBind)
{
    ParticleEmitter* source = Source();
    EXPECT_TRUE(qmgl::ValidateParticleEmitter(source, m_image.Begin(), m_image.End()));
    const size_t used = m_image.Used();
    struct Case {
        const char* name;
        int64_t blockAt;
        bool spawnerValid;
    };
    const Case cases[] = {
        {"past the data", static_cast<int64_t>(used) - 16, true},
        {"off its 16-byte alignment", static_cast<int64_t>(m_blockAt) + 8, true},
        {"a spawner without its count program", static_cast<int64_t>(m_blockAt), false},
    };
    for (const Case& c : cases) {
        m_image.Link(m_sourceAt + kSpawnBlockField, static_cast<size_t>(c.blockAt));
        const int32_t count = Block()->spawner.countProgram;
        if (!c.spawnerValid)
            Block()->spawner.countProgram = 0;
        EXPECT_FALSE(qmgl::ValidateParticleEmitter(source, m_image.Begin(), m_image.End())) << c.name;
        Block()->spawner.countProgram = count;
    }
    m_image.Link(m_sourceAt + kSpawnBlockField, m_blockAt);
    EXPECT_TRUE(qmgl::ValidateParticleEmitter(source, m_image.Begin(), m_image.End()));
    // Its programs read the source's particles: a load must stay inside the
    // particle's 128 bytes.
    for (const auto& [offset, valid] : {std::pair{124u, true}, std::pair{128u, false}, std::pair{4096u, false}}) {
        testsupport::ExpressionAssembler load;
        load.Op(qmgl::ScalarOp::Load).Word(offset);
        const auto program = load.Finish(true);
        const size_t programAt = m_image.Place(program.Data(), program.size);
        m_image.Link(m_blockAt + offsetof(CParticleSpawner, countProgram), programAt);
        EXPECT_EQ(qmgl::ValidateParticleEmitter(source, m_image.Begin(), m_image.End()), valid) << offset;
    }
    m_image.Link(m_blockAt + offsetof(CParticleSpawner, countProgram), m_countAt);
    // The block is written as it runs: a module table inside it is refused.
    source->SetTypeField<int32_t>(520, 1);
    m_image.Link(m_sourceAt + 524, m_blockAt + offsetof(S_PARTICLE_SPAWN_BLOCK, reference));
    EXPECT_FALSE(qmgl::ValidateParticleEmitter(source, m_image.Begin(), m_image.End()));
    source->SetTypeField<int32_t>(520, 0);
    source->SetTypeField<int32_t>(524, 0);
    // A block whose spawner aims back at its own emitter: the check ends at
    // the nesting limit.
    m_image.Link(m_blockAt + offsetof(CParticleSpawner, emitterSlot), m_sourceAt);
    EXPECT_FALSE(qmgl::ValidateParticleEmitter(source, m_image.Begin(), m_image.End()));
}

}  // namespace spawn_block_test
