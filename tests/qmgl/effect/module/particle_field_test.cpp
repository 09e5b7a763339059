#include "qmgl/effect/module/particle_field.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "qmgl/effect/effect_random.h"
#include "qmgl/effect/expression/expression_program.h"
#include "support/byte_writer.h"
#include "support/effect/expression_assembler.h"

namespace {

using Math::Vector4;
using testsupport::ByteWriter;
using testsupport::ExpressionAssembler;

// A falloff record: header, A, B, a pad word, then the program words of
// kind 5 (none for the others).
void Falloff(ByteWriter& w, int32_t kind, float a, float b, const std::vector<uint32_t>& program = {})
{
    w.U32(0).I32(kind).U64(0).F32(a).F32(b).U32(0);
    for (uint32_t word : program)
        w.U32(word);
}

std::vector<uint32_t> ParticleFieldConstProgram(float value)
{
    ExpressionAssembler a;
    a.Op(qmgl::ScalarOp::Const).Float(value);
    return a.Words();
}

void Header(ByteWriter& w, int32_t kind) { w.U32(0).I32(kind).U64(0); }
void Vec(ByteWriter& w, const Vector4& v) { w.F32(v.x).F32(v.y).F32(v.z).F32(v.w); }

// A scalar field whose cached value, once initialised, is `value`.
void ConstantField(ByteWriter& w, float value)
{
    Header(w, qmgl::kFieldScalar);
    w.F32(0).F32(0).Fill(8);
    Falloff(w, qmgl::kFalloffExpression, 0, 0, ParticleFieldConstProgram(value));
}

// A point field at the origin whose falloff steps the effect generator.
void RandomField(ByteWriter& w)
{
    ExpressionAssembler a;
    a.Op(qmgl::ScalarOp::RandomRange).Float(1).Float(0);
    Header(w, qmgl::kFieldPoint);
    Vec(w, {});
    Vec(w, {});
    w.I32(0).Fill(12);
    Falloff(w, qmgl::kFalloffExpression, 0, 0, a.Words());
}

// A combinator of `kind` over children built by `children`, each at a
// 16-byte aligned place after the offset table.
template <typename... Builders>
std::vector<uint8_t> Combinator(int32_t kind, Builders... children)
{
    ByteWriter w;
    Header(w, kind);
    w.U32(sizeof...(children));
    std::vector<size_t> slots;
    for (size_t i = 0; i < sizeof...(children); ++i)
        slots.push_back(w.Placeholder32());
    size_t i = 0;
    auto place = [&](auto build) {
        w.Align(16);
        w.Patch32(slots[i], static_cast<uint32_t>(w.Size() - slots[i]));
        ++i;
        build(w);
    };
    (place(children), ...);
    return w.Bytes();
}

TEST(ParticleFalloff, Kinds)
{
    struct Case {
        const char* name;
        int32_t kind;
        float a, b, x, expected;
    };
    const Case cases[] = {
        {"linear inside", qmgl::kFalloffLinear, 1, 2, 0.5f, 1},
        {"linear at A", qmgl::kFalloffLinear, 1, 2, 1, 1},
        {"linear half", qmgl::kFalloffLinear, 1, 2, 2, 0.5f},
        {"linear end", qmgl::kFalloffLinear, 1, 2, 3, 0},
        {"linear beyond", qmgl::kFalloffLinear, 1, 2, 4, 0},
        {"step inside", qmgl::kFalloffStep, 1, 2, 0.5f, 1},
        {"step at A", qmgl::kFalloffStep, 1, 2, 1, 0},
        {"exp never 0", qmgl::kFalloffExp, 0, 1, 1, std::exp(-1.0f)},
        {"smooth half", qmgl::kFalloffSmooth, 0, 2, 1, 0.5f},
        {"smooth end", qmgl::kFalloffSmooth, 0, 2, 2, 0},
        {"inverse", qmgl::kFalloffInverse, 0, 1, 1, 0.5f},
    };
    for (const Case& c : cases) {
        ByteWriter w;
        Falloff(w, c.kind, c.a, c.b);
        std::vector<uint8_t> bytes = w.Bytes();
        EXPECT_EQ(qmgl::EvaluateParticleFalloff(bytes.data(), c.x), 0.0f) << c.name << ": not installed";
        qmgl::InstallParticleFalloff(bytes.data());
        EXPECT_FLOAT_EQ(qmgl::EvaluateParticleFalloff(bytes.data(), c.x), c.expected) << c.name;
        qmgl::ReleaseParticleFalloff(bytes.data());
        uint64_t row = 1;
        std::memcpy(&row, bytes.data() + 8, 8);
        EXPECT_EQ(row, 0u) << c.name;
    }
    // Kind 5 runs its program on x.
    ExpressionAssembler a;
    a.Op(qmgl::ScalarOp::Mul).Op(qmgl::ScalarOp::Load).Word(0).Op(qmgl::ScalarOp::Const).Float(2);
    ByteWriter w;
    Falloff(w, qmgl::kFalloffExpression, 0, 0, a.Words());
    std::vector<uint8_t> bytes = w.Bytes();
    qmgl::InstallParticleFalloff(bytes.data());
    EXPECT_EQ(qmgl::EvaluateParticleFalloff(bytes.data(), 3), 6.0f);
    // A kind outside the table installs nothing.
    ByteWriter bad;
    Falloff(bad, 6, 0, 0);
    std::vector<uint8_t> badBytes = bad.Bytes();
    qmgl::InstallParticleFalloff(badBytes.data());
    EXPECT_EQ(qmgl::EvaluateParticleFalloff(badBytes.data(), 0), 0.0f);
}

TEST(ParticleField, Combinators)
{
    auto constant = [](float v) { return [=](ByteWriter& w) { ConstantField(w, v); }; };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        float expected;
    };
    std::vector<Case> cases;
    cases.push_back({"max-abs", Combinator(qmgl::kFieldMaxAbs, constant(-3), constant(2)), -3});
    cases.push_back({"min-abs", Combinator(qmgl::kFieldMinAbs, constant(-3), constant(2)), 2});
    cases.push_back({"average", Combinator(qmgl::kFieldAverage, constant(1), constant(2), constant(6)), 3});
    cases.push_back({"product", Combinator(qmgl::kFieldProduct, constant(2), constant(-1.5f)), -3});
    cases.push_back({"product stops at 0", Combinator(qmgl::kFieldProduct, constant(0), RandomField), 0});
    cases.push_back({"min-abs stops at 0", Combinator(qmgl::kFieldMinAbs, constant(0), RandomField), 0});
    // The scalar children read their value at byte 16 of the context.
    const uint8_t context[32] = {};
    for (Case& c : cases) {
        qmgl::InitParticleField(c.bytes.data(), context);
        qmgl::SetEffectRandomSeed(5);
        EXPECT_EQ(qmgl::EvaluateParticleField(c.bytes.data(), {1, 2, 3, 1}), c.expected) << c.name;
        EXPECT_EQ(qmgl::GetEffectRandomState(), 5u) << c.name << ": a later child was evaluated";
        qmgl::ReleaseParticleField(c.bytes.data());
        EXPECT_EQ(qmgl::EvaluateParticleField(c.bytes.data(), {}), 0.0f) << c.name << ": released";
    }
    // A child offset that leads back to its parent ends at the depth limit.
    ByteWriter loop;
    Header(loop, qmgl::kFieldAverage);
    loop.U32(1).I32(-20);
    std::vector<uint8_t> bytes = loop.Bytes();
    qmgl::InitParticleField(bytes.data(), nullptr);
    EXPECT_EQ(qmgl::EvaluateParticleField(bytes.data(), {}), 0.0f);
    qmgl::UpdateParticleField(bytes.data(), nullptr);
    qmgl::ReleaseParticleField(bytes.data());
}

