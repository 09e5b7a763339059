#include "qmgl/effect/module/particle_primitive_cores.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "qmgl/core/math/math_types.h"
#include "qmgl/effect/draw/effect_refusals.h"
#include "qmgl/effect/expression/expression_program.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/effect/emitter/particle_spawner.h"
#include "support/effect/effect_data_writer.h"
#include "support/effect/effect_image.h"
#include "support/effect/expression_assembler.h"

namespace {

using qmgl::ParticleEmitter;
using testsupport::EffectImage;

constexpr uint32_t kParticlePrimitiveCoresStride = 512;
constexpr uint32_t kUnscaled = 1u << 17;

template <typename T>
T ParticlePrimitiveCoresGet(const uint8_t* base, uint32_t at)
{
    T value;
    std::memcpy(&value, base + at, sizeof(T));
    return value;
}
template <typename T>
void ParticlePrimitiveCoresPut(uint8_t* base, uint32_t at, T value)
{
    std::memcpy(base + at, &value, sizeof(T));
}

// An emitter with a template of kParticlePrimitiveCoresStride bytes, a UV controller of four
// cells at emitter byte 512 and a spawner whose colour factors are R 0.5,
// G 1, B 2, A 1, scale 2, frame offset 3 and variant 6 (no random ranges).
class PrimitiveCoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_emitterAt = m_image.Reserve(sizeof(ParticleEmitter));
        Emitter()->recordSize = sizeof(ParticleEmitter);
        m_templateAt = m_image.Reserve(kParticlePrimitiveCoresStride);
        ParticlePrimitiveCoresPut<uint32_t>(Template(), 0, kParticlePrimitiveCoresStride);
        m_image.Link(m_emitterAt + offsetof(ParticleEmitter, paramsOffset), m_templateAt);
        testsupport::TextureAnimControllerSpec uv;
        uv.cells = {{0, 0, 0.25f, 1}, {0.25f, 0, 0.5f, 1}, {0.5f, 0, 0.75f, 1}, {0.75f, 0, 1, 1}};
        const std::vector<uint8_t> controller = testsupport::BuildTextureAnimController(uv);
        m_image.Link(m_emitterAt + 512, m_image.Place(controller.data(), controller.size()));
        m_spawnerAt = m_image.Reserve(sizeof(qmgl::CParticleSpawner));
        Constant(0x5c, 0.5f);
        Constant(0x60, 1.0f);
        Constant(0x64, 2.0f);
        Constant(0x68, 1.0f);
        Constant(0x4c, 2.0f);
        Spawner()->frameOffset = 3;
        Spawner()->variantBase = 6;
        std::memset(m_particle, 0xEE, sizeof(m_particle));
    }
    void Constant(uint32_t at, float value)
    {
        testsupport::ExpressionAssembler a;
        a.Op(qmgl::ScalarOp::Const).Float(value);
        const auto program = a.Finish(true);
        m_image.Link(m_spawnerAt + at, m_image.Place(program.Data(), program.size));
    }
    ParticleEmitter* Emitter() { return m_image.At<ParticleEmitter>(m_emitterAt); }
    uint8_t* Template() { return m_image.Data() + m_templateAt; }
    qmgl::CParticleSpawner* Spawner() { return m_image.At<qmgl::CParticleSpawner>(m_spawnerAt); }
    void Spawn(int32_t variant)
    {
        qmgl::ParticleOpContext context{Spawner(), nullptr, nullptr, nullptr};
        qmgl::ParticleCoreSpawnTable[variant](Emitter(), m_particle, context, variant);
    }
    void Rederive(int32_t variant) { qmgl::ParticleCoreRederiveTable[variant](Emitter(), m_particle, variant); }
    bool Valid(int32_t variant, uint32_t templateBytes = kParticlePrimitiveCoresStride)
    {
        return qmgl::ValidateParticleCoreOp(Emitter(), variant, templateBytes, m_image.Begin(), m_image.End());
    }

    EffectImage m_image;
    size_t m_emitterAt = 0;
    size_t m_templateAt = 0;
    size_t m_spawnerAt = 0;
    alignas(16) uint8_t m_particle[kParticlePrimitiveCoresStride];
};

