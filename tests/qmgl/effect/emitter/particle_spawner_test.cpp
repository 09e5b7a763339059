#include "qmgl/effect/emitter/particle_spawner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "qmgl/effect/effect_random.h"
#include "qmgl/effect/emitter/emitter_shape.h"
#include "qmgl/effect/expression/expression_program.h"
#include "qmgl/effect/expression/expression_rotation.h"
#include "qmgl/effect/particle/particle_chunk.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/effect/particle/particle_initialisers.h"
#include "qmgl/effect/particle/particle_storage.h"
#include "qmgl/effect/particle/particle_type_table.h"
#include "qmgl/effect/particle/particle_work_pool.h"
#include "qmgl/effect/value_source.h"
#include "support/effect/effect_image.h"
#include "support/effect/expression_assembler.h"
#include "support/effect/fake_particle_types.h"
#include "support/recording_allocator.h"

namespace {

using Math::Matrix44;
using Math::Vector4;
using qmgl::CParticleSpawner;
using qmgl::ParticleEmitter;
using testsupport::EffectImage;
using testsupport::ExpressionAssembler;
namespace ScalarOp = qmgl::ScalarOp;
namespace MatrixOp = qmgl::MatrixOp;

const Matrix44 kParticleSpawnerIdentity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
// Particle records of the test emitter: a type-0 record's fixed fields.
constexpr uint32_t kParticleSpawnerStride = 128;

// What each emitted particle's initialiser run saw.
struct Emission {
    const void* spawner;
    Matrix44 matrix;
    Vector4 position;
    const void* attach;
    Vector4 sampled;  // the spawner's position sample during the run
};
std::vector<Emission>& Emissions()
{
    static std::vector<Emission> emissions;
    return emissions;
}
void RecordEmission(const void*, ParticleEmitter*, void*, const void* a, const void* b, const void* c, const void* d)
{
    Emission e{a, *static_cast<const Matrix44*>(b), *static_cast<const Vector4*>(c), d, {}};
    CParticleSpawner::SamplePosition(static_cast<const CParticleSpawner*>(a), &e.sampled, kParticleSpawnerIdentity);
    Emissions().push_back(e);
}
void ParticleSpawnerIgnoreUpdate(ParticleEmitter*, void*, float) {}

ExpressionAssembler::Program ConstProgram(float value)
{
    ExpressionAssembler a;
    a.Op(ScalarOp::Const).Float(value);
    return a.Finish(true);
}

// A spawner, its emitter (128-byte particles in the work pool) and programs
// in one image.
class SpawnerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pool = qmgl::CParticleWorkPool::Create(&m_allocator, 1 << 16);
        qmgl::ParticleTypeTable[0][qmgl::kParticleTypeUpdateParticle] =
            reinterpret_cast<qmgl::ParticleTypeOperation>(&ParticleSpawnerIgnoreUpdate);
        m_previousRunner = qmgl::SetParticleInitialiserRunner(&RecordEmission);
        Emissions().clear();

