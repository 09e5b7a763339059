#include "qmgl/effect/module/particle_modifier.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "qmgl/effect/emitter/emitter_default_messages.h"
#include "qmgl/effect/expression/expression_program.h"
#include "qmgl/effect/module/particle_curve.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "support/effect/effect_data_writer.h"
#include "support/effect/expression_assembler.h"

namespace {

using qmgl::S_PARTICLE_MODIFIER;
using testsupport::ModifierCurveSpec;

// A modifier record copied into aligned storage, with the table's operations.
struct Modifier {
    alignas(16) uint8_t bytes[512] = {};
    size_t size = 0;
    explicit Modifier(const std::vector<uint8_t>& record)
    {
        size = record.size();
        std::memcpy(bytes, record.data(), record.size());
    }
    S_PARTICLE_MODIFIER* Get() { return reinterpret_cast<S_PARTICLE_MODIFIER*>(bytes); }
    const qmgl::S_PARTICLE_MODIFIER_OPERATIONS& Row() { return qmgl::ParticleModifierTable[Get()->kind]; }
    void Apply(void* particle, float dt) { Row().Apply(Get(), particle, particle, dt); }
    bool Valid(uint32_t stride) { return qmgl::ValidateParticleModifier(bytes, size, stride); }
};

struct Particle {
    alignas(16) uint8_t bytes[256] = {};
    template <typename T>
    void Put(uint32_t at, T value)
    {
        std::memcpy(bytes + at, &value, sizeof(T));
    }
    template <typename T>
    T Get(uint32_t at) const
    {
        T value;
        std::memcpy(&value, bytes + at, sizeof(T));
        return value;
    }
};

// A curve of constant value c (a linear ramp of height 0 on c).
ModifierCurveSpec Constant(float c)
{
    ModifierCurveSpec curve;
    curve.p[2] = c;
    return curve;
}

// The ramp clamp(t): value t on [0, 1].
ModifierCurveSpec ParticleModifierIdentity()
{
    ModifierCurveSpec curve;
    curve.p[1] = 1.0f;
    curve.p[3] = 1.0f;
    return curve;
}

TEST(ParticleModifierTest, ImpulseKeysCountOnceInHalfOpenIntervals)
{
    Modifier m(testsupport::BuildImpulseModifier(5, 4, 0, 0, 0.0f, {{0.5f, 1.0f}, {0.75f, 10.0f}}));
    ASSERT_TRUE(m.Valid(64));
    Particle p;
    p.Put(0, 0.5f);
    m.Apply(p.bytes, 0.25f);
    EXPECT_EQ(p.Get<float>(4), 1.0f) << "key = t counts, key = t + dt waits";
    EXPECT_TRUE(m.Row().IsActive(m.Get(), p.bytes));
    p.Put(0, 0.75f);
    m.Apply(p.bytes, 0.25f);
    EXPECT_EQ(p.Get<float>(4), 10.0f);
    p.Put(0, 1.0f);
    m.Apply(p.bytes, 0.25f);
    EXPECT_EQ(p.Get<float>(4), 0.0f) << "the attribute holds this update's impulse only";
    EXPECT_FALSE(m.Row().IsActive(m.Get(), p.bytes));
}

TEST(ParticleModifierTest, LoopingImpulseCrossingThePeriodCountsBothEnds)
{
    const std::vector<std::array<float, 2>> keys = {{0.0625f, 1.0f}, {0.5f, 100.0f}, {0.9375f, 10.0f}};
    Modifier loop(testsupport::BuildImpulseModifier(15, 4, 0, 8, 1.0f, keys));
    Modifier scaled(testsupport::BuildImpulseModifier(16, 4, 0, 8, 1.0f, keys));
    Particle p;
    p.Put(0, 1.875f);  // 0.875 into the second period
    p.Put(8, 2.0f);
    loop.Apply(p.bytes, 0.25f);
    EXPECT_EQ(p.Get<float>(4), 11.0f);
    scaled.Apply(p.bytes, 0.25f);
    EXPECT_EQ(p.Get<float>(4), 22.0f);
    EXPECT_TRUE(loop.Row().IsActive(loop.Get(), p.bytes));
}

TEST(ParticleModifierTest, CurveKindsReadTheirInputsAndWrapLoops)
{
    struct Case {
        const char* name;
        int32_t kind;
        float t, life, scale, current, expected;
    };
    // Inputs: t at 0, life at 4, scale at 8; destination 12.
    const Case cases[] = {
        {"curve", 0, 0.25f, 4.0f, 2.0f, 0.0f, 0.25f},
        {"normalized", 1, 1.0f, 4.0f, 2.0f, 0.0f, 0.25f},
        {"scaled", 2, 0.25f, 4.0f, 2.0f, 0.0f, 0.5f},
        {"normalized scaled", 3, 1.0f, 4.0f, 2.0f, 0.0f, 0.5f},
        {"loop", 9, 2.25f, 4.0f, 2.0f, 0.0f, 0.25f},
        {"loop normalized", 10, 9.0f, 4.0f, 2.0f, 0.0f, 0.25f},
        {"loop scaled", 11, 2.25f, 4.0f, 2.0f, 7.0f, 0.5f},
        {"loop normalized scaled", 12, 9.0f, 4.0f, 2.0f, 7.0f, 0.5f},
    };
    for (const Case& c : cases) {
        Modifier m(testsupport::BuildCurveModifier(c.kind, 12, 0, 4, 8, 1.0f, ParticleModifierIdentity()));
        ASSERT_TRUE(m.Valid(16)) << c.name;
        Particle p;
        p.Put(0, c.t);
        p.Put(4, c.life);
        p.Put(8, c.scale);
        p.Put(12, c.current);
        m.Apply(p.bytes, 0.0f);
        EXPECT_FLOAT_EQ(p.Get<float>(12), c.expected) << c.name;
    }
}

TEST(ParticleModifierTest, BeginAndEndRunOncePerFlag)
{
    Modifier m(testsupport::BuildWrapperModifier(
        33, 0, testsupport::BuildCurveModifier(0, 0, 0, 0, 0, 0.0f, Constant(1.0f))));
    const uint32_t before = qmgl::GetParticleCurveHookCount();
    qmgl::BeginParticleModifier(m.Get());
    qmgl::BeginParticleModifier(m.Get());
    EXPECT_EQ(m.Get()->begun, 1);
    EXPECT_EQ(qmgl::GetParticleCurveHookCount() - before, 1u) << "the inner curve begins once";
    qmgl::EndParticleModifier(m.Get());
    qmgl::EndParticleModifier(m.Get());
    EXPECT_EQ(m.Get()->begun, 0);
    EXPECT_EQ(qmgl::GetParticleCurveHookCount() - before, 2u);
}

TEST(ParticleModifierTest, ColorChannelPrepareSwapsRedAndBlue)
{
    const int32_t offsets[4] = {0, 1, 2, 3};
    const int32_t expected[4] = {2, 1, 0, 3};
    for (int i = 0; i < 4; ++i) {
        const auto inner = testsupport::BuildCurveModifier(0, 8, 0, 0, 0, 0.0f, Constant(0.5f));
        Modifier colour(testsupport::BuildWrapperModifier(7, offsets[i], inner));
        Modifier byte(testsupport::BuildWrapperModifier(8, offsets[i], inner));
        colour.Row().Prepare(colour.Get());
        byte.Row().Prepare(byte.Get());
        EXPECT_EQ(colour.Get()->destination, expected[i]);
        EXPECT_EQ(byte.Get()->destination, offsets[i]) << "byte channels keep their offset";
    }
}

TEST(ParticleModifierTest, ChannelWrappersWrapInsteadOfClamping)
{
    struct Case {
        int32_t kind;
        float value;
        uint8_t expected;
    };
    const Case cases[] = {{7, 0.5f, 127}, {7, 1.2f, 50}, {8, -0.1f, 231}, {8, 1.0f, 255}, {8, NAN, 0}};
    for (const Case& c : cases) {
        Modifier m(testsupport::BuildWrapperModifier(
            c.kind, 20, testsupport::BuildCurveModifier(0, 8, 0, 0, 0, 0.0f, Constant(c.value))));
        ASSERT_TRUE(m.Valid(32));
        Particle p;
        m.Apply(p.bytes, 0.0f);
        EXPECT_EQ(p.Get<uint8_t>(20), c.expected) << c.value;
    }
}

TEST(ParticleModifierTest, MultiplyIgnoresTheInnerFileDestination)
{
    Modifier m(testsupport::BuildWrapperModifier(
        33, 8, testsupport::BuildCurveModifier(0, 40, 0, 0, 0, 0.0f, Constant(0.5f))));
    ASSERT_TRUE(m.Valid(64));
    Particle p;
    p.Put(8, 6.0f);
    p.Put(40, 9.0f);
    qmgl::BeginParticleModifier(m.Get());
    m.Apply(p.bytes, 0.1f);
    EXPECT_EQ(p.Get<float>(8), 3.0f);
    EXPECT_EQ(p.Get<float>(40), 9.0f) << "the inner writes to its scratch record";
}

TEST(ParticleModifierTest, WrappersPostProcessTheInnerValue)
{
    // Wrap angle: 4 radians become 4 - 2 pi.
    Modifier wrap(testsupport::BuildWrapperModifier(
        13, 0, testsupport::BuildCurveModifier(0, 8, 0, 0, 0, 0.0f, Constant(4.0f))));
    Particle p;
    wrap.Apply(p.bytes, 0.0f);
    EXPECT_NEAR(p.Get<float>(8), 4.0f - 6.2831853f, 1e-5f);

    // Move along Y: the inner value changes 1 -> 3, so the matrix at 64
    // moves 2 along its row 1.
    Modifier move(testsupport::BuildWrapperModifier(
        22, 64, testsupport::BuildCurveModifier(0, 8, 0, 0, 0, 0.0f, Constant(3.0f))));
    ASSERT_TRUE(move.Valid(128));
    Particle q;
    q.Put(8, 1.0f);
    const float matrix[16] = {1, 0, 0, 0, 0, 0, 2, 0, 0, 1, 0, 0, 5, 6, 7, 1};
    std::memcpy(q.bytes + 64, matrix, sizeof(matrix));
    move.Apply(q.bytes, 0.0f);
    EXPECT_EQ(q.Get<float>(64 + 48), 5.0f);
    EXPECT_EQ(q.Get<float>(64 + 52), 6.0f);
    EXPECT_EQ(q.Get<float>(64 + 56), 11.0f);

    // Pointed and sub-records: the inner writes into the other record.
    Particle other;
    Modifier pointed(testsupport::BuildWrapperModifier(
        28, 16, testsupport::BuildCurveModifier(0, 4, 0, 0, 0, 0.0f, Constant(2.0f))));
    Particle r;
    r.Put<void*>(16, other.bytes);
    pointed.Apply(r.bytes, 0.0f);
    EXPECT_EQ(other.Get<float>(4), 2.0f);
    EXPECT_EQ(r.Get<float>(4), 0.0f);
    Modifier sub(testsupport::BuildWrapperModifier(
        24, 32, testsupport::BuildCurveModifier(0, 4, 0, 0, 0, 0.0f, Constant(3.0f))));
    r.Put<int32_t>(32, 64);  // the sub-record at 96
    sub.Apply(r.bytes, 0.0f);
    EXPECT_EQ(r.Get<float>(100), 3.0f);
}

TEST(ParticleModifierTest, ProgramKindsEvaluateOnTheSource)
{
    testsupport::ExpressionAssembler load;
    load.Op(qmgl::ScalarOp::Load).Word(0);  // the float at byte 0
    const auto program = load.Finish();
    const std::vector<uint8_t> stream(program.Data(), program.Data() + program.size);
    Modifier set(testsupport::BuildProgramModifier(4, 8, stream));
    Modifier rate(testsupport::BuildProgramModifier(6, 12, stream));
    ASSERT_TRUE(set.Valid(16));
    ASSERT_TRUE(rate.Valid(16));
    EXPECT_FALSE(set.Valid(2)) << "a load past the stride is refused";
    Particle p;
    p.Put(0, 2.5f);
    p.Put(12, 1.0f);
    set.Apply(p.bytes, 0.5f);
    rate.Apply(p.bytes, 0.5f);
    EXPECT_EQ(p.Get<float>(8), 2.5f);
    EXPECT_EQ(p.Get<float>(12), 2.25f);
    EXPECT_TRUE(set.Row().IsActive(set.Get(), p.bytes));
}

// An emitter whose particles keep their float alpha at 12 and position at
// 32, without an emitter set (fade and visibility 1, depth 0).
struct AlphaRig {
    qmgl::ParticleEmitter emitter{};
    AlphaRig()
    {
        for (int32_t& offset : emitter.attributeOffsets)
            offset = -1;
        emitter.attributeOffsets[qmgl::kAttributeFloatAlpha] = 12;
        emitter.attributeOffsets[qmgl::kAttributePosition] = 32;
    }
};

TEST(ParticleModifierTest, DepthWeightScalesAlphaAndTheDrawWeight)
{
    struct Case {
        int32_t kind;
        float weight;
        uint8_t flags;
        float expectedFloat;
        uint8_t expectedByte;
        float expectedWeight;
    };
    const Case cases[] = {
        {31, 0.0f, 1, 0.0f, 0, 0.0f},        {31, 0.5f, 1, 0.4f, 0, 0.5f},   {35, 0.5f, 0, 0.0f, 102, 0.5f},
        {37, 0.0f, 0, 0.0f, 0, 0.0f},        {34, 0.0f, 1, 0.8f, 0, 1.0f},   {36, 0.0f, 0, 0.0f, 204, 1.0f},
    };
    for (const Case& c : cases) {
        AlphaRig rig;
        Modifier m(testsupport::BuildLinkModifier(c.kind, 20, c.flags, 0, Constant(c.weight)));
        ASSERT_TRUE(m.Valid(64)) << c.kind;
        Particle p;
        p.Put(12, 0.8f);
        m.Row().BindEmitter(m.Get(), &rig.emitter);
        m.Apply(p.bytes, 0.0f);
        if (c.flags != 0)
            EXPECT_FLOAT_EQ(p.Get<float>(20), c.expectedFloat) << c.kind;
        else
            EXPECT_EQ(p.Get<uint8_t>(20), c.expectedByte) << c.kind;
        EXPECT_FLOAT_EQ(m.Row().Weight(m.Get(), p.bytes), c.expectedWeight) << c.kind;
        EXPECT_FALSE(m.Row().IsActive(m.Get(), p.bytes));
        // The draw alpha's factor over a list holding this modifier.
        int32_t table[1] = {static_cast<int32_t>(m.bytes - reinterpret_cast<uint8_t*>(table))};
        EXPECT_FLOAT_EQ(qmgl::ParticleModifierListWeight(1, table, p.bytes), c.expectedWeight) << c.kind;
        // Unbinding leaves the modifier inert.
        m.Row().BindEmitter(m.Get(), nullptr);
        p.Put(20, 0.25f);
        m.Apply(p.bytes, 0.0f);
        EXPECT_FLOAT_EQ(p.Get<float>(20), 0.25f) << c.kind;
    }
}

// A bound record's emitter link, and one a wrapper's inner holds, set back
// to 0 as the data holds them (what a copy of a bound record needs before
// the check, which refuses a link in data); other records are left alone.
TEST(ParticleModifierTest, ClearingLinksLeavesTheRecordAsTheDataHeldIt)
{
    AlphaRig rig;
    struct Case {
        const char* name;
        std::vector<uint8_t> record;
        uint32_t linkAt;  // of the linked record (0: none)
    };
    const Case cases[] = {
        {"an alpha link", testsupport::BuildLinkModifier(37, 20, 0, 0, Constant(1)), 16},
        {"an alpha pointer", testsupport::BuildLinkModifier(27, 20, 0, 0, Constant(1)), 16},
        {"a wrapped depth curve",
         testsupport::BuildWrapperModifier(qmgl::kModifierColorChannel, 20,
                                           testsupport::BuildLinkModifier(29, 24, 0, 0, Constant(1))),
         32},
        {"a curve", testsupport::BuildCurveModifier(0, 20, 24, 0, 0, 0.0f, Constant(1)), 0},
    };
    for (const Case& c : cases) {
        Modifier m(c.record);
        ASSERT_TRUE(m.Valid(64)) << c.name;
        S_PARTICLE_MODIFIER* linked = c.linkAt == 32 ? reinterpret_cast<S_PARTICLE_MODIFIER*>(m.bytes + 16) : m.Get();
        if (c.linkAt != 0) {
            qmgl::ParticleModifierTable[linked->kind].BindEmitter(linked, &rig.emitter);
            EXPECT_FALSE(qmgl::ParticleModifierLinksUnset(m.bytes)) << c.name;
        }
        const std::vector<uint8_t> before(m.bytes, m.bytes + m.size);
        qmgl::ClearParticleModifierLinks(m.bytes);
        EXPECT_TRUE(qmgl::ParticleModifierLinksUnset(m.bytes)) << c.name;
        EXPECT_TRUE(m.Valid(64)) << c.name;
        for (size_t at = 0; at < m.size; ++at) {
            const bool link = c.linkAt != 0 && at >= c.linkAt && at < c.linkAt + (c.record[4] == 27 ? 8u : 4u);
            if (!link) {
                EXPECT_EQ(m.bytes[at], before[at]) << c.name << ", byte " << at;
            }
        }
    }
}

// A scalar program modifier (kind 4) writing byte 0 with the program `words`.
std::vector<uint8_t> ProgramModifier(const std::vector<uint32_t>& words)
{
    std::vector<uint8_t> stream(4 * words.size());
    std::memcpy(stream.data(), words.data(), stream.size());
    return testsupport::BuildProgramModifier(qmgl::kModifierExpression, 0, stream);
}

TEST(ParticleModifierTest, ValidatorRefusesWhatWouldReadOrWriteOutside)
{
    const auto curve = testsupport::BuildCurveModifier(0, 8, 0, 4, 4, 0.0f, Constant(1.0f));
    auto badCurveKind = curve;
    badCurveKind[36] = 12;
    auto badKind = curve;
    badKind[4] = 38;
    struct Case {
        const char* name;
        std::vector<uint8_t> record;
        size_t cut;  // bytes removed from the end
        bool valid;
    };
    const Case cases[] = {
        {"a curve", curve, 0, true},
        {"a curve cut short", curve, 1, false},
        {"kind 38", badKind, 0, false},
        {"curve kind 12", badCurveKind, 0, false},
        {"destination past the stride", testsupport::BuildCurveModifier(0, 61, 0, 0, 0, 0.0f, Constant(1)), 0, false},
        {"negative destination", testsupport::BuildCurveModifier(0, -4, 0, 0, 0, 0.0f, Constant(1)), 0, false},
        {"input past the stride", testsupport::BuildCurveModifier(0, 0, 64, 0, 0, 0.0f, Constant(1)), 0, false},
        {"life past the stride", testsupport::BuildCurveModifier(1, 0, 0, 62, 0, 0.0f, Constant(1)), 0, false},
        {"keys past the data", testsupport::BuildImpulseModifier(5, 0, 0, 0, 0.0f, {{1, 1}, {2, 2}}), 8, false},
        {"a matrix destination past the stride",
         testsupport::BuildWrapperModifier(21, 8, curve), 0, false},
        {"a wrapped kind 38", testsupport::BuildWrapperModifier(7, 0, badKind), 0, false},
        {"a wrapped destination past the stride",
         testsupport::BuildWrapperModifier(8, 0, testsupport::BuildCurveModifier(0, 64, 0, 0, 0, 0.0f, Constant(1))),
         0, false},
        {"multiply over a normalized curve", testsupport::BuildWrapperModifier(33, 0, testsupport::BuildCurveModifier(
                                                                                          1, 0, 0, 0, 0, 0.0f, Constant(1))),
         0, false},
        {"multiply over a curve far away", testsupport::BuildWrapperModifier(33, 0, testsupport::BuildCurveModifier(
                                                                                       0, 4000, 0, 0, 0, 0.0f, Constant(1))),
         0, true},
        {"a wrapper without its inner", testsupport::BuildWrapperModifier(13, 0, {}), 0, false},
        {"alpha byte at the last byte", testsupport::BuildLinkModifier(34, 63, 0, 0, Constant(1)), 0, true},
        {"alpha float at the last byte", testsupport::BuildLinkModifier(34, 63, 1, 0, Constant(1)), 0, false},
        {"a program loading the particle", ProgramModifier({qmgl::ScalarOp::Load, 8}), 0, true},
        // The particle's words start as template bytes from the data: a
        // program may not follow a pointer or an offset read from them.
        {"a program re-based by an offset in the particle",
         ProgramModifier({qmgl::ScalarOp::RebaseRelative, 8, qmgl::ScalarOp::Load, 0}), 0, false},
        {"a program re-based by a pointer in the particle",
         ProgramModifier({qmgl::ScalarOp::RebasePointer, 8, qmgl::ScalarOp::Load, 0}), 0, false},
    };
    for (const Case& c : cases) {
        Modifier m(c.record);
        m.size -= c.cut;
        EXPECT_EQ(m.Valid(64), c.valid) << c.name;
    }
    // Eight wrappers deep are refused, seven accepted.
    std::vector<uint8_t> nested = curve;
    for (uint32_t depth = 1; depth <= qmgl::kModifierMaxNesting; ++depth) {
        nested = testsupport::BuildWrapperModifier(24, 0, nested);
        Modifier m(nested);
        EXPECT_EQ(m.Valid(64), depth < qmgl::kModifierMaxNesting) << depth;
    }
}

TEST(ParticleModifierTest, ValidatorGivesTheExtentOfTheRecord)
{
    const auto curve = testsupport::BuildCurveModifier(0, 8, 0, 4, 4, 0.0f, Constant(1.0f));
    testsupport::ExpressionAssembler load;
    load.Op(qmgl::ScalarOp::Load).Word(0);
    const auto program = load.Finish();
    const std::vector<uint8_t> stream(program.Data(), program.Data() + program.size);
    struct Case {
        const char* name;
        std::vector<uint8_t> record;
        uint64_t bytes;
    };
    const Case cases[] = {
        {"a curve", curve, 76},
        {"a program", testsupport::BuildProgramModifier(4, 8, stream), qmgl::kModifierProgramAt + stream.size()},
        {"an impulse track of two keys", testsupport::BuildImpulseModifier(5, 0, 0, 0, 0.0f, {{1, 1}, {2, 2}}), 48},
        {"an alpha link", testsupport::BuildLinkModifier(34, 0, 0, 0, Constant(1)), 20},
        {"an alpha pointer", testsupport::BuildLinkModifier(27, 0, 0, 0, Constant(1)), 24},
        {"a depth curve", testsupport::BuildLinkModifier(29, 0, 0, 0, Constant(1)), 76},
        {"a wrapper around a wrapped curve",
         testsupport::BuildWrapperModifier(13, 0, testsupport::BuildWrapperModifier(24, 0, curve)), 108},
    };
    for (const Case& c : cases) {
        // Room past the record: the extent is the record's, not the data's.
        std::vector<uint8_t> record = c.record;
        record.resize(record.size() + 64, 0);
        Modifier m(record);
        uint64_t bytes = 0;
        ASSERT_TRUE(qmgl::ValidateParticleModifier(m.bytes, m.size, 64, &bytes)) << c.name;
        EXPECT_EQ(bytes, c.bytes) << c.name;
    }
}

}  // namespace

