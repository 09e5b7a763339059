#include "qmgl/effect/emitter/particle_generator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

#include "qmgl/effect/effect_random.h"
#include "qmgl/effect/emitter/emitter_shape.h"
#include "qmgl/effect/emitter/emitter_texture_source.h"
#include "qmgl/effect/expression/expression_program.h"
#include "qmgl/effect/module/particle_curve.h"
#include "qmgl/effect/module/particle_modifier.h"
#include "qmgl/effect/particle/particle_chunk.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/effect/particle/particle_initialisers.h"
#include "qmgl/effect/emitter/particle_spawner.h"
#include "qmgl/effect/particle/particle_storage.h"
#include "qmgl/effect/particle/particle_type_table.h"
#include "qmgl/effect/particle/particle_work_pool.h"
#include "qmgl/effect/value_source.h"
#include "support/effect/counting_gpu_emission_sink.h"
#include "support/effect/effect_data_writer.h"
#include "support/effect/effect_image.h"
#include "support/effect/expression_assembler.h"
#include "support/effect/fake_particle_types.h"
#include "support/recording_allocator.h"

namespace {

using Math::Matrix44;
using Math::Vector4;
using qmgl::CParticleGenerator;
using qmgl::CParticleSpawner;
using qmgl::ParticleEmitter;

const Matrix44 kIdentity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
constexpr uint32_t kStride = 128;

struct Birth {
    Vector4 position;
};
std::vector<Birth>& Births()
{
    static std::vector<Birth> births;
    return births;
}
void RecordBirth(const void*, ParticleEmitter*, void*, const void*, const void*, const void* position, const void*)
{
    Births().push_back({*static_cast<const Vector4*>(position)});
}
void IgnoreUpdate(ParticleEmitter*, void*, float) {}

// A generator, its spawners (one particle per burst) and their emitters in
// one image; a point shape at the origin.
class GeneratorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pool = qmgl::CParticleWorkPool::Create(&m_allocator, 1 << 18);
        qmgl::ParticleTypeTable[0][qmgl::kParticleTypeUpdateParticle] =
            reinterpret_cast<qmgl::ParticleTypeOperation>(&IgnoreUpdate);
        m_previousRunner = qmgl::SetParticleInitialiserRunner(&RecordBirth);
        Births().clear();
        m_generatorAt = m_image.Reserve(sizeof(CParticleGenerator));
        CParticleGenerator* g = Generator();
        g->size = sizeof(CParticleGenerator);
        g->flags = qmgl::kGeneratorEnabled | 1;
        for (float& p : g->initialParameters)
            p = 1.0f;
        qmgl::InitParticleLocator(&g->locator, qmgl::kLocatorMatrixCopy, 0);
        m_shapeAt = m_image.Reserve(qmgl::kEmitterShapeMaxBytes);
        qmgl::InitEmitterShape(m_image.At<qmgl::S_EMITTER_SHAPE>(m_shapeAt), qmgl::kShapePoint);
        m_image.At<qmgl::S_EMITTER_SHAPE>(m_shapeAt)->placement = kIdentity;
        m_image.Link(m_generatorAt + offsetof(CParticleGenerator, shapeOffset), m_shapeAt);
        testsupport::ExpressionAssembler one;
        one.Op(qmgl::ScalarOp::Const).Float(1.0f);
        const auto program = one.Finish(true);
        m_programAt = m_image.Place(program.Data(), program.size);
    }
    void TearDown() override
    {
        for (size_t at : m_emitters) {
            KillAll(m_image.At<ParticleEmitter>(at));
            qmgl::ReleaseParticleBlocks(m_image.At<ParticleEmitter>(at));
        }
        qmgl::SetParticleInitialiserRunner(m_previousRunner);
        qmgl::CParticleWorkPool::DestroyPool(m_pool);
    }

    // Adds `count` spawners, each with its own emitter (GPU-simulated ones
    // with a stand-in GPU state); their table `tableShift` bytes past a
    // 4-byte boundary.
    void AddSpawners(uint32_t count, bool gpu, size_t tableShift = 0)
    {
        std::vector<size_t> spawners;
        for (uint32_t i = 0; i < count; ++i) {
            const size_t spawnerAt = m_image.Reserve(sizeof(CParticleSpawner));
            m_image.At<CParticleSpawner>(spawnerAt)->recordSize = sizeof(CParticleSpawner);
            const size_t emitterAt = m_image.Reserve(sizeof(ParticleEmitter));
            auto* emitter = m_image.At<ParticleEmitter>(emitterAt);
            emitter->recordSize = sizeof(ParticleEmitter);
            emitter->capacity = 256;
            emitter->capacityFactor = 1;
            for (int32_t& offset : emitter->attributeOffsets)
                offset = -1;
            const size_t params = m_image.Reserve(kStride);
            *m_image.At<uint32_t>(params) = kStride;
            const size_t list = m_image.Reserve(8);
            *m_image.At<uint32_t>(list) = 1;
            m_image.Link(emitterAt + offsetof(ParticleEmitter, paramsOffset), params);
            m_image.Link(emitterAt + offsetof(ParticleEmitter, initialiserOffset), list);
            m_image.Link(spawnerAt + offsetof(CParticleSpawner, emitterSlot), emitterAt);
            m_image.Link(spawnerAt + offsetof(CParticleSpawner, countProgram), m_programAt);
            if (gpu)
                emitter->flags |= qmgl::kEmitterFlagGpu;
            spawners.push_back(spawnerAt);
            m_emitters.push_back(emitterAt);
            m_spawners.push_back(spawnerAt);
        }
        const size_t table = m_image.Reserve(4 * m_spawners.size() + tableShift, 4) + tableShift;
        for (size_t i = 0; i < m_spawners.size(); ++i)
            m_image.Link(table + 4 * i, m_spawners[i]);
        m_image.Link(m_generatorAt + offsetof(CParticleGenerator, spawnersOffset), table);
        Generator()->spawnerCount = static_cast<uint32_t>(m_spawners.size());
    }
    bool Bind()
    {
        for (size_t at : m_spawners) {
            if (!qmgl::BindParticleSpawner(m_image.At<CParticleSpawner>(at), m_image.Begin(), m_image.End()))
                return false;
        }
        for (size_t at : m_emitters) {
            auto* emitter = m_image.At<ParticleEmitter>(at);
            emitter->workPool = m_pool;
            if ((emitter->flags & qmgl::kEmitterFlagGpu) != 0)
                emitter->gpuBuffers[0] = &m_gpuState;  // never followed here
        }
        return qmgl::BindParticleGenerator(Generator(), m_image.Begin(), m_image.End());
    }
    void KillAll(ParticleEmitter* emitter)
    {
        for (qmgl::S_PARTICLE_CHUNK* block = emitter->firstBlock; block != nullptr; block = block->next) {
            while (block->liveHead != nullptr)
                qmgl::ReleaseRecord(block, block->liveHead);
        }
    }
    CParticleGenerator* Generator() { return m_image.At<CParticleGenerator>(m_generatorAt); }

    testsupport::ParticleTypeTableScope m_table;
    testsupport::RecordingAllocator m_allocator;
    qmgl::S_PARTICLE_POOL_BLOCK* m_pool = nullptr;
    qmgl::ParticleInitialiserRunner m_previousRunner = nullptr;
    testsupport::EffectImage m_image;
    size_t m_generatorAt = 0;
    size_t m_shapeAt = 0;
    size_t m_programAt = 0;
    std::vector<size_t> m_spawners;
    std::vector<size_t> m_emitters;
    int m_gpuState = 0;
};