        m_spawnerAt = m_image.Reserve(sizeof(CParticleSpawner));
        Spawner()->recordSize = sizeof(CParticleSpawner);
        m_emitterAt = m_image.Reserve(sizeof(ParticleEmitter));
        ParticleEmitter* emitter = Emitter();
        emitter->recordSize = sizeof(ParticleEmitter);
        emitter->capacity = 64;
        emitter->capacityFactor = 1;
        for (int32_t& offset : emitter->attributeOffsets)
            offset = -1;
        const size_t params = m_image.Reserve(kParticleSpawnerStride);
        *m_image.At<uint32_t>(params) = kParticleSpawnerStride;
        const size_t list = m_image.Reserve(8);
        *m_image.At<uint32_t>(list) = 1;
        m_image.Link(m_emitterAt + offsetof(ParticleEmitter, paramsOffset), params);
        m_image.Link(m_emitterAt + offsetof(ParticleEmitter, initialiserOffset), list);
        m_image.Link(m_spawnerAt + offsetof(CParticleSpawner, emitterSlot), m_emitterAt);
    }
    void TearDown() override
    {
        KillAll();
        qmgl::ReleaseParticleBlocks(Emitter());
        qmgl::SetParticleInitialiserRunner(m_previousRunner);
        qmgl::CParticleWorkPool::DestroyPool(m_pool);
    }

    CParticleSpawner* Spawner() { return m_image.At<CParticleSpawner>(m_spawnerAt); }
    ParticleEmitter* Emitter() { return m_image.At<ParticleEmitter>(m_emitterAt); }
    void Attach() { Emitter()->workPool = m_pool; }
    void KillAll()
    {
        for (qmgl::S_PARTICLE_CHUNK* block = Emitter()->firstBlock; block != nullptr; block = block->next) {
            while (block->liveHead != nullptr)
                qmgl::ReleaseRecord(block, block->liveHead);
        }
    }
    // Places the program and points the spawner's slot at `field` to it.
    size_t SetProgram(size_t field, const ExpressionAssembler::Program& program)
    {
        const size_t at = m_image.Place(program.Data(), program.size);
        m_image.Link(m_spawnerAt + field, at);
        return at;
    }
    size_t SetShape(size_t field, int32_t kind, const Matrix44& placement = kParticleSpawnerIdentity)
    {
        const size_t at = m_image.Reserve(qmgl::kEmitterShapeMaxBytes);
        auto* shape = m_image.At<qmgl::S_EMITTER_SHAPE>(at);
        qmgl::InitEmitterShape(shape, kind);
        shape->placement = placement;
        m_image.Link(m_spawnerAt + field, at);
        return at;
    }
    bool Bind() { return qmgl::BindParticleSpawner(Spawner(), m_image.Begin(), m_image.End()); }

    testsupport::ParticleTypeTableScope m_table;
    testsupport::RecordingAllocator m_allocator;
    qmgl::S_PARTICLE_POOL_BLOCK* m_pool = nullptr;
    qmgl::ParticleInitialiserRunner m_previousRunner = nullptr;
    EffectImage m_image;
    size_t m_spawnerAt = 0;
    size_t m_emitterAt = 0;
};

TEST_F(SpawnerTest, FractionalCountsRoundStochasticallyWithOneStepPerBurst)
{
    SetProgram(offsetof(CParticleSpawner, countProgram), ConstProgram(2.25f));
    ASSERT_TRUE(Bind());
    Attach();
    qmgl::SetEffectRandomSeed(12345);
    uint32_t threes = 0;
    constexpr uint32_t kBursts = 10000;
    for (uint32_t i = 0; i < kBursts; ++i) {
        Emissions().clear();
        CParticleSpawner::SpawnBurst(Spawner(), kParticleSpawnerIdentity, Vector4{}, Vector4{}, nullptr, nullptr, 0.0f);
        ASSERT_TRUE(Emissions().size() == 2 || Emissions().size() == 3) << Emissions().size();
        threes += Emissions().size() == 3 ? 1 : 0;
        KillAll();
    }
    EXPECT_NEAR(static_cast<double>(threes) / kBursts, 0.25, 0.02);

    // A whole count always gives itself and still takes one random step.
    SetProgram(offsetof(CParticleSpawner, countProgram), ConstProgram(2.0f));
    for (uint32_t i = 0; i < 50; ++i) {
        const uint32_t before = qmgl::GetEffectRandomState();
        qmgl::EffectRandom();
        const uint32_t oneStep = qmgl::GetEffectRandomState();
        qmgl::SetEffectRandomSeed(before);
        Emissions().clear();
        CParticleSpawner::SpawnBurst(Spawner(), kParticleSpawnerIdentity, Vector4{}, Vector4{}, nullptr, nullptr, 0.0f);
        EXPECT_EQ(Emissions().size(), 2u);
        EXPECT_EQ(qmgl::GetEffectRandomState(), oneStep);
        KillAll();
    }
    EXPECT_EQ(Spawner()->programBase, nullptr);
    EXPECT_EQ(Spawner()->positionScale, 1.0f);
}

TEST_F(SpawnerTest, NegativeAndZeroCountsEmitNothing)
{
    for (float count : {-3.0f, -0.5f, 0.0f, std::nanf("")}) {
        SetProgram(offsetof(CParticleSpawner, countProgram), ConstProgram(count));
        ASSERT_TRUE(Bind());
        Attach();
        Emissions().clear();
        CParticleSpawner::SpawnBurst(Spawner(), kParticleSpawnerIdentity, Vector4{}, Vector4{}, nullptr, nullptr, 0.0f);
        EXPECT_TRUE(Emissions().empty()) << count;
    }
}