// `levels` averages that each list the next record twice, over a constant
// leaf of 1: a walk makes 2^(levels+1) - 1 visits.
std::vector<uint8_t> DoubledAverages(uint32_t levels)
{
    ByteWriter w;
    for (uint32_t k = 0; k < levels; ++k) {
        Header(w, qmgl::kFieldAverage);
        w.U32(2).I32(12).I32(8).U32(0);  // both children: the next record, 32 bytes on
    }
    ConstantField(w, 1.0f);
    return w.Bytes();
}

// Averages that list the next level twice, level after level, over a
// constant leaf of 1: a walk makes 2^(n+1) - 1 visits. Within the bound the
// tree evaluates to 1; past it the walk is cut off (the records it does not
// reach count 0) instead of taking every path, which a child leading back
// to its parent twice would make 2^32 of.
TEST(ParticleField, AWalkEndsAtTheVisitBound)
{
    const uint8_t context[32] = {};
    std::vector<uint8_t> within = DoubledAverages(7);  // 255 visits
    qmgl::InitParticleField(within.data(), context);
    EXPECT_EQ(qmgl::EvaluateParticleField(within.data(), {}), 1.0f);
    std::vector<uint8_t> past = DoubledAverages(8);  // 511
    qmgl::InitParticleField(past.data(), context);
    EXPECT_LT(qmgl::EvaluateParticleField(past.data(), {}), 1.0f);
    // The bound holds for each outermost call anew.
    EXPECT_EQ(qmgl::EvaluateParticleField(within.data(), {}), 1.0f);
    qmgl::ReleaseParticleField(past.data());
    qmgl::ReleaseParticleField(within.data());

    // Two children that both lead back to their parent.
    ByteWriter loop;
    Header(loop, qmgl::kFieldAverage);
    loop.U32(2).I32(-20).I32(-24);
    std::vector<uint8_t> bytes = loop.Bytes();
    qmgl::InitParticleField(bytes.data(), nullptr);
    EXPECT_EQ(qmgl::EvaluateParticleField(bytes.data(), {}), 0.0f);
    qmgl::UpdateParticleField(bytes.data(), nullptr);
    qmgl::ReleaseParticleField(bytes.data());
}