TEST_F(GeneratorTest, RateThirtyAtSixtyHertzAlternatesStartingWithNone)
{
    AddSpawners(1, false);
    ASSERT_TRUE(Bind());
    CParticleGenerator* g = Generator();
    g->initialRate = 30.0f;
    CParticleGenerator::Reset(g);
    uint32_t total = 0;
    for (int frame = 0; frame < 60; ++frame) {
        Births().clear();
        CParticleGenerator::Update(g, 1.0f / 60.0f);
        EXPECT_EQ(Births().size(), static_cast<size_t>(frame % 2)) << frame;
        total += static_cast<uint32_t>(Births().size());
        KillAll(m_image.At<ParticleEmitter>(m_emitters[0]));
    }
    EXPECT_EQ(total, 30u);
    EXPECT_NEAR(g->elapsed, 1.0f, 1e-5f);
}

TEST_F(GeneratorTest, BirthsOverManyFramesAreTheIntegralRoundedDown)
{
    AddSpawners(1, true);
    ASSERT_TRUE(Bind());
    CParticleGenerator* g = Generator();
    struct Case {
        uint32_t mode;
        float rate;
        float dt;
        uint32_t frames;
        uint32_t births;
    };
    // Binary fractions keep the sums exact: 0.625 and 1.5625 per frame in
    // mode 1, 0.25 per update in mode 0 (which ignores the step).
    const Case cases[] = {{1, 40.0f, 1.0f / 64, 600, 375}, {1, 100.0f, 1.0f / 64, 600, 937}, {0, 0.25f, 0.1f, 600, 150}};
    for (const Case& c : cases) {
        g->flags = qmgl::kGeneratorEnabled | c.mode;
        g->initialRate = c.rate;
        CParticleGenerator::Reset(g);
        testsupport::CountingGpuEmissionSink sink;
        for (uint32_t i = 0; i < c.frames; ++i)
            CParticleGenerator::Update(g, c.dt);
        EXPECT_EQ(sink.amountRequests, 0u) << "a point shape asks for whole particles";
        EXPECT_EQ(sink.particles, c.births) << c.rate;
        EXPECT_TRUE(Births().empty()) << "GPU emitters spawn nothing on the CPU";
    }
}