TEST_F(SpawnerTest, SpawnMatrixProgramPlacesEachParticleAndCountsTheBurst)
{
    SetProgram(offsetof(CParticleSpawner, countProgram), ConstProgram(0.0f));
    // S: a quarter turn about y and a translation (1, 2, 3).
    const float s[16] = {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 2, 3, 1};
    ExpressionAssembler m;
    m.Op(MatrixOp::Copy).Op(MatrixOp::Immediate).Block(s, 16);
    SetProgram(offsetof(CParticleSpawner, matrixProgram), m.Finish(true, qmgl::kExpressionResultMatrix));
    ASSERT_TRUE(Bind());
    Attach();
    Spawner()->burstCount = 7.0f;
    CParticleSpawner::SpawnBurst(Spawner(), kParticleSpawnerIdentity, Vector4{}, Vector4{}, nullptr, nullptr, 0.0f);
    EXPECT_EQ(Spawner()->burstCount, 0.0f);
    EXPECT_TRUE(Emissions().empty());

    SetProgram(offsetof(CParticleSpawner, countProgram), ConstProgram(2.0f));
    const Matrix44 e{{{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}, {10, 20, 30, 1}}};
    const Vector4 p{5, 6, 7, 0.5f};
    CParticleSpawner::SpawnBurst(Spawner(), e, p, Vector4{}, nullptr, nullptr, 0.0f);
    ASSERT_EQ(Emissions().size(), 2u);
    EXPECT_EQ(Spawner()->burstCount, 2.0f);
    EXPECT_EQ(Spawner()->burstIndex, 1.0f);
    const Emission& first = Emissions()[0];
    // Position: S's translation through E's 3x3, plus P, with P's w.
    EXPECT_EQ(first.position.x, 7.0f);
    EXPECT_EQ(first.position.y, 10.0f);
    EXPECT_EQ(first.position.z, 13.0f);
    EXPECT_EQ(first.position.w, 0.5f);
    // Matrix: S x E.
    EXPECT_EQ(first.matrix.r[0].z, -2.0f);
    EXPECT_EQ(first.matrix.r[2].x, 2.0f);
    EXPECT_EQ(first.matrix.r[3].x, 12.0f);
    EXPECT_EQ(first.matrix.r[3].z, 36.0f);
    EXPECT_EQ(first.spawner, Spawner());
}

TEST_F(SpawnerTest, SampleRotationIsTheIdentityForTinyAnglesAndWrapsLargeOnes)
{
    SetProgram(offsetof(CParticleSpawner, countProgram), ConstProgram(1.0f));
    const Matrix44 axisAt{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 1, 1}}};
    SetShape(offsetof(CParticleSpawner, axisShape), qmgl::kShapePoint, axisAt);
    const size_t angle = SetProgram(offsetof(CParticleSpawner, angleProgram), ConstProgram(1e-5f));
    ASSERT_TRUE(Bind());
    Matrix44 out;
    CParticleSpawner::SampleRotation(Spawner(), &out);
    EXPECT_EQ(std::memcmp(&out, &kParticleSpawnerIdentity, sizeof(out)), 0);

    // The program's constant is the word after its code.
    const float seven = 7.0f;
    std::memcpy(m_image.Data() + angle + qmgl::kExpressionHeaderBytes + 4, &seven, 4);
    CParticleSpawner::SampleRotation(Spawner(), &out);
    const float used = 7.0f - 6.2831855f;
    Matrix44 expected;
    qmgl::RotationMatrix(&expected, Vector4{0, 0, 1, 1}, std::sin(used), std::cos(used));
    for (int r = 0; r < 4; ++r) {
        EXPECT_NEAR(out.r[r].x, expected.r[r].x, 1e-5f) << r;
        EXPECT_NEAR(out.r[r].y, expected.r[r].y, 1e-5f) << r;
        EXPECT_NEAR(out.r[r].z, expected.r[r].z, 1e-5f) << r;
    }
    EXPECT_NEAR(out.r[0].y, std::sin(used), 1e-5f);
}

