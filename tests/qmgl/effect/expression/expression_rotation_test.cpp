#include "qmgl/effect/expression/expression_rotation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "qmgl/effect/expression/expression_program.h"
#include "support/effect/expression_assembler.h"

namespace {

using Math::Matrix44;
using Math::Vector4;
using testsupport::ExpressionAssembler;
namespace S = qmgl::ScalarOp;

qmgl::S_EXPRESSION* Program(ExpressionAssembler::Program& p) { return reinterpret_cast<qmgl::S_EXPRESSION*>(p.Data()); }

TEST(ExpressionRotation, LongAxisIsNormalised)
{
    Matrix44 unit, longAxis;
    qmgl::RotationMatrix(&unit, {0, 0, 1, 0}, 1, 0);
    qmgl::RotationMatrix(&longAxis, {0, 0, 2, 0}, 1, 0);
    EXPECT_EQ(std::memcmp(&unit, &longAxis, sizeof(unit)), 0);
    EXPECT_EQ(unit.r[0].y, 1.0f);
    EXPECT_EQ(unit.r[1].x, -1.0f);
    EXPECT_EQ(unit.r[3].w, 1.0f);
    // The vector form agrees with the matrix for a unit axis.
    const float s = 0.6f, c = 0.8f;
    const Vector4 axis{0.48f, 0.6f, 0.64f, 0};
    const Vector4 v{1, -2, 0.5f, 7};
    Matrix44 r;
    qmgl::RotationMatrix(&r, axis, s, c);
    Vector4 out;
    qmgl::RotateVector(&out, v, axis, s, c);
    EXPECT_NEAR(out.x, v.x * r.r[0].x + v.y * r.r[1].x + v.z * r.r[2].x, 1e-5f);
    EXPECT_NEAR(out.y, v.x * r.r[0].y + v.y * r.r[1].y + v.z * r.r[2].y, 1e-5f);
    EXPECT_NEAR(out.z, v.x * r.r[0].z + v.y * r.r[1].z + v.z * r.r[2].z, 1e-5f);
    EXPECT_EQ(out.w, 7.0f);
}

TEST(ExpressionConstants, ReadAndWriteTheFourShapes)
{
    struct Case {
        const char* name;
        std::function<void(ExpressionAssembler&)> build;
        bool accepted;
        float value, range;
        int32_t field;
    };
    const Case cases[] = {
        {"Const", [](auto& a) { a.Op(S::Const).Float(2.5f); }, true, 2.5f, 0, -1},
        {"RandomRange", [](auto& a) { a.Op(S::RandomRange).Float(4).Float(1); }, true, 4, 1, -1},
        {"Mul Load Const", [](auto& a) { a.Op(S::Mul).Op(S::Load).Word(16).Op(S::Const).Float(3); }, true, 3, 0, 16},
        {"Mul Load RandomRange", [](auto& a) { a.Op(S::Mul).Op(S::Load).Word(8).Op(S::RandomRange).Float(5).Float(2); },
         true, 5, 2, 8},
        {"Mul Const Const", [](auto& a) { a.Op(S::Mul).Op(S::Const).Float(2).Op(S::Const).Float(3); }, false, 0, 0, 0},
        {"Mul Load Load", [](auto& a) { a.Op(S::Mul).Op(S::Load).Word(0).Op(S::Load).Word(4); }, false, 0, 0, 0},
        {"Add", [](auto& a) { a.Op(S::Add).Op(S::Const).Float(2).Op(S::Const).Float(3); }, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        ExpressionAssembler a;
        c.build(a);
        auto program = a.Finish(true, 1);
        float value = -7, range = -7;
        int32_t field = -7;
        EXPECT_EQ(qmgl::ReadProgramConstant(Program(program), &value, &range, &field), c.accepted) << c.name;
        if (!c.accepted) {
            EXPECT_EQ(value, -7.0f) << c.name << ": nothing written";
            EXPECT_FALSE(qmgl::WriteProgramConstant(Program(program), 1, 1)) << c.name;
            continue;
        }
        EXPECT_EQ(value, c.value) << c.name;
        EXPECT_EQ(range, c.range) << c.name;
        EXPECT_EQ(field, c.field) << c.name;
        // Written in place; the range only where the shape has one.
        const bool random = c.range != 0;
        ASSERT_TRUE(qmgl::WriteProgramConstant(Program(program), 9, 5)) << c.name;
        ASSERT_TRUE(qmgl::ReadProgramConstant(Program(program), &value, &range, &field));
        EXPECT_EQ(value, 9.0f) << c.name;
        EXPECT_EQ(range, random ? 5.0f : 0.0f) << c.name;
        const float base[8] = {1, 1, 1, 1, 1, 1, 1, 1};
        if (!random) {
            EXPECT_EQ(qmgl::EvaluateScalarExpression(qmgl::ExpressionRoot(Program(program)), base), 9.0f) << c.name;
        }
    }
    EXPECT_FALSE(qmgl::ReadProgramConstant(nullptr, nullptr, nullptr, nullptr));
}

TEST(ExpressionConstants, ConstantMatrixPrograms)
{
    Matrix44 m{};
    m.r[3] = {1, 2, 3, 1};
    ExpressionAssembler a;
    a.Op(qmgl::MatrixOp::Copy).Op(qmgl::MatrixOp::Immediate).Block(&m.r[0].x, 16);
    auto program = a.Finish(true, qmgl::kExpressionResultMatrix);
    ASSERT_TRUE(qmgl::IsConstantMatrixProgram(Program(program)));
    Matrix44* constant = qmgl::ConstantMatrixOf(Program(program));
    EXPECT_EQ(constant->r[3].y, 2.0f);
    // Rewriting it in place changes what the program yields.
    constant->r[3].y = 20.0f;
    Matrix44 buffer;
    EXPECT_EQ(qmgl::EvaluateMatrixExpression(qmgl::ExpressionRoot(Program(program)), nullptr, &buffer)->r[3].y, 20.0f);
    auto scalar = a.Finish(true, 1);
    EXPECT_FALSE(qmgl::IsConstantMatrixProgram(Program(scalar))) << "not a matrix program";
}

}  // namespace
