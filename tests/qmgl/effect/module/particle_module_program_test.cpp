#include "qmgl/effect/module/particle_module_program.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/effect/emitter/emitter_shape.h"
#include "qmgl/effect/expression/expression_program.h"
#include "qmgl/effect/expression/expression_rotation.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/effect/emitter/particle_attach_target.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/effect/particle/particle_emitter_validator.h"
#include "qmgl/effect/emitter/particle_spawner.h"
#include "support/effect/effect_image.h"
#include "support/effect/expression_assembler.h"

namespace {

using Math::Matrix44;
using Math::Vector4;
using qmgl::ParticleEmitter;
using qmgl::S_PARTICLE_OP;
using testsupport::EffectImage;

constexpr uint32_t kParticleModuleProgramStride = 512;
const Matrix44 kParticleModuleProgramIdentity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

// Where each attribute lives in the test particle (-1: absent).
std::vector<int32_t> DefaultSlots()
{
    std::vector<int32_t> slots(80, -1);
    slots[1] = 32;
    slots[4] = 36;
    slots[5] = 64;
    slots[6] = 128;
    slots[7] = 144;
    slots[9] = 208;
    slots[10] = 224;
    slots[11] = 240;
    slots[12] = 256;
    slots[14] = 320;
    slots[15] = 336;
    slots[16] = 352;
    slots[18] = 368;
    slots[27] = 432;
    for (int32_t k = 28; k <= 41; ++k)
        slots[k] = 440 + 4 * (k - 28);
    slots[61] = 496;
    slots[62] = 500;
    slots[58] = 504;
    return slots;
}

float Float(const uint8_t* at)
{
    float f;
    std::memcpy(&f, at, 4);
    return f;
}
void SetFloat(uint8_t* at, float f)
{
    std::memcpy(at, &f, 4);
}
Matrix44 MatrixAt(const uint8_t* at)
{
    Matrix44 m;
    std::memcpy(&m, at, sizeof(m));
    return m;
}
Vector4 VectorAt(const uint8_t* at)
{
    Vector4 v;
    std::memcpy(&v, at, sizeof(v));
    return v;
}

// A rigid matrix: a rotation by `angle` about a unit axis, then `t`.
Matrix44 Rigid(Vector4 axis, float angle, Vector4 t)
{
    Matrix44 m = Math::RotationMatrixFromAxisAngle(axis, angle);
    m.r[3] = t;
    return m;
}

// An emitter with a template, a slot table and a program, and a spawner
// whose angle program and axis shape give the placement its rotation R.
class ModuleProgramTest : public ::testing::Test {
protected:
    void Build(const std::vector<S_PARTICLE_OP>& ops, std::vector<int32_t> slots = DefaultSlots(),
               uint32_t flags = 0)
    {
        m_image = EffectImage();
        m_emitterAt = m_image.Reserve(sizeof(ParticleEmitter));
        ParticleEmitter* e = Emitter();
        e->recordSize = sizeof(ParticleEmitter);
        e->flags = flags;
        for (int32_t k = 0; k < 80; ++k)
            e->attributeOffsets[k] = slots[k];
        const int32_t gap = slots[77] > 0 && slots[76] >= 0 ? slots[77] : 0;
        m_templateAt = m_image.Reserve(kParticleModuleProgramStride - gap);
        // Template word i holds float(i) past the size word.
        for (uint32_t i = 1; i < (kParticleModuleProgramStride - gap) / 4; ++i)
            SetFloat(m_image.Data() + m_templateAt + 4 * i, static_cast<float>(i));
        *m_image.At<uint32_t>(m_templateAt) = kParticleModuleProgramStride;
        m_image.Link(m_emitterAt + offsetof(ParticleEmitter, paramsOffset), m_templateAt);
        const size_t programAt = m_programAt = m_image.Reserve(4 + 4 * ops.size(), 4);
        *m_image.At<uint32_t>(programAt) = static_cast<uint32_t>(ops.size());
        if (!ops.empty())
            std::memcpy(m_image.Data() + programAt + 4, ops.data(), 4 * ops.size());
        m_image.Link(m_emitterAt + offsetof(ParticleEmitter, initialiserOffset), programAt);
        BuildSpawner(0.0f);
        std::memset(m_particle, 0xEE, sizeof(m_particle));
    }
    void BuildSpawner(float angle)
    {
        m_spawnerAt = m_image.Reserve(sizeof(qmgl::CParticleSpawner));
        testsupport::ExpressionAssembler count;
        count.Op(qmgl::ScalarOp::Const).Float(1);
        const auto c = count.Finish(true);
        m_image.Link(m_spawnerAt + offsetof(qmgl::CParticleSpawner, countProgram), m_image.Place(c.Data(), c.size));
        testsupport::ExpressionAssembler a;
        a.Op(qmgl::ScalarOp::Const).Float(angle);
        const auto ap = a.Finish(true);
        m_image.Link(m_spawnerAt + offsetof(qmgl::CParticleSpawner, angleProgram), m_image.Place(ap.Data(), ap.size));
        testsupport::ExpressionAssembler s;
        s.Op(qmgl::ScalarOp::Const).Float(2.0f);
        const auto sp = s.Finish(true);
        m_image.Link(m_spawnerAt + 0x4c, m_image.Place(sp.Data(), sp.size));
        testsupport::ExpressionAssembler q;
        q.Op(qmgl::ScalarOp::Const).Float(5.0f);
        const auto qp = q.Finish(true);
        m_image.Link(m_spawnerAt + 0x40, m_image.Place(qp.Data(), qp.size));
        const size_t shapeAt = m_image.Reserve(qmgl::kEmitterShapeMaxBytes);
        auto* shape = m_image.At<qmgl::S_EMITTER_SHAPE>(shapeAt);
        qmgl::InitEmitterShape(shape, qmgl::kShapePoint);
        const float k = 1.0f / std::sqrt(3.0f);
        shape->placement = kParticleModuleProgramIdentity;
        shape->placement.r[3] = Vector4{k, k, k, 1};
        m_image.Link(m_spawnerAt + offsetof(qmgl::CParticleSpawner, axisShape), shapeAt);
        Spawner()->positionScale = 1.0f;
        qmgl::RebindEmitterShape(shape);
    }
    ParticleEmitter* Emitter() { return m_image.At<ParticleEmitter>(m_emitterAt); }
    qmgl::CParticleSpawner* Spawner() { return m_image.At<qmgl::CParticleSpawner>(m_spawnerAt); }
    uint8_t* Slot(int32_t k) { return m_particle + Emitter()->attributeOffsets[k]; }
    bool Valid() { return qmgl::ValidateParticleEmitter(Emitter(), m_image.Begin(), m_image.End()); }
    void Spawn(const Matrix44& e, const Vector4& p, qmgl::ParticleAttachTarget* attach)
    {
        qmgl::RunParticleSpawnProgram(qmgl::GetParticleModuleProgram(Emitter()), Emitter(), m_particle, Spawner(), &e,
                                      &p, attach);
    }
    void Rederive() { qmgl::RederiveParticle(Emitter(), m_particle); }