TEST_F(SpawnerTest, SamplesGoThroughTheEmitterMatrixScaleAndOffset)
{
    SetProgram(offsetof(CParticleSpawner, countProgram), ConstProgram(1.0f));
    const Matrix44 at{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1, 2, 3, 1}}};
    SetShape(offsetof(CParticleSpawner, positionShape), qmgl::kShapePoint, at);
    SetShape(offsetof(CParticleSpawner, directionShape), qmgl::kShapePoint, at);
    SetProgram(offsetof(CParticleSpawner, directionScaleProgram), ConstProgram(3.0f));
    ASSERT_TRUE(Bind());
    Spawner()->positionScale = 2.0f;
    Spawner()->positionOffset = Vector4{100, 0, 0, 9};
    const Matrix44 e{{{0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}, {50, 50, 50, 1}}};
    Vector4 out;
    CParticleSpawner::SamplePosition(Spawner(), &out, e);
    EXPECT_EQ(out.x, 104.0f);
    EXPECT_EQ(out.y, 2.0f);
    EXPECT_EQ(out.z, 6.0f);
    EXPECT_EQ(out.w, 0.0f);
    CParticleSpawner::SampleDirection(Spawner(), &out);
    EXPECT_EQ(out.x, 3.0f);
    EXPECT_EQ(out.z, 9.0f);
}

TEST_F(SpawnerTest, ParameterMessagesReadAndRewriteProgramConstants)
{
    ExpressionAssembler count;
    count.Op(ScalarOp::Mul).Op(ScalarOp::Load).Word(16).Op(ScalarOp::RandomRange).Float(4).Float(1);
    const size_t countAt = SetProgram(offsetof(CParticleSpawner, countProgram), count.Finish(true));
    SetProgram(offsetof(CParticleSpawner, parameterPrograms[0]), ConstProgram(0.5f));  // 64: not reported
    SetProgram(offsetof(CParticleSpawner, parameterPrograms[1]), ConstProgram(6.0f));  // 68: entry 3
    ExpressionAssembler other;
    other.Op(ScalarOp::Add).Op(ScalarOp::Const).Float(1).Op(ScalarOp::Const).Float(2);
    SetProgram(offsetof(CParticleSpawner, parameterPrograms[3]), other.Finish(true));  // 76: entry 4
    const float s[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 4, 5, 6, 1};
    ExpressionAssembler m;
    m.Op(MatrixOp::Copy).Op(MatrixOp::Immediate).Block(s, 16);
    SetProgram(offsetof(CParticleSpawner, matrixProgram), m.Finish(true, qmgl::kExpressionResultMatrix));
    ASSERT_TRUE(Bind());
    Spawner()->mode |= 3;

    qmgl::S_SPAWNER_PARAMETERS r{};
    qmgl::S_SPAWNER_PARAMETERS* pointer = &r;
    CParticleSpawner::HandleMessage(Spawner(), 0x100 | 15, &pointer);
    EXPECT_EQ(r.modeCode, 3);
    EXPECT_EQ(r.constantMatrix, 1);
    EXPECT_EQ(r.matrix.r[3].y, 5.0f);
    EXPECT_EQ(r.entries[0].decoded, 1);
    EXPECT_EQ(r.entries[0].fieldFactor, 1);
    EXPECT_EQ(r.entries[0].value, 4.0f);
    EXPECT_EQ(r.entries[0].range, 1.0f);
    EXPECT_EQ(r.entries[3].decoded, 1);
    EXPECT_EQ(r.entries[3].fieldFactor, 0);
    EXPECT_EQ(r.entries[3].value, 6.0f);
    EXPECT_EQ(r.entries[4].decoded, 0);
    EXPECT_EQ(r.entries[1].decoded, 0);  // absent program

    r.modeCode = 5;
    r.entries[0].value = 10.0f;
    r.entries[0].range = 2.0f;
    r.constantMatrix = 0;
    CParticleSpawner::HandleMessage(Spawner(), 14, &pointer);
    EXPECT_EQ(Spawner()->mode & qmgl::kSpawnerModeCodeMask, 5u);
    // Mul(Load 16, RandomRange 10 2): the shape is kept, the constants new.
    const uint8_t* words = m_image.Data() + countAt + qmgl::kExpressionHeaderBytes;
    uint32_t code[4];
    float values[2];
    std::memcpy(code, words, 16);
    std::memcpy(values, words + 16, 8);
    EXPECT_EQ(code[0], static_cast<uint32_t>(ScalarOp::Mul));
    EXPECT_EQ(code[1], static_cast<uint32_t>(ScalarOp::Load));
    EXPECT_EQ(code[2], 16u);
    EXPECT_EQ(code[3], static_cast<uint32_t>(ScalarOp::RandomRange));
    EXPECT_EQ(values[0], 10.0f);
    EXPECT_EQ(values[1], 2.0f);

    qmgl::S_SPAWNER_PARAMETERS again{};
    pointer = &again;
    CParticleSpawner::HandleMessage(Spawner(), 15, &pointer);
    EXPECT_EQ(again.entries[0].value, 10.0f);
    EXPECT_EQ(again.entries[0].range, 2.0f);
    EXPECT_EQ(std::memcmp(&again.matrix, &kParticleSpawnerIdentity, sizeof(Matrix44)), 0);  // no matrix asked: identity
}