TEST_F(GeneratorTest, GpuOnlyGeneratorsDrawNoRandomNumbers)
{
    AddSpawners(3, true);
    ASSERT_TRUE(Bind());
    CParticleGenerator* g = Generator();
    g->initialRate = 128.0f;
    CParticleGenerator::Reset(g);
    testsupport::CountingGpuEmissionSink sink;
    qmgl::SetEffectRandomSeed(99);
    for (int i = 0; i < 10; ++i)
        CParticleGenerator::Update(g, 1.0f / 64.0f);
    EXPECT_EQ(qmgl::GetEffectRandomState(), 99u);
    EXPECT_EQ(sink.requests, 30u) << "one request per spawner and update";
    EXPECT_EQ(sink.particles, 60u) << "2 births each";
    EXPECT_TRUE(Births().empty());
}

TEST_F(GeneratorTest, SpreadBirthsGetEarlierTimesAndMoveBackAlongTheMotion)
{
    AddSpawners(1, false);
    ASSERT_TRUE(Bind());
    CParticleGenerator* g = Generator();
    g->flags |= qmgl::kGeneratorSpread;
    g->initialRate = 60.0f;
    CParticleGenerator::Reset(g);
    g->locator.rate.r[3] = {6.0f, 0.0f, 0.0f, 0.0f};  // the frame moves at 6 along x
    CParticleGenerator::Update(g, 1.0f / 30.0f);
    ASSERT_EQ(Births().size(), 2u);
    // s = (1/30) / 2; the earlier birth (v = s) moved back by 6 s = 0.1.
    EXPECT_NEAR(Births()[0].position.x, -0.1f, 1e-5f);
    EXPECT_NEAR(Births()[1].position.x, 0.0f, 1e-6f);
}