// A point field at the origin reading its centre at `contextOffset` of the
// context, with a falloff of `falloffKind` and `program`.
std::vector<uint8_t> PointField(int32_t contextOffset, int32_t falloffKind, const std::vector<uint32_t>& program = {})
{
    ByteWriter w;
    Header(w, qmgl::kFieldPoint);
    Vec(w, {});
    Vec(w, {});
    w.I32(contextOffset).Fill(12);
    Falloff(w, falloffKind, 0, 1, program);
    return w.Bytes();
}

// Trees come with the data: every record, offset, row word and program is
// checked before Init follows them, for a context of 32 bytes.
TEST(ParticleField, TheCheckRefusesTreesThatReachOutside)
{
    auto constant = [](float v) { return [=](ByteWriter& w) { ConstantField(w, v); }; };
    auto patched = [](std::vector<uint8_t> bytes, size_t at, uint32_t word) {
        std::memcpy(bytes.data() + at, &word, 4);
        return bytes;
    };
    const std::vector<uint8_t> pair = Combinator(qmgl::kFieldAverage, constant(1), constant(2));
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool valid;
    };
    std::vector<Case> cases;
    cases.push_back({"an average of two constants", pair, true});
    cases.push_back({"kind 8", patched(pair, 4, 8), false});
    cases.push_back({"a row word in the data", patched(pair, 8, 0x1000), false});
    cases.push_back({"a falloff row word in the data", patched(pair, 32 + 32 + 8, 0x1000), false});
    cases.push_back({"no children", patched(pair, 16, 0), false});
    cases.push_back({"a child count past the table", patched(pair, 16, 1000), false});
    cases.push_back({"a child past the data", patched(pair, 20, 4096), false});
    cases.push_back({"a child before the data", patched(pair, 20, static_cast<uint32_t>(-100)), false});
    cases.push_back({"a point reading the context's last vector", PointField(16, qmgl::kFalloffLinear), true});
    cases.push_back({"a point reading past the context", PointField(20, qmgl::kFalloffLinear), false});
    cases.push_back({"a falloff of kind 6", PointField(0, 6), false});
    cases.push_back({"a falloff program reading x",
                     PointField(0, qmgl::kFalloffExpression, {qmgl::ScalarOp::Load, 0}), true});
    cases.push_back({"a falloff program reading past x",
                     PointField(0, qmgl::kFalloffExpression, {qmgl::ScalarOp::Load, 4}), false});
    cases.push_back({"a falloff program cut short", PointField(0, qmgl::kFalloffExpression, {qmgl::ScalarOp::Add}),
                     false});
    std::vector<uint8_t> cut = PointField(0, qmgl::kFalloffLinear);
    cut.resize(80);  // the falloff's B lies past the end
    cases.push_back({"a point cut short", cut, false});
    cases.push_back({"averages two wide, seven deep", DoubledAverages(7), true});
    cases.push_back({"averages two wide, eight deep", DoubledAverages(8), false});
    ByteWriter loop;
    Header(loop, qmgl::kFieldAverage);
    loop.U32(1).I32(-20);
    cases.push_back({"a child that leads back to its parent", loop.Bytes(), false});
    for (const Case& c : cases) {
        EXPECT_EQ(qmgl::ValidateParticleField(c.bytes.data(), c.bytes.data(), c.bytes.data() + c.bytes.size(), 32),
                  c.valid)
            << c.name;
    }
    // An installed tree holds the rows of its own kinds, and passes again.
    std::vector<uint8_t> installed = pair;
    const uint8_t context[32] = {};
    qmgl::InitParticleField(installed.data(), context);
    EXPECT_TRUE(qmgl::ValidateParticleField(installed.data(), installed.data(), installed.data() + installed.size(), 32));
    qmgl::ReleaseParticleField(installed.data());
}

// A plane or axis field: identity matrix with the given direction row 1 and
// centre row 3, no context offsets, then a falloff of `kind`.
std::vector<uint8_t> Oriented(int32_t fieldKind, int32_t falloffKind, float a, float b)
{
    ByteWriter w;
    Header(w, fieldKind);
    Vec(w, {9, 9, 9, 9});
    Vec(w, {9, 9, 9, 9});
    Vec(w, {1, 0, 0, 0});
    Vec(w, {0, 1, 0, 0});
    Vec(w, {0, 0, 1, 0});
    Vec(w, {0, 0, 0, 1});
    w.I32(0).I32(0).Fill(8);
    Falloff(w, falloffKind, a, b);
    return w.Bytes();
}