TEST_F(SpawnerTest, FramesAndVariantsStepTheGeneratorOnlyWithARange)
{
    SetProgram(offsetof(CParticleSpawner, countProgram), ConstProgram(1.0f));
    ASSERT_TRUE(Bind());
    Spawner()->frameOffset = 4;
    const uint32_t before = qmgl::GetEffectRandomState();
    EXPECT_EQ(CParticleSpawner::RandomFrame(Spawner()), 4u);  // no link: frame 0
    EXPECT_EQ(qmgl::GetEffectRandomState(), before);

    alignas(16) uint8_t state[128] = {};
    alignas(16) uint8_t player[64] = {};
    alignas(16) uint8_t animation[64] = {};
    const int32_t frame = 20;
    std::memcpy(state + 112, &frame, 4);
    const void* p = state;
    std::memcpy(player + 32, &p, sizeof(p));
    p = player;
    std::memcpy(animation + 56, &p, sizeof(p));
    qmgl::SetSpawnerAnimationLink(Spawner(), animation);
    Spawner()->frameRange = 3;
    for (int i = 0; i < 20; ++i) {
        const uint32_t f = CParticleSpawner::RandomFrame(Spawner());
        EXPECT_GE(f, 24u);
        EXPECT_LT(f, 27u);
    }
    EXPECT_NE(qmgl::GetEffectRandomState(), before);

    qmgl::S_EFFECT_VALUE_SOURCE value{};
    value.kind = 16;
    value.code = qmgl::MakeValueCode(qmgl::kValueTypeRaw, 4);
    value.value.u32 = 9;
    CParticleSpawner::HandleMessage(Spawner(), 6, &value);
    EXPECT_EQ(Spawner()->frameOffset, 9);
    EXPECT_EQ(Spawner()->frameRange, 0u);
    value.kind = 15;  // any other payload is ignored
    value.value.u32 = 1;
    CParticleSpawner::HandleMessage(Spawner(), 6, &value);
    EXPECT_EQ(Spawner()->frameOffset, 9);

    Spawner()->variantBase = 7;
    Spawner()->variantRange = 0;
    const uint32_t held = qmgl::GetEffectRandomState();
    EXPECT_EQ(CParticleSpawner::RandomVariant(Spawner()), 7u);
    EXPECT_EQ(qmgl::GetEffectRandomState(), held);
    uint8_t pair[24] = {};
    const uint32_t base = 100, range = 2;
    std::memcpy(pair + 16, &base, 4);
    std::memcpy(pair + 20, &range, 4);
    EXPECT_LT(qmgl::RandomIntField(pair) - 100u, 2u);
    qmgl::ClearRandomIntFieldRange(pair);
    EXPECT_EQ(qmgl::RandomIntField(pair), 100u);
}