// The spawner and module tables lie where the data put them, on no
// boundary: both are read whole wherever they lie (here a module that sets
// the rate to 32 a second, in a table two bytes off). A rate curve is a
// record read in place: one off its alignment is refused.
TEST_F(GeneratorTest, OffsetTablesOffTheirBoundaryAreFollowed)
{
    AddSpawners(2, false, 2);
    testsupport::ModifierCurveSpec constant;
    constant.p[1] = 1.0f;
    constant.p[2] = 32.0f;
    const auto module = testsupport::BuildCurveModifier(
        0, static_cast<int32_t>(offsetof(CParticleGenerator, rate)), 0, 0, 0, 0.0f, constant);
    const size_t moduleAt = m_image.Place(module.data(), module.size());
    const size_t modules = m_image.Reserve(4 + 2, 4) + 2;
    m_image.Link(modules, moduleAt);
    m_image.Link(m_generatorAt + offsetof(CParticleGenerator, modulesOffset), modules);
    CParticleGenerator* g = Generator();
    g->moduleCount = 1;
    ASSERT_TRUE(Bind());
    EXPECT_EQ(g->Spawner(1), m_image.At<CParticleSpawner>(m_spawners[1]));
    g->initialRate = 0.0f;
    CParticleGenerator::Reset(g);
    Births().clear();
    CParticleGenerator::Update(g, 1.0f / 16.0f);
    EXPECT_EQ(g->rate, 32.0f);
    EXPECT_EQ(Births().size(), 4u) << "two births at each of the two spawners";

    const size_t curveAt = m_image.Reserve(sizeof(qmgl::S_PARTICLE_CURVE) + 2) + 2;
    m_image.Link(m_generatorAt + offsetof(CParticleGenerator, rateCurveOffset), curveAt);
    EXPECT_FALSE(qmgl::BindParticleGenerator(g, m_image.Begin(), m_image.End()));
    m_image.Link(m_generatorAt + offsetof(CParticleGenerator, rateCurveOffset), curveAt - 2);
    EXPECT_TRUE(qmgl::BindParticleGenerator(g, m_image.Begin(), m_image.End()));
}

TEST_F(GeneratorTest, ActivityFollowsRateElapsedAndSpawners)
{
    CParticleGenerator* g = Generator();
    EXPECT_FALSE(CParticleGenerator::IsActive(g)) << "no spawner";
    AddSpawners(1, false);
    ASSERT_TRUE(Bind());
    g->initialRate = 0.0f;
    CParticleGenerator::Reset(g);
    EXPECT_TRUE(CParticleGenerator::IsActive(g)) << "elapsed 0 is active at rate 0";
    EXPECT_FALSE(CParticleGenerator::IsGpuActive(g));
    CParticleGenerator::Update(g, 0.1f);
    EXPECT_FALSE(CParticleGenerator::IsActive(g));
    g->rate = 0.002f;
    EXPECT_TRUE(CParticleGenerator::IsActive(g));
    g->rate = 0.001f;
    EXPECT_FALSE(CParticleGenerator::IsActive(g)) << "rate mode 1 needs more than 0.0011920929";
    g->flags &= ~qmgl::kGeneratorRateModeMask;
    EXPECT_TRUE(CParticleGenerator::IsActive(g));
}

TEST_F(GeneratorTest, MessagesAndParameters)
{
    AddSpawners(1, false);
    ASSERT_TRUE(Bind());
    CParticleGenerator* g = Generator();
    int32_t off = 0;
    EXPECT_EQ(CParticleGenerator::HandleMessage(g, 0x100, &off), 1u) << "the flags without the enabled bit";
    EXPECT_EQ(g->flags & qmgl::kGeneratorEnabled, 0u);
    struct {
        uint32_t mode;
        float rate;
    } rate = {0x12, 7.5f}, back = {};
    CParticleGenerator::HandleMessage(g, 12, &rate);
    CParticleGenerator::HandleMessage(g, 13, &back);
    EXPECT_EQ(back.mode, 2u);
    EXPECT_EQ(back.rate, 7.5f);
    EXPECT_EQ(CParticleGenerator::HandleMessage(g, 9, nullptr), 9u);
    const float position[4] = {1, 2, 3, 1};
    CParticleGenerator::HandleMessage(g, 2, const_cast<float*>(position));
    EXPECT_EQ(g->Shape()->placement.r[3].y, 2.0f);

    // Kinds 3-14 fill the parameters in the order 3, 1, 0, 2, 4...
    const int32_t kinds[] = {3, 4, 5, 6, 7, 14, 22, 33};
    const int32_t slots[] = {3, 1, 0, 2, 4, 11, 3, 11};
    for (size_t i = 0; i < std::size(kinds); ++i) {
        qmgl::S_EFFECT_VALUE_SOURCE source{};
        source.kind = kinds[i];
        source.code = qmgl::MakeValueCode(1, 4);
        source.value.f32 = 10.0f + static_cast<float>(i);
        CParticleGenerator::HandleMessage(g, 6, &source);
        const float* target = kinds[i] >= 22 ? g->initialParameters : g->parameters;
        EXPECT_EQ(target[slots[i]], 10.0f + static_cast<float>(i)) << kinds[i];
    }
}