TEST(ParticleField, PlanesAndAxes)
{
    // Behind the plane the signed distance is negative: weight 1 for every
    // kind but the program kind.
    for (int32_t kind = qmgl::kFalloffStep; kind <= qmgl::kFalloffInverse; ++kind) {
        std::vector<uint8_t> plane = Oriented(qmgl::kFieldPlane, kind, 0, 1);
        qmgl::InitParticleField(plane.data(), nullptr);
        EXPECT_EQ(qmgl::EvaluateParticleField(plane.data(), {3, -5, 2, 1}), 1.0f) << kind;
    }
    std::vector<uint8_t> plane = Oriented(qmgl::kFieldPlane, qmgl::kFalloffLinear, 1, 2);
    qmgl::InitParticleField(plane.data(), nullptr);
    EXPECT_EQ(qmgl::EvaluateParticleField(plane.data(), {3, 2, 2, 1}), 0.5f);
    // The axis is the y axis: distance 3 from it.
    std::vector<uint8_t> axis = Oriented(qmgl::kFieldAxis, qmgl::kFalloffLinear, 1, 4);
    qmgl::InitParticleField(axis.data(), nullptr);
    EXPECT_EQ(qmgl::EvaluateParticleField(axis.data(), {3, 40, 0, 1}), 0.5f);

    // With context offsets the centre and direction follow the context
    // through the matrix.
    std::vector<uint8_t> follow = Oriented(qmgl::kFieldPlane, qmgl::kFalloffLinear, 0, 10);
    const int32_t offsets[2] = {16, 32};
    std::memcpy(follow.data() + 112, offsets, 8);
    struct alignas(16) Context {
        float pad[4];
        Vector4 position;
        Vector4 direction;
    } context{{}, {0, 0, 5, 1}, {0, 0, 1, 0}};
    qmgl::InitParticleField(follow.data(), reinterpret_cast<const uint8_t*>(&context));
    EXPECT_FLOAT_EQ(qmgl::EvaluateParticleField(follow.data(), {0, 0, 7, 1}), 0.8f);
    qmgl::ReleaseParticleField(follow.data());
    Vector4 centre;
    std::memcpy(&centre, follow.data() + 16, 16);
    EXPECT_EQ(centre.z, 0.0f) << "release puts the centre back on row 3";
}

TEST(ParticleField, PointsAndScalars)
{
    auto point = [](int32_t offset) {
        ByteWriter w;
        Header(w, qmgl::kFieldPoint);
        Vec(w, {50, 50, 50, 0});
        Vec(w, {1, 0, 0, 0});
        w.I32(offset).Fill(12);
        Falloff(w, qmgl::kFalloffLinear, 0, 4);
        return w.Bytes();
    };
    struct alignas(16) Context {
        float pad[4];
        Vector4 position;
    } context{{}, {2, 0, 0, 0}};
    const auto* ctx = reinterpret_cast<const uint8_t*>(&context);
    // Without an offset the centre is the local centre.
    std::vector<uint8_t> fixed = point(0);
    qmgl::InitParticleField(fixed.data(), ctx);
    EXPECT_EQ(qmgl::EvaluateParticleField(fixed.data(), {3, 0, 0, 1}), 0.5f);
    // With one it follows the context; release restores the local centre.
    std::vector<uint8_t> moving = point(16);
    qmgl::InitParticleField(moving.data(), ctx);
    EXPECT_EQ(qmgl::EvaluateParticleField(moving.data(), {4, 0, 0, 1}), 1.0f - 0.25f);
    context.position = {10, 0, 0, 0};
    qmgl::UpdateParticleField(moving.data(), ctx);
    EXPECT_EQ(qmgl::EvaluateParticleField(moving.data(), {11, 0, 0, 1}), 1.0f);
    qmgl::ReleaseParticleField(moving.data());
    Vector4 centre;
    std::memcpy(&centre, moving.data() + 16, 16);
    EXPECT_EQ(centre.x, 1.0f);

    // A scalar field caches the falloff of |context[16] - reference|.
    ByteWriter w;
    Header(w, qmgl::kFieldScalar);
    w.F32(0).F32(1).Fill(8);
    Falloff(w, qmgl::kFalloffLinear, 0, 4);
    std::vector<uint8_t> scalar = w.Bytes();
    context.position = {3, 0, 0, 0};
    qmgl::InitParticleField(scalar.data(), ctx);
    EXPECT_EQ(qmgl::EvaluateParticleField(scalar.data(), {100, 100, 100, 1}), 0.5f);
}

}  // namespace