TEST_F(SpawnerTest, SpawnAtUsesAPointShapeAndRestoresTheOwnShapeBitForBit)
{
    SetProgram(offsetof(CParticleSpawner, countProgram), ConstProgram(1.0f));
    const size_t shapeAt = SetShape(offsetof(CParticleSpawner, positionShape), qmgl::kShapeSphereSector);
    ASSERT_TRUE(Bind());
    Attach();
    Spawner()->mode |= qmgl::kSpawnerInheritOffset;
    Spawner()->inheritFactor = 0.5f;
    std::vector<uint8_t> before(m_image.Data() + shapeAt, m_image.Data() + shapeAt + qmgl::kEmitterShapeMaxBytes);

    alignas(16) uint8_t context[qmgl::kSpawnContextBytes] = {};
    const Matrix44 through{{{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}, {0, 0, 0, 1}}};
    std::memcpy(context + qmgl::kSpawnContextMatrixAt, &through, sizeof(through));
    const Matrix44 m{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1, 2, 3, 1}}};
    CParticleSpawner::SpawnAt(Spawner(), m, Vector4{7, 8, 9, 1}, context);
    ASSERT_EQ(Emissions().size(), 1u);
    // During the burst the position shape was the point; the offset is
    // k x (row 3 of M through the context's matrix), w unscaled.
    EXPECT_EQ(Emissions()[0].sampled.x, 7.0f + 1.0f);
    EXPECT_EQ(Emissions()[0].sampled.y, 8.0f + 2.0f);
    EXPECT_EQ(Emissions()[0].sampled.z, 9.0f + 3.0f);
    EXPECT_EQ(Emissions()[0].attach, context + qmgl::kSpawnContextAttachAt);
    EXPECT_EQ(Emissions()[0].position.x, 1.0f);
    EXPECT_EQ(std::memcmp(before.data(), m_image.Data() + shapeAt, before.size()), 0);

    // With the emitter's no-inheritance bit there is no offset.
    Emitter()->flags |= 0x2;
    Emissions().clear();
    CParticleSpawner::SpawnAt(Spawner(), m, Vector4{7, 8, 9, 1}, context);
    ASSERT_EQ(Emissions().size(), 1u);
    EXPECT_EQ(Emissions()[0].sampled.x, 7.0f);
}

TEST_F(SpawnerTest, SpawnAtBoundsTheSavedCopyOfAnOversizedShape)
{
    SetProgram(offsetof(CParticleSpawner, countProgram), ConstProgram(1.0f));
    const size_t shapeAt = SetShape(offsetof(CParticleSpawner, positionShape), qmgl::kShapePoint);
    m_image.Reserve(256);
    ASSERT_TRUE(Bind());
    Attach();
    // A size word far past the largest record: only 160 bytes are saved.
    *m_image.At<int32_t>(shapeAt) = 1 << 20;
    std::vector<uint8_t> before(m_image.Data() + shapeAt, m_image.Data() + shapeAt + qmgl::kEmitterShapeMaxBytes);
    alignas(16) uint8_t context[qmgl::kSpawnContextBytes] = {};
    CParticleSpawner::SpawnAtMatrix(Spawner(), kParticleSpawnerIdentity, context);
    EXPECT_EQ(Emissions().size(), 1u);
    EXPECT_EQ(std::memcmp(before.data(), m_image.Data() + shapeAt, before.size()), 0);
}

TEST_F(SpawnerTest, SpawnRequestsDriveBurstsOrSpawnAt)
{
    SetProgram(offsetof(CParticleSpawner, countProgram), ConstProgram(1.0f));
    ASSERT_TRUE(Bind());
    Attach();
    const Vector4 position{1, 2, 3, 1};
    alignas(16) float points[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 5, 6, 1};
    struct Case {
        const char* name;
        uint8_t flags;
        size_t emitted;
        float firstX;
    } cases[] = {
        {"neither position nor matrix", 0x0, 0, 0},
        {"position bursts", qmgl::kSpawnRequestPosition, 3, 1},
        {"at points", qmgl::kSpawnRequestPosition | qmgl::kSpawnRequestAtPoints, 3, 1},
        {"at matrix rows", qmgl::kSpawnRequestPosition | qmgl::kSpawnRequestAtMatrixRows, 3, 1},
    };
    for (const Case& c : cases) {
        Emissions().clear();
        KillAll();
        qmgl::S_SPAWN_REQUEST request{};
        request.repeat = 3;
        request.flags = c.flags;
        request.where = &position;
        request.points = points;
        CParticleSpawner::HandleMessage(Spawner(), 5, &request);
        ASSERT_EQ(Emissions().size(), c.emitted) << c.name;
        if (c.emitted != 0) {
            EXPECT_EQ(Emissions()[0].matrix.r[3].x, c.firstX) << c.name;
        }
    }
}