TEST_F(GeneratorTest, ResetRestoresAndCopiesTheSecondShape)
{
    AddSpawners(1, false);
    const size_t secondAt = m_image.Reserve(qmgl::kEmitterShapeMaxBytes);
    auto* second = m_image.At<qmgl::S_EMITTER_SHAPE>(secondAt);
    qmgl::InitEmitterShape(second, qmgl::kShapePoint);
    second->placement = kIdentity;
    second->placement.r[3] = {4, 5, 6, 1};
    m_image.Link(m_generatorAt + offsetof(CParticleGenerator, secondShapeOffset), secondAt);
    ASSERT_TRUE(Bind());
    CParticleGenerator* g = Generator();
    g->parameters[2] = 9.0f;
    g->rate = 5.0f;
    g->fraction = 0.5f;
    g->elapsed = 3.0f;
    CParticleGenerator::Reset(g);
    EXPECT_EQ(g->parameters[2], 1.0f);
    EXPECT_EQ(g->rate, g->initialRate);
    EXPECT_EQ(g->fraction, 0.0f);
    EXPECT_EQ(g->elapsed, 0.0f);
    EXPECT_NE(g->flags & qmgl::kGeneratorWasReset, 0u);
    EXPECT_EQ(g->Shape()->placement.r[3].z, 6.0f);
    EXPECT_NE(g->Shape()->row, nullptr);
}

TEST_F(GeneratorTest, BindRefusesWhatResetOrUpdateCouldNotHandle)
{
    AddSpawners(1, false);
    ASSERT_TRUE(Bind());
    CParticleGenerator* g = Generator();
    // A second shape of another size.
    const size_t secondAt = m_image.Reserve(qmgl::kEmitterShapeMaxBytes);
    qmgl::InitEmitterShape(m_image.At<qmgl::S_EMITTER_SHAPE>(secondAt), 0);
    m_image.Link(m_generatorAt + offsetof(CParticleGenerator, secondShapeOffset), secondAt);
    EXPECT_FALSE(qmgl::BindParticleGenerator(g, m_image.Begin(), m_image.End()));
    g->secondShapeOffset = 0;
    ASSERT_TRUE(qmgl::BindParticleGenerator(g, m_image.Begin(), m_image.End()));
    g->spawnerCount = 65;
    EXPECT_FALSE(qmgl::BindParticleGenerator(g, m_image.Begin(), m_image.End())) << "more than 64 spawners";
    g->spawnerCount = 1;
    g->size = 400;
    EXPECT_FALSE(qmgl::BindParticleGenerator(g, m_image.Begin(), m_image.End()));
    g->size = sizeof(CParticleGenerator);
    // A module writing past the generator record.
    const auto module = testsupport::BuildCurveModifier(0, 416, 0, 0, 0, 0.0f, {});
    const size_t moduleAt = m_image.Place(module.data(), module.size());
    const size_t table = m_image.Reserve(4, 4);
    m_image.Link(table, moduleAt);
    m_image.Link(m_generatorAt + offsetof(CParticleGenerator, modulesOffset), table);
    g->moduleCount = 1;
    EXPECT_FALSE(qmgl::BindParticleGenerator(g, m_image.Begin(), m_image.End()));
    // Modules drive generator fields: a curve on the rate field.
    m_image.At<int32_t>(moduleAt)[2] = static_cast<int32_t>(offsetof(CParticleGenerator, rate));
    EXPECT_TRUE(qmgl::BindParticleGenerator(g, m_image.Begin(), m_image.End()));
}

}  // namespace