    EffectImage m_image;
    size_t m_emitterAt = 0;
    size_t m_templateAt = 0;
    size_t m_spawnerAt = 0;
    size_t m_programAt = 0;
    alignas(16) uint8_t m_particle[kParticleModuleProgramStride];
};

std::vector<std::string>& CoreCalls()
{
    static std::vector<std::string> calls;
    return calls;
}
void RecordCoreSpawn(ParticleEmitter*, uint8_t*, const qmgl::ParticleOpContext&, int32_t v)
{
    CoreCalls().push_back("spawn " + std::to_string(v));
}
void RecordCoreRederive(ParticleEmitter*, uint8_t*, int32_t v)
{
    CoreCalls().push_back("rederive " + std::to_string(v));
}

TEST_F(ModuleProgramTest, SpawnRunsForwardsAndRederiveBackwards)
{
    qmgl::ParticleSpawnOp savedSpawn[4];
    qmgl::ParticleRederiveOp savedRederive[4];
    for (int v = 1; v <= 3; ++v) {
        savedSpawn[v] = qmgl::ParticleCoreSpawnTable[v];
        savedRederive[v] = qmgl::ParticleCoreRederiveTable[v];
        qmgl::ParticleCoreSpawnTable[v] = &RecordCoreSpawn;
        qmgl::ParticleCoreRederiveTable[v] = &RecordCoreRederive;
    }
    Build({{0, 1}, {0, 2}, {0, 3}});
    *m_image.At<uint32_t>(m_templateAt + 328) = 0;  // op 0 variant 2: no material records
    ASSERT_TRUE(Valid());
    CoreCalls().clear();
    Spawn(kParticleModuleProgramIdentity, Vector4{}, nullptr);
    Rederive();
    EXPECT_EQ(CoreCalls(), (std::vector<std::string>{"spawn 1", "spawn 2", "spawn 3", "rederive 3", "rederive 2",
                                                     "rederive 1"}));
    for (int v = 1; v <= 3; ++v) {
        qmgl::ParticleCoreSpawnTable[v] = savedSpawn[v];
        qmgl::ParticleCoreRederiveTable[v] = savedRederive[v];
    }
}

TEST_F(ModuleProgramTest, AnEmptyProgramLeavesTheParticleAsAllocated)
{
    Build({});
    ASSERT_TRUE(Valid());
    uint8_t before[kParticleModuleProgramStride];
    std::memcpy(before, m_particle, kParticleModuleProgramStride);
    Spawn(kParticleModuleProgramIdentity, Vector4{1, 2, 3, 1}, nullptr);
    Rederive();
    EXPECT_EQ(std::memcmp(before, m_particle, kParticleModuleProgramStride), 0);
}

TEST_F(ModuleProgramTest, AbsentSlotsMakeEveryWriteANoOpPartnerCopiesIncluded)
{
    auto slots = DefaultSlots();
    slots[43] = -1;  // the partner of 28
    slots[29] = -1;  // op 5 variant 2's target
    slots[19] = -1;  // the partner of 7
    Build({{5, 2}, {15, 28}, {13, 7}, {12, 7}}, slots);
    ASSERT_TRUE(Valid());
    uint8_t before[kParticleModuleProgramStride];
    std::memcpy(before, m_particle, kParticleModuleProgramStride);
    Spawn(kParticleModuleProgramIdentity, Vector4{}, nullptr);
    Rederive();
    EXPECT_EQ(std::memcmp(before, m_particle, kParticleModuleProgramStride), 0);
}

TEST_F(ModuleProgramTest, PartnerCopiesGoBothWays)
{
    auto slots = DefaultSlots();
    slots[43] = 0;   // the stored copy of slot 28, at the record's start
    slots[20] = 48;  // the stored copy of slot 9, clear of the pool's links
    Build({{15, 28}, {14, 9}}, slots);
    ASSERT_TRUE(Valid());
    SetFloat(m_particle + 0, 6.5f);
    const Vector4 stored{1, 2, 3, 4};
    std::memcpy(m_particle + 48, &stored, 16);
    Spawn(kParticleModuleProgramIdentity, Vector4{}, nullptr);
    EXPECT_EQ(Float(Slot(28)), 6.5f);
    EXPECT_EQ(VectorAt(Slot(9)).z, 3.0f);
    SetFloat(Slot(28), -1.0f);
    SetFloat(Slot(9) + 4, 9.0f);
    Rederive();
    EXPECT_EQ(Float(m_particle + 0), -1.0f);
    EXPECT_EQ(Float(m_particle + 52), 9.0f);
}

TEST_F(ModuleProgramTest, TheTemplateGapShiftsOffsetsPastItsStart)
{
    auto slots = DefaultSlots();
    slots[76] = 460;  // gap start: slot 33's offset
    slots[77] = 16;
    slots[34] = 464;  // past the start: read 16 bytes lower
    Build({{6, 2}}, slots, 1u << 17);  // unscaled: plain copies
    ASSERT_TRUE(Valid());
    Spawn(kParticleModuleProgramIdentity, Vector4{}, nullptr);
    EXPECT_EQ(Float(Slot(33)), 460.0f / 4);
    EXPECT_EQ(Float(Slot(34)), (464.0f - 16) / 4);
    EXPECT_EQ(qmgl::ParticleTemplateAt(Emitter(), 460), m_image.Data() + m_templateAt + 460);
    EXPECT_EQ(qmgl::ParticleTemplateAt(Emitter(), 461), m_image.Data() + m_templateAt + 445);
}

TEST_F(ModuleProgramTest, BindRefusesEveryMalformedProgram)
{
    struct Case {
        const char* name;
        std::vector<S_PARTICLE_OP> ops;
        int32_t slot;  // a slot changed, or -1
        int32_t offset;
        bool valid;
    } cases[] = {
        {"well formed", {{0, 13}, {1, 15}, {2, 2}, {5, 7}, {10, 3}, {12, 13}, {13, 19}, {18, 3}, {19, 1}}, -1, 0, true},
        {"op 20", {{20, 0}}, -1, 0, false},
        {"negative op", {{-1, 0}}, -1, 0, false},
        {"op 0 variant 14", {{0, 14}}, -1, 0, false},
        {"op 1 variant 16", {{1, 16}}, -1, 0, false},
        {"op 2 variant 3", {{2, 3}}, -1, 0, false},
        {"op 3 variant -1", {{3, -1}}, -1, 0, false},
        {"op 5 variant 8", {{5, 8}}, -1, 0, false},
        {"op 9 variant 12", {{9, 12}}, -1, 0, false},
        {"op 11 variant 4", {{11, 4}}, -1, 0, false},
        {"op 16 variant 3", {{16, 3}}, -1, 0, false},
        {"op 18 variant 4", {{18, 4}}, -1, 0, false},
        {"op 19 variant 2", {{19, 2}}, -1, 0, false},
        {"op 15 on a slot without partner", {{15, 4}}, -1, 0, false},
        {"op 12 on slot 0", {{12, 0}}, -1, 0, false},
        {"op 14 on slot 76", {{14, 76}}, -1, 0, false},
        {"op 13 copying 64 bytes into a 16-byte slot", {{13, 9}}, -1, 0, false},
        {"attribute past the record", {}, 5, kParticleModuleProgramStride - 32, false},
        {"negative offset", {}, 9, -8, false},
        {"gap past the record", {}, 77, kParticleModuleProgramStride, false},
        {"op 16 inside the record", {{16, 1}}, -1, 0, true},
    };
    for (const Case& c : cases) {
        auto slots = DefaultSlots();
        if (c.slot >= 0) {
            slots[c.slot] = c.offset;
            if (c.slot == 77)
                slots[76] = 8;
        }
        Build(c.ops, slots);
        *m_image.At<uint32_t>(m_templateAt + 164) = 0;  // op 0 variant 13: no tracks
        *m_image.At<uint32_t>(m_templateAt + 168) = 0;
        EXPECT_EQ(Valid(), c.valid) << c.name;
    }
    // A count that runs past the data.
    Build({{4, 0}});
    *m_image.At<uint32_t>(m_programAt) = 100000;
    EXPECT_FALSE(Valid());
}

// Entries 9-11 of the scaled-attribute table write fixed draw-command
// fields (int16 80 and float 160; int16 128 and float 272; 8 bytes at 200);
// ops 6-9 reach them by variant as op 16 does, so every one of them is
// bounded by the stride and kept off the pointer slots, which a kill follows.
TEST_F(ModuleProgramTest, FixedResetsFitTheStrideAndMissThePointerSlots)
{
    constexpr uint32_t kShortStride = 288;
    struct Case {
        const char* name;
        S_PARTICLE_OP op;
        int32_t pointerSlot;  // -1: none
        int32_t pointerAt;
        uint32_t stride;
        bool valid;
    } cases[] = {
        {"op 6 variant 10 (ends at 276)", {6, 10}, -1, 0, 256, false},
        {"op 7 variant 10", {7, 10}, -1, 0, 256, false},
        {"op 8 variant 10", {8, 10}, -1, 0, 256, false},
        {"op 9 variant 10", {9, 10}, -1, 0, 256, false},
        {"op 16 variant 1", {16, 1}, -1, 0, 256, false},
        {"op 6 variant 10 in a longer record", {6, 10}, -1, 0, kShortStride, true},
        {"op 6 variant 9 (ends at 164)", {6, 9}, -1, 0, 256, true},
        {"op 9 variant 11 (ends at 208)", {9, 11}, -1, 0, 256, true},
        {"op 6 variant 4 (a slot, not a fixed field)", {6, 4}, -1, 0, 256, true},
        {"the shared value over the resource", {16, 2}, 27, 200, kShortStride, false},
        {"the shared value ending at the resource", {16, 2}, 27, 208, kShortStride, true},
        {"op 8's shared value over the model handle", {8, 11}, 58, 196, kShortStride, false},
        {"a reset float over the model handle", {6, 9}, 58, 156, kShortStride, false},
        {"a reset int16 over the resource", {7, 10}, 27, 122, kShortStride, false},
        {"resets beside the resource", {16, 0}, 27, 200, kShortStride, true},
    };
    for (const Case& c : cases) {
        std::vector<int32_t> slots(80, -1);
        if (c.pointerSlot >= 0)
            slots[c.pointerSlot] = c.pointerAt;
        Build({c.op}, slots);
        *m_image.At<uint32_t>(m_templateAt) = c.stride;
        EXPECT_EQ(Valid(), c.valid) << c.name;
    }
}

// Op 0 copies template bytes and writes animation and model states into
// fixed draw-command fields; a pointer slot under any of them would hold
// those bytes when a kill follows it. The fields between them stay open
// (variant 0 leaves 52-59, variant 1 80-143; type 0's own update writes
// 64-79 and 96-111, kept clear here), as do the bytes past the
// material records of variant 2 and past the tracks of variant 13, whose
// extents follow the template's counts.
TEST_F(ModuleProgramTest, PrimitiveCoresMissThePointerSlots)
{
    constexpr uint32_t kTrackCountAt = 164, kTrackOffsetAt = 168, kMaterialCountAt = 328;
    struct Case {
        const char* name;
        int16_t variant;
        int32_t pointerSlot;
        int32_t pointerAt;
        bool valid;
    } cases[] = {
        {"variant 0's command head over the resource", 0, 27, 40, false},
        {"variant 0's extra value over the model handle", 0, 58, 56, false},
        {"variant 0 between its colour and its extra value", 0, 27, 52, true},
        {"variant 0 past its fields", 0, 58, 112, true},
        {"variant 1's animation state over the resource", 1, 27, 148, false},
        {"variant 1 between its cell and its state", 1, 27, 80, true},
        {"variant 2's model draw state over the model handle", 2, 58, 200, false},
        {"variant 2's material records over the resource", 2, 27, 360, false},
        {"variant 2 past its material records", 2, 27, 384, true},
        {"variant 5's second state over the resource", 5, 27, 164, false},
        {"variant 7's model draw state over the model handle", 7, 58, 296, false},
        {"variant 7's second frame over the resource", 7, 27, 372, false},
        {"variant 7 between its colour and its matrix flag copy", 7, 27, 120, true},
        {"variant 8's draw word over the model handle", 8, 58, 188, false},
        {"variant 12's cell state over the resource", 12, 27, 200, false},
        {"variant 13's tracks over the resource", 13, 27, 232, false},
        {"variant 13 past its tracks", 13, 27, 240, true},
        {"variant 9 writes nothing", 9, 27, 40, true},
    };
    for (const Case& c : cases) {
        std::vector<int32_t> slots(80, -1);
        slots[c.pointerSlot] = c.pointerAt;
        Build({{0, c.variant}}, slots);
        *m_image.At<uint32_t>(m_templateAt + kMaterialCountAt) = 4;  // variant 2: records 332-379
        *m_image.At<uint32_t>(m_templateAt + kTrackCountAt) = 1;     // variant 13: one track at 224-239
        *m_image.At<int32_t>(m_templateAt + kTrackOffsetAt) = 192;
        EXPECT_EQ(Valid(), c.valid) << c.name;
    }
}

TEST_F(ModuleProgramTest, ColourChannelsUnpackToFourThousandthsAndPackBack)
{
    Build({{10, 0}, {10, 1}, {10, 2}, {10, 3}});
    ASSERT_TRUE(Valid());
    const uint8_t bgra[4] = {1, 128, 255, 0};
    std::memcpy(Slot(1), bgra, 4);
    Spawn(kParticleModuleProgramIdentity, Vector4{}, nullptr);
    EXPECT_EQ(Float(Slot(36)), 1.0f);               // R: byte 2
    EXPECT_EQ(Float(Slot(37)), 2057.0f / 4096.0f);  // G: byte 1
    EXPECT_EQ(Float(Slot(38)), 17.0f / 4096.0f);    // B: byte 0
    EXPECT_EQ(Float(Slot(39)), 0.0f);

    for (int b = 0; b < 256; ++b) {
        const uint8_t all[4] = {static_cast<uint8_t>(b), static_cast<uint8_t>(b), static_cast<uint8_t>(b),
                                static_cast<uint8_t>(b)};
        std::memcpy(Slot(1), all, 4);
        Spawn(kParticleModuleProgramIdentity, Vector4{}, nullptr);
        std::memset(Slot(1), 0x5A, 4);
        Rederive();
        EXPECT_EQ(std::memcmp(Slot(1), all, 4), 0) << b;
    }
    struct Pack {
        float channel;
        uint8_t byte;
    } packs[] = {{0.5f, 128}, {1.2f, 255}, {-0.3f, 0}, {1.0f, 255}, {0.0f, 0}, {std::nanf(""), 0}};
    for (const Pack& p : packs) {
        SetFloat(Slot(36), p.channel);
        Rederive();
        EXPECT_EQ(Slot(1)[2], p.byte) << p.channel;
    }
}

TEST_F(ModuleProgramTest, ScaledCopiesFollowTheScaleAndTheUnscaledFlag)
{
    // Template floats are their word index; the scale program gives 2 and
    // the squared-scale program (0x40) 5.
    struct Case {
        const char* name;
        bool hasSlot28;
        uint32_t flags;
        float slot16x;
        float slot14x;
    } cases[] = {
        {"slot 28, scaled", true, 0, 3.0f * 4 * 88, 2.0f * 80},
        {"expression, scaled", false, 0, 5.0f * 4 * 88, 2.0f * 80},
        {"slot 28, unscaled", true, 1u << 17, 3.0f * 88, 80},
        {"expression, unscaled", false, 1u << 17, 5.0f * 88, 80},
    };
    for (const Case& c : cases) {
        auto slots = DefaultSlots();
        if (!c.hasSlot28)
            slots[28] = -1;
        Build({{8, 4}}, slots, c.flags);
        ASSERT_TRUE(Valid()) << c.name;
        if (c.hasSlot28)
            SetFloat(Slot(28), 3.0f);
        Spawn(kParticleModuleProgramIdentity, Vector4{}, nullptr);
        EXPECT_EQ(VectorAt(Slot(16)).x, c.slot16x) << c.name;
        EXPECT_EQ(VectorAt(Slot(16)).w, 91.0f) << c.name;  // the template's w
        EXPECT_EQ(VectorAt(Slot(14)).x, c.slot14x) << c.name;
    }
}

TEST_F(ModuleProgramTest, LocalOffsetsMoveTheWorldMatrixInItsOwnFrame)
{
    Build({{7, 0}});
    ASSERT_TRUE(Valid());
    const Matrix44 world{{{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {10, 0, 0, 1}}};
    std::memcpy(Slot(5), &world, sizeof(world));
    Spawn(kParticleModuleProgramIdentity, Vector4{}, nullptr);
    // Slot 15 = 2 x template (84, 85, 86), w 87.
    const Matrix44 m = MatrixAt(Slot(5));
    EXPECT_EQ(m.r[3].x, 10.0f - 170.0f);
    EXPECT_EQ(m.r[3].y, 168.0f);
    EXPECT_EQ(m.r[3].z, 172.0f);
    EXPECT_EQ(m.r[3].w, 1.0f + 87.0f);
}

TEST_F(ModuleProgramTest, AttachTargetsAreCountedAndScaleOnlyWhenPresent)
{
    Build({{4, 0}, {18, 1}});
    ASSERT_TRUE(Valid());
    SetFloat(Slot(61), 3.0f);
    SetFloat(Slot(62), 4.0f);
    Spawn(kParticleModuleProgramIdentity, Vector4{}, nullptr);
    EXPECT_EQ(Float(Slot(61)), 3.0f);
    EXPECT_EQ(Float(Slot(62)), 4.0f);
    const void* stored;
    std::memcpy(&stored, Slot(27), sizeof(stored));
    EXPECT_EQ(stored, nullptr);

    qmgl::ParticleAttachTarget target{};
    target.referenceCount = 1;
    target.matrix = Matrix44{{{2, 0, 0, 0}, {0, 0, 3, 0}, {0, 1, 0, 0}, {0, 0, 0, 1}}};
    Spawn(kParticleModuleProgramIdentity, Vector4{}, &target);
    EXPECT_EQ(target.referenceCount, 2);
    EXPECT_EQ(Float(Slot(61)), 6.0f);
    EXPECT_EQ(Float(Slot(62)), 12.0f);
    std::memcpy(&stored, Slot(27), sizeof(stored));
    EXPECT_EQ(stored, &target);
}

TEST_F(ModuleProgramTest, OrientationIsTheTransposedUnitAxes)
{
    Build({{19, 1}});
    ASSERT_TRUE(Valid());
    const Matrix44 e{{{0, 2, 0, 0}, {-3, 0, 0, 0}, {0, 0, 4, 0}, {7, 8, 9, 1}}};
    Spawn(e, Vector4{}, nullptr);
    const Matrix44 m = MatrixAt(Slot(18));
    EXPECT_EQ(m.r[0].y, -1.0f);
    EXPECT_EQ(m.r[1].x, 1.0f);
    EXPECT_EQ(m.r[2].z, 1.0f);
    EXPECT_EQ(m.r[3].w, 1.0f);
    EXPECT_EQ(m.r[3].x, 0.0f);
}

void ParticleModuleProgramExpectNear(const Vector4& a, const Vector4& b, const std::string& what)
{
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
    EXPECT_NEAR(a.w, b.w, 1e-4f) << what;
}
void ParticleModuleProgramExpectNear(const Matrix44& a, const Matrix44& b, const std::string& what)
{
    for (int r = 0; r < 4; ++r)
        ParticleModuleProgramExpectNear(a.r[r], b.r[r], what + " row " + std::to_string(r));
}

TEST_F(ModuleProgramTest, PlacementsRederiveTheWorldValuesTheySpawned)
{
    const Matrix44 e = Rigid(Vector4{0, 0.6f, 0.8f, 0}, 0.9f, Vector4{5, -2, 7, 1});
    const Vector4 p{3, 4, -1, 1};
    qmgl::ParticleAttachTarget target{};
    target.matrix = Rigid(Vector4{1, 0, 0, 0}, -0.4f, Vector4{-6, 1, 2, 1});
    for (qmgl::ParticleAttachTarget* attach : {static_cast<qmgl::ParticleAttachTarget*>(nullptr), &target}) {
        const std::string with = attach != nullptr ? " attached" : " free";
        for (int16_t v = 1; v <= 7; ++v) {
            Build({{4, 0}, {1, v}});
            ASSERT_TRUE(Valid());
            Spawn(e, p, attach);
            const Vector4 spawned = VectorAt(Slot(6));
            if (v != 1 || attach != nullptr)  // free variant 1 re-derives nothing
                std::memset(Slot(6), 0, 16);
            Rederive();
            ParticleModuleProgramExpectNear(VectorAt(Slot(6)), spawned, "variant " + std::to_string(v) + with);
        }
        for (int16_t v : {9, 10, 13}) {
            Build({{4, 0}, {1, v}});
            BuildSpawner(0.7f);
            ASSERT_TRUE(Valid());
            Spawn(e, p, attach);
            const Matrix44 spawned = MatrixAt(Slot(5));
            if (v != 9 || attach != nullptr)  // free variant 9 re-derives nothing
                std::memset(Slot(5), 0, 64);
            Rederive();
            ParticleModuleProgramExpectNear(MatrixAt(Slot(5)), spawned, "variant " + std::to_string(v) + with);
        }
    }
}

TEST_F(ModuleProgramTest, PlacementVariantsWriteTheirTableValues)
{
    const Matrix44 e = Rigid(Vector4{0, 1, 0, 0}, 0.5f, Vector4{5, -2, 7, 1});
    const Vector4 p{3, 4, -1, 1};

    // Variant 2 without a target: P, the local origin and E at P.
    Build({{4, 0}, {1, 2}});
    Spawn(e, p, nullptr);
    ParticleModuleProgramExpectNear(VectorAt(Slot(6)), p, "v2 world");
    ParticleModuleProgramExpectNear(VectorAt(Slot(9)), Vector4{0, 0, 0, 1}, "v2 local");
    Matrix44 eAtP = e;
    eAtP.r[3] = p;
    ParticleModuleProgramExpectNear(MatrixAt(Slot(12)), eAtP, "v2 frame");
    Rederive();
    ParticleModuleProgramExpectNear(VectorAt(Slot(6)), p, "v2 rederived");

    // Variant 8 with angle 0: slot 5 = E at P; slot 7 too.
    Build({{4, 0}, {1, 8}});
    Spawn(e, p, nullptr);
    ParticleModuleProgramExpectNear(MatrixAt(Slot(5)), eAtP, "v8 world");
    ParticleModuleProgramExpectNear(MatrixAt(Slot(7)), eAtP, "v8 local");

    // Without slot 7, variants 8 and 10-15 write slot 5 alone.
    for (int16_t v : {8, 10, 11, 12, 13, 14, 15}) {
        auto slots = DefaultSlots();
        slots[7] = -1;
        Build({{4, 0}, {1, v}}, slots);
        ASSERT_TRUE(Valid());
        Spawn(e, p, nullptr);
        ParticleModuleProgramExpectNear(MatrixAt(Slot(5)), eAtP, "no slot 7, variant " + std::to_string(v));
    }

    // Variants 11, 12, 14 and 15 re-derive slot 5 from slot 12's
    // translation, not from P.
    Matrix44 r;
    const float k = 1.0f / std::sqrt(3.0f);
    qmgl::RotationMatrix(&r, Vector4{k, k, k, 1}, std::sin(0.7f), std::cos(0.7f));
    for (int16_t v : {11, 12, 14, 15}) {
        Build({{4, 0}, {1, v}});
        BuildSpawner(0.7f);
        Spawn(e, p, nullptr);
        Matrix44 rp = Math::MatrixMultiply(r, e);
        rp.r[3] = p;
        ParticleModuleProgramExpectNear(MatrixAt(Slot(5)), rp, "spawned, variant " + std::to_string(v));
        const Vector4 l = VectorAt(Slot(9));
        ParticleModuleProgramExpectNear(e.r[0] * l.x + e.r[1] * l.y + e.r[2] * l.z + e.r[3] * l.w, p, "local, variant " + std::to_string(v));
        Rederive();
        Matrix44 frame = e;
        if (v == 12 || v == 15)
            frame.r[3] = Vector4{0, 0, 0, 1};
        ParticleModuleProgramExpectNear(MatrixAt(Slot(5)), Math::MatrixMultiply(r, frame), "rederived, variant " + std::to_string(v));
    }
}

}  // namespace