TEST_F(PrimitiveCoreTest, SpriteCommandTakesCoreCellAndColour)
{
    for (uint32_t i = 32; i < 48; ++i)
        Template()[i] = static_cast<uint8_t>(i);
    ParticlePrimitiveCoresPut<uint16_t>(Template(), 32, 0);  // command kind 0
    ParticlePrimitiveCoresPut<uint16_t>(Template(), 44, 10);
    const uint8_t colour[4] = {100, 200, 50, 255};  // B, G, R, A
    std::memcpy(Template() + 48, colour, 4);
    ParticlePrimitiveCoresPut<float>(Template(), 60, 9.5f);
    ASSERT_TRUE(Valid(0));
    Spawn(0);
    EXPECT_EQ(ParticlePrimitiveCoresGet<uint16_t>(m_particle, 32), 0);
    EXPECT_EQ(m_particle[40], 40);
    EXPECT_EQ(ParticlePrimitiveCoresGet<uint16_t>(m_particle, 44), 13) << "frame 10 + RandomFrame 3";
    EXPECT_EQ(ParticlePrimitiveCoresGet<uint32_t>(m_particle, 96), 2u) << "variant 6 wraps to cell 2";
    EXPECT_EQ(ParticlePrimitiveCoresGet<float>(m_particle, 100), 2.0f);
    EXPECT_EQ(ParticlePrimitiveCoresGet<float>(m_particle, 108), 0.0f);
    EXPECT_EQ(ParticlePrimitiveCoresGet<float>(m_particle, 64), 0.5f);
    EXPECT_EQ(ParticlePrimitiveCoresGet<float>(m_particle, 72), 0.75f);
    const uint8_t expected[4] = {200, 200, 25, 255};  // B x 2, G x 1, R x 0.5, A x 1
    EXPECT_EQ(std::memcmp(m_particle + 48, expected, 4), 0);
    EXPECT_EQ(ParticlePrimitiveCoresGet<float>(m_particle, 60), 9.5f);

    // Re-derive re-arms the state at its start cell.
    ParticlePrimitiveCoresPut<float>(m_particle, 100, 3.0f);
    ParticlePrimitiveCoresPut<float>(m_particle, 108, 1.5f);
    Rederive(0);
    EXPECT_EQ(ParticlePrimitiveCoresGet<float>(m_particle, 100), 2.0f);
    EXPECT_EQ(ParticlePrimitiveCoresGet<float>(m_particle, 108), 0.0f);
    EXPECT_EQ(ParticlePrimitiveCoresGet<float>(m_particle, 64), 0.5f);
}

TEST_F(PrimitiveCoreTest, HdrIntensityOfTheMeshCommand)
{
    struct Case {
        const char* name;
        uint16_t mode;
        uint32_t flags;
        float scale;
        float intensity;
        uint8_t byte47;
        int32_t word152;
        bool copied;
    } cases[] = {
        {"mode 151, 3.0, unscaled", 151, kUnscaled, 2.0f, 3.0f, 127, 130, false},
        {"mode 151, 1.5 x scale 2", 151, 0, 2.0f, 1.5f, 127, 130, false},
        {"mode 233, 1.0", 233, kUnscaled, 1.0f, 1.0f, 0, 129, false},
        {"mode 154 copies the bits", 154, 0, 2.0f, 3.0f, 0x2F, 0, true},
    };
    for (const Case& c : cases) {
        Emitter()->flags = c.flags;
        ParticlePrimitiveCoresPut<uint16_t>(Template(), 42, c.mode);
        Template()[47] = 0x2F;
        ParticlePrimitiveCoresPut<float>(Template(), 152, c.intensity);
        Spawn(6);
        EXPECT_EQ(m_particle[47], c.byte47) << c.name;
        if (c.copied)
            EXPECT_EQ(ParticlePrimitiveCoresGet<float>(m_particle, 152), c.intensity) << c.name;
        else
            EXPECT_EQ(ParticlePrimitiveCoresGet<int32_t>(m_particle, 152), c.word152) << c.name;
    }
    EXPECT_TRUE(qmgl::IsParticleHdrDrawMode(150));
    EXPECT_FALSE(qmgl::IsParticleHdrDrawMode(154));
}