namespace {

TEST_F(GeneratorTest, ShapeRequestReachesOnlyTextureSourceShapes)
{
    AddSpawners(1, false);
    ASSERT_TRUE(Bind());
    int user = 0;
    qmgl::S_GENERATOR_SHAPE_REQUEST request{};
    request.user = &user;
    request.encoding = 3;
    auto userOf = [this]() {
        void* value = nullptr;
        std::memcpy(&value, m_image.At<uint8_t>(m_shapeAt) + 96, sizeof(value));
        return value;
    };
    // A plain point shape keeps its bytes.
    EXPECT_EQ(CParticleGenerator::HandleMessage(Generator(), 11, &request), 0u);
    EXPECT_EQ(userOf(), nullptr);

    qmgl::InitEmitterShape(m_image.At<qmgl::S_EMITTER_SHAPE>(m_shapeAt), qmgl::kShapePointWithResources);
    EXPECT_EQ(CParticleGenerator::HandleMessage(Generator(), 0x0300910Bu, &request), 0u);
    EXPECT_EQ(userOf(), &user);
    int32_t encoding = 0;
    std::memcpy(&encoding, m_image.At<uint8_t>(m_shapeAt) + 104, sizeof(encoding));
    EXPECT_EQ(encoding, 3);
    EXPECT_EQ(CParticleGenerator::HandleMessage(Generator(), 11, nullptr), 0u);
    qmgl::ReleaseTextureSource(m_image.At<qmgl::S_EMITTER_SHAPE>(m_shapeAt));
}

TEST_F(GeneratorTest, ResetLinksEachFedEmitterToTheLocator)
{
    AddSpawners(2, false);
    ASSERT_TRUE(Bind());
    for (size_t at : m_emitters)
        m_image.At<ParticleEmitter>(at)->generatorLocatorOffset = 0;
    CParticleGenerator::Reset(Generator());
    for (size_t at : m_emitters) {
        const ParticleEmitter* emitter = m_image.At<ParticleEmitter>(at);
        ASSERT_NE(emitter->generatorLocatorOffset, 0);
        EXPECT_EQ(emitter->Resolve<qmgl::S_PARTICLE_LOCATOR>(emitter->generatorLocatorOffset), &Generator()->locator);
    }
}

}  // namespace

namespace {

TEST_F(GeneratorTest, ModulesMayHoldNoEmitterLinkSinceNoneIsBound)
{
    AddSpawners(1, false);
    ASSERT_TRUE(Bind());
    const auto rate = static_cast<int32_t>(offsetof(CParticleGenerator, rate));
    // A self-relative link (or kind 27's pointer) far outside the data.
    auto linked = [](std::vector<uint8_t> record, bool pointer) {
        const int64_t far = 0x10000000;
        std::memcpy(record.data() + qmgl::kModifierBodyAt, &far, pointer ? 8 : 4);
        return record;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> module;
        bool valid;
    };
    const Case cases[] = {
        {"alpha visibility, no link", testsupport::BuildLinkModifier(34, rate, 1, 0, {}), true},
        {"alpha visibility, a link", linked(testsupport::BuildLinkModifier(34, rate, 1, 0, {}), false), false},
        {"depth curve, a link", linked(testsupport::BuildLinkModifier(29, rate, 0, 0, {}), false), false},
        {"alpha fade, a pointer", linked(testsupport::BuildLinkModifier(27, rate, 1, 0, {}), true), false},
        {"alpha depth in a wrapper, a link",
         testsupport::BuildWrapperModifier(13, 0, linked(testsupport::BuildLinkModifier(31, rate, 1, 0, {}), false)),
         false},
        {"alpha depth in a wrapper, no link",
         testsupport::BuildWrapperModifier(13, 0, testsupport::BuildLinkModifier(31, rate, 1, 0, {})), true},
    };
    for (const Case& c : cases) {
        const size_t moduleAt = m_image.Place(c.module.data(), c.module.size());
        const size_t table = m_image.Reserve(4, 4);
        m_image.Link(table, moduleAt);
        m_image.Link(m_generatorAt + offsetof(CParticleGenerator, modulesOffset), table);
        CParticleGenerator* g = Generator();
        g->moduleCount = 1;
        const bool valid = qmgl::BindParticleGenerator(g, m_image.Begin(), m_image.End());
        EXPECT_EQ(valid, c.valid) << c.name;
        if (!valid)
            continue;
        // An accepted module finds no emitter and leaves the rate alone.
        CParticleGenerator::Reset(g);
        g->rate = 3.0f;
        CParticleGenerator::Update(g, 0.1f);
        EXPECT_NEAR(g->rate, 3.0f, 1e-5f) << c.name;  // a wrap-angle wrapper rounds it
    }
}

}  // namespace