namespace {

// A type-0 emitter whose second list holds one modifier, inside an emitter-set
// block with fade level 0.5 (no owning set: visibility 1).
struct DrawAlphaRig {
    static constexpr uint32_t kTableAt = 608, kBlockAt = 624, kModifierAt = 704;
    alignas(16) uint8_t image[1216] = {};
    qmgl::ParticleEmitter* Emitter() { return reinterpret_cast<qmgl::ParticleEmitter*>(image); }
    explicit DrawAlphaRig(const std::vector<uint8_t>& modifier)
    {
        qmgl::ParticleEmitter* emitter = Emitter();
        for (int32_t& offset : emitter->attributeOffsets)
            offset = -1;
        emitter->attributeOffsets[qmgl::kAttributeFloatAlpha] = 12;
        emitter->attributeOffsets[qmgl::kAttributePosition] = 32;
        emitter->SetTypeField<int32_t>(532, 1);
        emitter->SetTypeField<int32_t>(536, static_cast<int32_t>(kTableAt) - 536);
        const int32_t entry = static_cast<int32_t>(kModifierAt) - static_cast<int32_t>(kTableAt);
        std::memcpy(image + kTableAt, &entry, sizeof(entry));
        emitter->effectHeaderOffset =
            static_cast<int32_t>(kBlockAt) - static_cast<int32_t>(offsetof(qmgl::ParticleEmitter, effectHeaderOffset));
        const float fade = 0.5f;
        std::memcpy(image + kBlockAt + 52, &fade, sizeof(fade));
        std::memcpy(image + kModifierAt, modifier.data(), modifier.size());
        qmgl::BeginSecondModifiers(emitter);
    }
};

TEST(ParticleDrawAlphaTest, TheSecondListsWeightsTimesTheFactorsTheFlagsAskFor)
{
    struct Case {
        int32_t kind;
        float weight;
        uint32_t flags;
        float expected;
    };
    const Case cases[] = {
        {31, 0.0f, qmgl::kDrawAlphaFade | qmgl::kDrawAlphaVisibility, 0.0f},  // depth weight 0
        {37, 0.0f, 0, 0.0f},
        {31, 0.5f, 0, 0.5f},
        {31, 0.5f, qmgl::kDrawAlphaFade, 0.25f},
        {34, 0.0f, qmgl::kDrawAlphaVisibility, 1.0f},
        {34, 0.0f, qmgl::kDrawAlphaFade, 0.5f},
    };
    for (const Case& c : cases) {
        DrawAlphaRig rig(testsupport::BuildLinkModifier(c.kind, 20, 1, 0, Constant(c.weight)));
        Particle p;
        p.Put(12, 0.8f);
        EXPECT_FLOAT_EQ(qmgl::ParticleDrawAlpha(rig.Emitter(), p.bytes, c.flags), c.expected)
            << c.kind << " " << c.weight << " " << c.flags;
    }
}

}  // namespace
