#include "support/effect/featured_expression_programs.h"

#include "qmgl/effect/expression/expression_program.h"

namespace testsupport {
namespace {

namespace S = qmgl::ScalarOp;
namespace V = qmgl::VectorOp;
namespace M = qmgl::MatrixOp;
namespace A = qmgl::AngleOp;
namespace St = qmgl::StoreOp;

constexpr float kQuarterTurn = 1.5707964f;
constexpr float kUp[4] = {0.0f, 1.0f, 0.0f, 0.0f};
constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
constexpr float kRows[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

// Writes the terms of VariedValueProgram: the two draws are the locals a
// (byte 0) and b (byte 4) of its LetN.
class TermWriter {
public:
    explicit TermWriter(ExpressionAssembler& a) : m(a) {}

    void A() { m.Op(S::Load).Word(0); }
    void B() { m.Op(S::Load).Word(4); }
    void Const(float v) { m.Op(S::Const).Float(v); }
    void Up() { m.Op(V::Immediate).Block(kUp, 4); }
    // (a, 1, b): never zero, so that its normal is sound.
    void Vab()
    {
        m.Op(V::Compose);
        A();
        Const(1.0f);
        B();
        m.Float(0.0f);
    }
    void UnitVab()
    {
        m.Op(V::Normalize);
        Vab();
    }

    // Each term lies within about [-1, 1].
    void Terms()
    {
        // sqrt(a b)
        m.Op(S::Sqrt).Op(S::Product).Word(2);
        A();
        B();
        // e^-a - 1 / (b^2 + 1)
        m.Op(S::Sub).Op(S::Exp).Op(S::Negate);
        A();
        m.Op(S::Div);
        Const(1.0f);
        m.Op(S::AddImm).Op(S::Square);
        B();
        m.Float(1.0f);
        // cos(a + a^2)
        m.Op(S::Cos).Op(S::Polynomial).Word(3);
        A();
        m.Float(0.0f).Float(1.0f).Float(1.0f);
        // log of b's table from 1 to 2
        m.Op(S::Log).Op(S::LinearTable);
        B();
        m.Word(2).Float(0.0f).Float(1.0f).Float(1.0f).Float(2.0f);
        // tan(b mod 0.5), a mod 0.3
        m.Op(S::Tan).Op(S::ModImm);
        B();
        m.Float(0.5f);
        m.Op(S::Mod);
        A();
        Const(0.3f);
        // a - a^2 over one cubic segment
        m.Op(S::CubicTable);
        A();
        m.Word(1).Float(0.0f).Float(1.0f).Float(0.0f).Float(1.0f).Float(-1.0f).Float(0.0f).Float(0.0f);
        // Harmonics of a where a >= b
        m.Op(S::IfNonNegative).Op(S::Sub);
        A();
        B();
        {
            const size_t alternative = m.BeginSized();
            m.Op(S::Harmonics);
            A();
            m.Float(3.0f).Word(3).Float(0.5f).Float(0.5f);
            m.EndSized(alternative);
        }
        // Below half b: -0.5; else a signed noise of a.
        m.Op(S::SwitchImm);
        B();
        {
            const size_t entries = m.BeginSwitch(1);
            m.Float(0.5f);
            const size_t body = m.BeginEntry();
            Const(-0.5f);
            m.Fill(body);
            m.Op(S::NoiseSigned);
            A();
            m.Float(2.0f).Word(2);
            m.Fill(entries);
        }
        // max(min(a, b), 0.25)
        m.Op(S::Max).Op(S::Min);
        A();
        B();
        Const(0.25f);
        // Vectors: the length of a cylinder's point, the cosine of (a, 1, b)
        // with a point of the unit sphere, distances and lengths of parts.
        m.Op(S::Length).Op(V::Cylindrical).Op(A::FromScalar);
        A();
        B();
        Const(0.5f);
        m.Float(0.0f);
        m.Op(S::Dot);
        UnitVab();
        m.Op(V::Spherical).Op(A::FromScalar);
        A();
        m.Op(A::Immediate).Float(0.0f).Float(1.0f);
        Const(1.0f);
        m.Float(0.0f);
        m.Op(S::MulImm).Op(S::Distance).Op(V::Add);
        Vab();
        Up();
        m.Op(V::Sub);
        Vab();
        Up();
        m.Float(0.5f);
        m.Op(S::MulImm).Op(S::DistanceSq).Op(V::ParallelPart);
        Vab();
        Up();
        m.Op(V::Reject);
        Vab();
        Up();
        m.Float(0.25f);
        m.Op(S::LengthSq).Op(V::Cross);
        UnitVab();
        Up();
        m.Op(S::Length).Op(V::ScaleImm).Op(V::MulComponents);
        Vab();
        Up();
        m.Float(0.5f);
        m.Op(S::Length).Op(V::Scale).Op(V::WeightedSumImm).Word(2);
        Vab();
        m.Float(0.5f);
        Up();
        m.Float(-0.5f);
        B();
        m.Op(S::LengthSq).Op(V::WeightedSum).Word(1);
        UnitVab();
        A();
        // Up through rotations: a turn about up by a, then the transpose of
        // the identity turned by the angle between (a, 1, b) and up.
        m.Op(S::Dot).Op(V::Transform);
        Up();
        m.Op(M::Multiply).Op(M::Rotation);
        Up();
        m.Op(A::FromScalar);
        A();
        m.Op(M::Transpose).Op(M::RotateBy).Op(M::Identity);
        Up();
        m.Op(A::Between);
        Vab();
        Up();
        Up();
        // Up through the inverse of a scaling by (1, 2, 1) moved by (a, 1, b).
        m.Op(S::Dot).Op(V::Transform);
        Up();
        m.Op(M::InverseAffine).Op(M::TranslateBy).Op(M::ScaleColumns).Op(M::FromRows);
        for (const auto& row : kRows)
            m.Op(V::Immediate).Block(row, 4);
        m.Op(V::Compose);
        Const(1.0f);
        Const(2.0f);
        Const(1.0f);
        m.Float(1.0f);
        Vab();
        Up();
        m.Op(S::Dot).Op(V::Transform);
        Up();
        m.Op(M::Scaling).Op(V::Compose);
        Const(1.0f);
        B();
        Const(1.0f);
        m.Float(0.0f);
        Up();
        // (a, 1, b) turned about up by its angle to up, and about a point.
        m.Op(S::MulImm).Op(S::Length).Op(V::Rotate);
        Vab();
        Up();
        m.Op(A::BetweenUnit);
        UnitVab();
        Up();
        m.Float(0.5f);
        m.Op(S::MulImm).Op(S::Length).Op(V::RotateAbout);
        Vab();
        Up();
        m.Op(V::ClosestOnLine);
        Vab();
        Up();
        m.Op(V::Copy);
        Up();
        m.Op(A::Immediate).Float(0.0f).Float(1.0f);
        m.Float(0.5f);
        m.Op(S::MulImm).Op(S::Length).Op(V::ClosestOnPlane);
        Vab();
        Up();
        Up();
        m.Float(0.5f);
        // Registers: (a, 1, b) stored, then chosen back by a switch; the
        // identity stored as a matrix and chosen back the same way.
        m.Op(S::MulImm).Op(S::Length).Op(V::StoreThen).Op(St::StoreRegister0);
        Vab();
        m.Op(V::SwitchImm);
        A();
        {
            const size_t entries = m.BeginSwitch(1);
            m.Float(0.5f);
            const size_t body = m.BeginEntry();
            Up();
            m.Fill(body);
            m.Op(V::LoadRegister0);
            m.Fill(entries);
        }
        m.Float(0.5f);
        m.Op(S::Dot).Op(V::Transform);
        Up();
        m.Op(M::StoreThen).Op(St::StoreMatrixRegister0).Op(M::Identity);
        m.Op(M::SwitchImm);
        B();
        {
            const size_t entries = m.BeginSwitch(1);
            m.Float(0.5f);
            const size_t body = m.BeginEntry();
            m.Op(M::Copy).Op(M::LoadMatrixRegister0);
            m.Fill(body);
            m.Op(M::Immediate).Block(kIdentity, 16);
            m.Fill(entries);
        }
        Up();
        // A scalar behind a store: b.
        m.Op(S::StoreThen).Op(St::StoreRegister1);
        Up();
        B();
    }
    static constexpr uint32_t kTermCount = 27;

private:
    ExpressionAssembler& m;
};

}  // namespace

ExpressionAssembler ShapedSpreadProgram(float centre, float half)
{
    ExpressionAssembler a;
    const auto u = [&a] { a.Op(S::Load).Word(0); };
    const auto cube = [&] {
        a.Op(S::Cube);
        u();
    };
    // Let u = the draw in: centre + half clamp(u^3 + (sin(u pi/2) - u^3) noise(u)).
    a.Op(S::Let).Op(S::RandomRange).Float(0.0f).Float(1.0f);
    a.Op(S::AddImm).Op(S::MulImm).Op(S::MinImm).Op(S::MaxImm).Op(S::Add);
    cube();
    a.Op(S::Mul).Op(S::Sub).Op(S::Sin).Op(S::MulImm);
    u();
    a.Float(kQuarterTurn);
    cube();
    a.Op(S::Noise01);
    u();
    a.Float(3.0f).Word(3);
    a.Float(-1.0f).Float(1.0f).Float(half).Float(centre);
    return a;
}

ExpressionAssembler VariedValueProgram(float value)
{
    // value (1 + 0.2 clamp(mean of the terms)), with a and b drawn in [0, 1].
    ExpressionAssembler a;
    a.Op(S::LetN).Word(2);
    a.Op(S::RandomRange).Float(0.5f).Float(0.5f);
    a.Op(S::RandomRange).Float(0.5f).Float(0.5f);
    a.Op(S::MulImm).Op(S::AddImm).Op(S::MulImm).Op(S::MinImm).Op(S::MaxImm).Op(S::MulImm);
    a.Op(S::Sum).Word(TermWriter::kTermCount);
    TermWriter(a).Terms();
    a.Float(1.0f / static_cast<float>(TermWriter::kTermCount));
    a.Float(-1.0f).Float(1.0f).Float(0.2f).Float(1.0f).Float(value);
    return a;
}

}  // namespace testsupport