TEST_F(SpawnerTest, ParticlesOfARequestKeepNoPointerIntoItsContext)
{
    SetProgram(offsetof(CParticleSpawner, countProgram), ConstProgram(1.0f));
    // The module program stores the attach target in slot 27.
    const size_t program = m_image.Reserve(12, 4);
    const int16_t ops[4] = {4, 0, 1, 0};
    *m_image.At<uint32_t>(program) = 2;
    std::memcpy(m_image.Data() + program + 4, ops, sizeof(ops));
    m_image.Link(m_emitterAt + offsetof(ParticleEmitter, initialiserOffset), program);
    Emitter()->attributeOffsets[qmgl::kAttributePosition] = 32;
    Emitter()->attributeOffsets[27] = 48;
    ASSERT_TRUE(Bind());
    Attach();
    qmgl::SetParticleInitialiserRunner(m_previousRunner);

    const Vector4 position{1, 2, 3, 1};
    alignas(16) float points[16] = {4, 5, 6, 1};
    qmgl::S_SPAWN_REQUEST request{};
    request.repeat = 1;
    request.flags = qmgl::kSpawnRequestPosition | qmgl::kSpawnRequestAtPoints;
    request.where = &position;
    request.points = points;
    CParticleSpawner::HandleMessage(Spawner(), 5, &request);
    ASSERT_NE(Emitter()->firstBlock, nullptr);
    const auto* particle = reinterpret_cast<const uint8_t*>(Emitter()->firstBlock->liveHead);
    ASSERT_NE(particle, nullptr);
    const void* stored = &stored;
    std::memcpy(&stored, particle + 48, sizeof(stored));
    EXPECT_EQ(stored, nullptr);  // the request's context is gone once the message returns
    Vector4 world;
    std::memcpy(&world, particle + 32, sizeof(world));
    // Placed where the request put it, as through the request's neutral frame.
    EXPECT_EQ(world.x, 1.0f);
    EXPECT_EQ(world.z, 3.0f);
}

TEST_F(SpawnerTest, ParticlesOfARequestRunTheEmittersModuleProgram)
{
    SetProgram(offsetof(CParticleSpawner, countProgram), ConstProgram(1.0f));
    // The module program: attach target into slot 27, world position.
    const size_t program = m_image.Reserve(12, 4);
    const int16_t ops[4] = {4, 0, 1, 0};
    *m_image.At<uint32_t>(program) = 2;
    std::memcpy(m_image.Data() + program + 4, ops, sizeof(ops));
    m_image.Link(m_emitterAt + offsetof(ParticleEmitter, initialiserOffset), program);
    Emitter()->attributeOffsets[qmgl::kAttributePosition] = 32;
    Emitter()->attributeOffsets[27] = 48;
    ASSERT_TRUE(Bind());
    Attach();
    qmgl::SetParticleInitialiserRunner(m_previousRunner);  // the module program's own runner

    alignas(16) uint8_t context[qmgl::kSpawnContextBytes] = {};
    auto* target = reinterpret_cast<qmgl::ParticleAttachTarget*>(context + qmgl::kSpawnContextAttachAt);
    target->referenceCount = 1;
    target->matrix = Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {10, 20, 30, 1}}};
    const Matrix44 m{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1, 2, 3, 1}}};
    CParticleSpawner::SpawnAtMatrix(Spawner(), m, context);
    ASSERT_NE(Emitter()->firstBlock, nullptr);
    const auto* particle = reinterpret_cast<const uint8_t*>(Emitter()->firstBlock->liveHead);
    ASSERT_NE(particle, nullptr);
    EXPECT_EQ(target->referenceCount, 2);
    const void* stored;
    std::memcpy(&stored, particle + 48, sizeof(stored));
    EXPECT_EQ(stored, target);
    Vector4 world;
    std::memcpy(&world, particle + 32, sizeof(world));
    EXPECT_EQ(world.x, 11.0f);  // the spawn point through the attach frame
    EXPECT_EQ(world.z, 33.0f);
}