TEST(PrimitiveCorePickTest, WeightedIndexAndValuePicks)
{
    const float weights[3] = {0.2f, 0.3f, 0.5f};
    EXPECT_EQ(qmgl::PickParticleWeightedIndex(weights, 3, 0.6f), 1) << "0.6 - 0.5 = 0.1 < 0.3";
    EXPECT_EQ(qmgl::PickParticleWeightedIndex(weights, 3, 0.4f), 2);
    EXPECT_EQ(qmgl::PickParticleWeightedIndex(weights, 3, 1.5f), 2) << "every entry passed: n - 1";
    EXPECT_EQ(qmgl::PickParticleWeightedIndex(weights, 0, 0.5f), -1);
    const float values[4] = {10.0f, 20.0f, 30.0f, 40.0f};
    EXPECT_EQ(qmgl::PickParticleValue(values, 4, 0.1f), 0.0f) << "h = 0";
    EXPECT_EQ(qmgl::PickParticleValue(values, 4, 0.6f), 20.0f) << "h = 2";
    EXPECT_EQ(qmgl::PickParticleValue(values, 4, 1.0f), 40.0f) << "h = n";
    EXPECT_EQ(qmgl::PickParticleValue(values, 0, 1.0f), 0.0f);
}

TEST_F(PrimitiveCoreTest, MaterialTracksAreArmedAndTheWalkStopsAtUnknownKinds)
{
    std::vector<testsupport::ParticleTrackSpec> tracks = {
        {1, {255, 0, 0, 0, 51, 102, 153, 204}, 0},
        {2, {255, 0}, 0},
        {11, {}, 0},
        {12, {}, 0},
        {0, {}, 0},
    };
    const std::vector<uint8_t> list = testsupport::BuildParticleTracks(tracks);
    constexpr uint32_t kTrackAt = 208;
    std::memcpy(Template() + kTrackAt, list.data(), list.size());
    ParticlePrimitiveCoresPut<float>(Template(), kTrackAt + 5 * 16 + 16, 0.25f);  // the kind-2 track's float +16 (overwritten)
    ParticlePrimitiveCoresPut<float>(Template(), kTrackAt + 7 * 16 + 16, 0.75f);  // the kind-11 track's float +16
    ParticlePrimitiveCoresPut<uint32_t>(Template(), 164, static_cast<uint32_t>(list.size() / 16));
    ParticlePrimitiveCoresPut<int32_t>(Template(), 168, kTrackAt - 32);
    ASSERT_TRUE(Valid(13));
    const uint64_t before = qmgl::GetEffectRefusalCount(qmgl::EffectRefusal::UnknownTrackKind);
    Spawn(13);
    EXPECT_EQ(qmgl::GetEffectRefusalCount(qmgl::EffectRefusal::UnknownTrackKind), before + 1);
    const uint8_t* q = m_particle + kTrackAt;
    EXPECT_EQ(ParticlePrimitiveCoresGet<int32_t>(q, 8), 1);
    // Kind 1: bytes 12, 13, 18, 17, 16, 19 as unit floats, twice.
    EXPECT_EQ(ParticlePrimitiveCoresGet<float>(q, 24), 1.0f);
    EXPECT_EQ(ParticlePrimitiveCoresGet<float>(q, 28), 0.0f);
    EXPECT_EQ(ParticlePrimitiveCoresGet<float>(q, 32), 2458.0f / 4096.0f);  // 153 rounded up to 1/4096
    EXPECT_EQ(ParticlePrimitiveCoresGet<float>(q, 44), 3277.0f / 4096.0f);  // 204
    EXPECT_EQ(ParticlePrimitiveCoresGet<float>(q, 56), 2458.0f / 4096.0f);
    EXPECT_EQ(ParticlePrimitiveCoresGet<int32_t>(q + 80, 8), 1);
    EXPECT_EQ(ParticlePrimitiveCoresGet<float>(q + 80, 16), 1.0f);
    EXPECT_EQ(ParticlePrimitiveCoresGet<float>(q + 80, 28), 0.0f);
    EXPECT_EQ(ParticlePrimitiveCoresGet<int32_t>(q + 112, 8), 1);
    EXPECT_EQ(ParticlePrimitiveCoresGet<float>(q + 112, 20), 0.75f);
    EXPECT_EQ(ParticlePrimitiveCoresGet<int32_t>(q + 144, 8), 0) << "the unknown kind is not armed";
    EXPECT_EQ(ParticlePrimitiveCoresGet<int32_t>(q + 176, 8), 0) << "nor anything after it";
}