TEST(SpawnerModeCodes, StateBitsAndModeCodesConvertBothWays)
{
    for (uint32_t code = 0; code < 8; ++code)
        EXPECT_EQ(qmgl::StateBitsToModeCode(qmgl::ModeCodeToStateBits(code)), code) << code;
    EXPECT_EQ(qmgl::StateBitsToModeCode(13), 2u);
    EXPECT_EQ(qmgl::StateBitsToModeCode(15), 5u);
    EXPECT_EQ(qmgl::ModeCodeToStateBits(3), 5u);
}

TEST_F(SpawnerTest, BindRefusesRecordsThatCannotRunSafely)
{
    ExpressionAssembler badCode;
    badCode.Word(200);
    struct Case {
        const char* name;
        int fault;
    } cases[] = {{"valid", 0},          {"no count program", 1}, {"bad program code", 2},
                 {"shape kind 12", 3},  {"shape size wrong", 4}, {"slot outside the data", 5},
                 {"emitter type 15", 6},
                 // Binds and bursts write the record's run-time fields, resets
                 // and spawns at a point the shapes: no program lies there.
                 {"count program over the record's run-time fields", 7},
                 {"count program on the position shape", 8}};
    for (const Case& c : cases) {
        EffectImage image;
        const size_t spawnerAt = image.Reserve(sizeof(CParticleSpawner));
        const size_t emitterAt = image.Reserve(sizeof(ParticleEmitter));
        auto* emitter = image.At<ParticleEmitter>(emitterAt);
        emitter->recordSize = sizeof(ParticleEmitter);
        emitter->typeIndex = c.fault == 6 ? 15 : 0;
        for (int32_t& offset : emitter->attributeOffsets)
            offset = -1;
        const size_t params = image.Reserve(kParticleSpawnerStride);
        *image.At<uint32_t>(params) = kParticleSpawnerStride;
        image.Link(emitterAt + offsetof(ParticleEmitter, paramsOffset), params);
        image.Link(spawnerAt + offsetof(CParticleSpawner, emitterSlot), emitterAt);
        const auto program = c.fault == 2 ? badCode.Finish(true) : ConstProgram(1.0f);
        if (c.fault != 1)
            image.Link(spawnerAt + offsetof(CParticleSpawner, countProgram), image.Place(program.Data(), program.size));
        const size_t shapeAt = image.Reserve(qmgl::kEmitterShapeMaxBytes);
        qmgl::InitEmitterShape(image.At<qmgl::S_EMITTER_SHAPE>(shapeAt), qmgl::kShapeBox);
        if (c.fault == 7 || c.fault == 8) {
            const size_t at = c.fault == 7 ? spawnerAt + offsetof(CParticleSpawner, inheritFactor) : shapeAt + 32;
            std::memcpy(image.Data() + at, program.Data(), program.size);
            image.Link(spawnerAt + offsetof(CParticleSpawner, countProgram), at);
        }
        if (c.fault == 3)
            image.At<qmgl::S_EMITTER_SHAPE>(shapeAt)->kind = 12;
        if (c.fault == 4)
            image.At<qmgl::S_EMITTER_SHAPE>(shapeAt)->size = 128;
        image.Link(spawnerAt + offsetof(CParticleSpawner, positionShape), shapeAt);
        if (c.fault == 5)
            image.Link(spawnerAt + offsetof(CParticleSpawner, directionShape), image.Used() + 4096);
        auto* spawner = image.At<CParticleSpawner>(spawnerAt);
        spawner->mode = qmgl::kSpawnerRuntimeReady;
        spawner->animationLink = &image;
        EXPECT_EQ(qmgl::BindParticleSpawner(spawner, image.Begin(), image.End()), c.fault == 0) << c.name;
        if (c.fault == 0) {
            EXPECT_EQ(spawner->animationLink, nullptr);
            EXPECT_EQ(spawner->positionScale, 1.0f);
            EXPECT_NE(image.At<qmgl::S_EMITTER_SHAPE>(shapeAt)->row, nullptr);
        }
    }
}

}  // namespace