TEST_F(PrimitiveCoreTest, ZeroDeterminantKeepsThePreviousInverse)
{
    const Math::Matrix44 scale2{{{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}, {4, 6, 8, 1}}};
    std::memcpy(m_particle + 64, &scale2, 64);
    Rederive(7);
    const uint8_t* state = m_particle + 144;
    EXPECT_EQ(ParticlePrimitiveCoresGet<float>(state, 16), 2.0f);
    EXPECT_EQ(ParticlePrimitiveCoresGet<float>(state, 80), 0.5f);
    EXPECT_EQ(ParticlePrimitiveCoresGet<float>(state, 80 + 48), -2.0f);
    EXPECT_EQ(ParticlePrimitiveCoresGet<float>(state, 80 + 60), 1.0f);
    Math::Matrix44 flat = scale2;
    flat.r[2] = Math::Vector4{0, 0, 0, 0};
    std::memcpy(m_particle + 64, &flat, 64);
    Rederive(7);
    EXPECT_EQ(ParticlePrimitiveCoresGet<float>(state, 80), 0.5f) << "the previous inverse stays";
    EXPECT_EQ(ParticlePrimitiveCoresGet<float>(state, 16 + 40), 0.0f) << "the matrix itself is copied";

    // The material state restart does the same for its rows +112.. into +176.
    ParticlePrimitiveCoresPut<uint32_t>(m_particle, 328, 0);
    std::memcpy(m_particle + 32, &scale2, 48);
    std::memcpy(m_particle + 80, &scale2.r[3], 16);
    Rederive(2);
    EXPECT_EQ(ParticlePrimitiveCoresGet<float>(m_particle, 176), 0.5f);
    EXPECT_EQ(ParticlePrimitiveCoresGet<float>(m_particle, 224 + 4), -3.0f);
    ParticlePrimitiveCoresPut<float>(m_particle, 32, 0.0f);
    Rederive(2);
    EXPECT_EQ(ParticlePrimitiveCoresGet<float>(m_particle, 176), 0.5f);
}

TEST_F(PrimitiveCoreTest, ValidationRefusesWhatAVariantCannotReach)
{
    ParticlePrimitiveCoresPut<uint32_t>(Template(), 328, 0);
    ParticlePrimitiveCoresPut<uint32_t>(Template(), 164, 0);
    for (int32_t v = 0; v < 14; ++v)
        EXPECT_TRUE(Valid(v)) << "variant " << v;
    EXPECT_FALSE(Valid(14));
    EXPECT_FALSE(Valid(7, 300)) << "template short of +368";
    ParticlePrimitiveCoresPut<uint32_t>(Template(), 328, 20);  // 332 + 240 > 512
    EXPECT_FALSE(Valid(2));
    ParticlePrimitiveCoresPut<uint32_t>(Template(), 164, 40);
    ParticlePrimitiveCoresPut<int32_t>(Template(), 168, 200);
    EXPECT_FALSE(Valid(13)) << "tracks past the record";
    ParticlePrimitiveCoresPut<uint32_t>(Template(), 164, 2);
    ParticlePrimitiveCoresPut<int32_t>(Template(), 168, 201);
    EXPECT_FALSE(Valid(13)) << "tracks off a 4-byte boundary";
    ParticlePrimitiveCoresPut<uint32_t>(Template(), 164, 0);
    Emitter()->SetTypeField<uint16_t>(576, 1);
    Emitter()->SetTypeField<uint16_t>(578, 100);
    Emitter()->SetTypeField<int32_t>(580, 0x100000);  // the table lies past the data
    EXPECT_FALSE(Valid(6));
    Emitter()->SetTypeField<int32_t>(580, 0);
    testsupport::TextureAnimControllerSpec empty;
    const std::vector<uint8_t> controller = testsupport::BuildTextureAnimController(empty);
    m_image.Link(m_emitterAt + 512, m_image.Place(controller.data(), controller.size()));
    EXPECT_FALSE(Valid(0)) << "a controller without cells";
    EXPECT_TRUE(Valid(4)) << "variant 4 uses no controller";
}

}  // namespace
