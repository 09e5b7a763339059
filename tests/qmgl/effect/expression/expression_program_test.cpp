#include "qmgl/effect/expression/expression_program.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "qmgl/core/math/trig.h"
#include "qmgl/effect/effect_noise.h"
#include "qmgl/effect/effect_random.h"
#include "qmx/math/lcg.h"
#include "support/effect/expression_assembler.h"

namespace {

using Math::Matrix44;
using Math::Vector4;
using qmgl::ExpressionSet;
using testsupport::ExpressionAssembler;
namespace S = qmgl::ScalarOp;
namespace V = qmgl::VectorOp;
namespace M = qmgl::MatrixOp;
namespace A = qmgl::AngleOp;
namespace W = qmgl::StoreOp;
namespace O = qmgl::ObjectOp;

// --- the base records the programs read -----------------------------------
//
//   0..12  floats 2, 3, 5, 7          128  pointer to the other record
//   16     vector (1, 2, 3, 4)        136  int32 24 (-> 160)
//   32     vector (0, 1, 0, 0)        144  pointer to the object at 256
//   64     matrix kM                  152  int32 104 (-> 256)
//   160    float 13, 176 vector (5, 5, 5, 5), 192 matrix 1..16
//   256    an object: its operation row at byte 264
// The other record: float 11 at 0, vector (9, 8, 7, 6) at 16, 3 x identity
// at 64, an object at 128.
constexpr size_t kBaseBytes = 320;

void ObjectVector(const void*, Vector4* out) { *out = {42, 43, 44, 45}; }
const qmgl::ExpressionObjectVectorOperation kObjectRow[3] = {nullptr, nullptr, &ObjectVector};

Matrix44 Affine()
{
    Matrix44 m;
    m.r[0] = {2, 1, 0, 0};
    m.r[1] = {0, 3, 1, 0};
    m.r[2] = {1, 0, 4, 0};
    m.r[3] = {1, 2, 3, 1};
    return m;
}

struct alignas(16) Record {
    uint8_t bytes[kBaseBytes] = {};
    template <typename T>
    void Put(size_t at, const T& value)
    {
        std::memcpy(bytes + at, &value, sizeof(T));
    }
};

struct Bases {
    Record base, other;
    Bases()
    {
        const float floats[4] = {2, 3, 5, 7};
        base.Put(0, floats);
        base.Put(16, Vector4{1, 2, 3, 4});
        base.Put(32, Vector4{0, 1, 0, 0});
        base.Put(64, Affine());
        base.Put(128, static_cast<const void*>(&other));
        base.Put(136, int32_t{24});
        base.Put(144, static_cast<const void*>(base.bytes + 256));
        base.Put(152, int32_t{104});
        base.Put(160, 13.0f);
        base.Put(176, Vector4{5, 5, 5, 5});
        for (int i = 0; i < 16; ++i)
            base.Put(192 + 4 * i, static_cast<float>(i + 1));
        base.Put(264, static_cast<const void*>(kObjectRow));
        other.Put(0, 11.0f);
        other.Put(16, Vector4{9, 8, 7, 6});
        Matrix44 three{};
        three.r[0].x = three.r[1].y = three.r[2].z = three.r[3].w = 3;
        other.Put(64, three);
        other.Put(136, static_cast<const void*>(kObjectRow));
    }
};

// --- small builders ----------------------------------------------------------

void C(ExpressionAssembler& a, float v) { a.Op(S::Const).Float(v); }
void Vec(ExpressionAssembler& a, float x, float y, float z, float w)
{
    a.Op(V::Compose);
    C(a, x);
    C(a, y);
    C(a, z);
    a.Float(w);
}
void Ang(ExpressionAssembler& a, float c, float s) { a.Op(A::Immediate).Float(c).Float(s); }

enum class Kind { kScalar, kVector, kMatrix };

struct ExpressionProgramCase {
    std::string name;
    ExpressionSet set;  // the operation under test
    int32_t code;
    Kind root;
    std::function<void(ExpressionAssembler&)> build;
    float scalar = 0;
    Vector4 vector{};
    Matrix44 matrix{};
    float tolerance = 0;
};

Matrix44 Mul(const Matrix44& a, const Matrix44& b)
{
    Matrix44 r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0;
            for (int k = 0; k < 4; ++k)
                s += (&a.r[i].x)[k] * (&b.r[k].x)[j];
            (&r.r[i].x)[j] = s;
        }
    return r;
}

Matrix44 Diagonal(float x, float y, float z, float w)
{
    Matrix44 m{};
    m.r[0].x = x;
    m.r[1].y = y;
    m.r[2].z = z;
    m.r[3].w = w;
    return m;
}

float FirstRandom() { return 1.0f / 65535.0f; }  // from seed 1

std::vector<ExpressionProgramCase> Cases()
{
    using E = ExpressionSet;
    std::vector<ExpressionProgramCase> cases;
    auto scalar = [&](std::string name, int32_t code, std::function<void(ExpressionAssembler&)> b, float expected,
                      float tolerance = 0) {
        ExpressionProgramCase c{std::move(name), E::kScalar, code, Kind::kScalar, std::move(b)};
        c.scalar = expected;
        c.tolerance = tolerance;
        cases.push_back(c);
    };
    auto vector = [&](std::string name, E set, int32_t code, std::function<void(ExpressionAssembler&)> b,
                      Vector4 expected, float tolerance = 0) {
        ExpressionProgramCase c{std::move(name), set, code, Kind::kVector, std::move(b)};
        c.vector = expected;
        c.tolerance = tolerance;
        cases.push_back(c);
    };
    auto matrix = [&](std::string name, int32_t code, std::function<void(ExpressionAssembler&)> b, Matrix44 expected,
                      float tolerance = 1e-6f) {
        ExpressionProgramCase c{std::move(name), E::kMatrix, code, Kind::kMatrix, std::move(b)};
        c.matrix = expected;
        c.tolerance = tolerance;
        cases.push_back(c);
    };
    auto unary = [](int32_t op, float x) { return [=](ExpressionAssembler& a) { a.Op(op); C(a, x); }; };
    auto binary = [](int32_t op, float x, float y) {
        return [=](ExpressionAssembler& a) {
            a.Op(op);
            C(a, x);
            C(a, y);
        };
    };
    auto immediate = [](int32_t op, float x, float k) { return [=](ExpressionAssembler& a) { a.Op(op); C(a, x); a.Float(k); }; };
    auto field = [](ExpressionAssembler& a, uint32_t off) { a.Op(V::Field).Word(off); };

    // Scalars.
    scalar("Const", S::Const, [](auto& a) { C(a, 2.5f); }, 2.5f);
    scalar("Load", S::Load, [](auto& a) { a.Op(S::Load).Word(4); }, 3);
    scalar("RandomRange", S::RandomRange, [](auto& a) { a.Op(S::RandomRange).Float(4).Float(1); },
           4 + 1 * 2 * (FirstRandom() - 0.5f));
    scalar("RandomRange h 0", S::RandomRange, [](auto& a) { a.Op(S::RandomRange).Float(4).Float(0); }, 4);
    scalar("Noise01", S::Noise01, [](auto& a) { a.Op(S::Noise01); C(a, 0.125f); a.Float(2).Word(1); },
           qmgl::GetNoiseValues()[qmgl::NoiseHash(4)]);
    scalar("NoiseSigned", S::NoiseSigned, [](auto& a) { a.Op(S::NoiseSigned); C(a, 0.25f); a.Float(1).Word(1); },
           2 * qmgl::GetNoiseValues()[qmgl::NoiseHash(4)] - 1);
    scalar("Let", S::Let, [](auto& a) { a.Op(S::Let); C(a, 3); a.Op(S::Mul).Op(S::Load).Word(0).Op(S::Load).Word(0); }, 9);
    scalar("LetN", S::LetN, [](auto& a) {
        a.Op(S::LetN).Word(8);
        for (int i = 1; i <= 8; ++i)
            C(a, static_cast<float>(i));
        a.Op(S::Add).Op(S::Load).Word(4).Op(S::Load).Word(28);
    }, 10);
    scalar("Negate", S::Negate, unary(S::Negate, 2), -2);
    scalar("Mod -1 by 3", S::Mod, binary(S::Mod, -1, 3), 2);
    scalar("Mod by -3 as by 3", S::Mod, binary(S::Mod, 5, -3), 2);
    scalar("ModImm", S::ModImm, immediate(S::ModImm, -1, 3), 2);
    scalar("Add", S::Add, binary(S::Add, 2, 3), 5);
    scalar("AddImm", S::AddImm, immediate(S::AddImm, 2, 3), 5);
    scalar("Sub", S::Sub, binary(S::Sub, 2, 3), -1);
    scalar("Mul", S::Mul, binary(S::Mul, 2, 3), 6);
    scalar("MulImm", S::MulImm, immediate(S::MulImm, 2, 3), 6);
    scalar("Div", S::Div, binary(S::Div, 6, 3), 2);
    scalar("Div by 0", S::Div, binary(S::Div, 1, 0), 1.0f / 1.17549435e-38f);
    scalar("Sum", S::Sum, [](auto& a) { a.Op(S::Sum).Word(3); C(a, 1); C(a, 2); C(a, 3); }, 6);
    scalar("Sum of 0", S::Sum, [](auto& a) { a.Op(S::Add).Op(S::Sum).Word(0); C(a, 4); C(a, 1); }, 5);
    scalar("Product", S::Product, [](auto& a) { a.Op(S::Product).Word(3); C(a, 2); C(a, 3); C(a, 4); }, 24);
    scalar("Square", S::Square, unary(S::Square, 3), 9);
    scalar("Cube", S::Cube, unary(S::Cube, 2), 8);
    scalar("Polynomial", S::Polynomial, [](auto& a) { a.Op(S::Polynomial).Word(3); C(a, 2); a.Float(1).Float(2).Float(3); }, 17);
    scalar("Polynomial of 0", S::Polynomial,
           [](auto& a) { a.Op(S::Add).Op(S::Polynomial).Word(0); C(a, 5); a.Float(7); C(a, 1); }, 8);
    scalar("Sqrt", S::Sqrt, unary(S::Sqrt, 9), 3);
    scalar("Sin 0", S::Sin, unary(S::Sin, 0), 0);
    scalar("Sin", S::Sin, unary(S::Sin, 1.0f), std::sin(1.0f), 2e-4f);
    scalar("Cos 0", S::Cos, unary(S::Cos, 0), 1);
    scalar("Cos", S::Cos, unary(S::Cos, 2.5f), std::cos(2.5f), 2e-4f);
    scalar("Tan", S::Tan, unary(S::Tan, 0.5f), std::tan(0.5f));
    scalar("Exp", S::Exp, unary(S::Exp, 1), std::exp(1.0f));
    scalar("Log", S::Log, unary(S::Log, 2), std::log(2.0f));
    auto ifNonNegative = [](float condition) {
        return [=](ExpressionAssembler& a) {
            a.Op(S::Add).Op(S::IfNonNegative);
            C(a, condition);
            const size_t hole = a.BeginSized();
            C(a, 7);
            a.Word(0xFFFFFFFF);  // beyond the alternative, inside the declared size
            a.EndSized(hole);
            C(a, 1);  // the sibling after the construct
        };
    };
    scalar("IfNonNegative -0.0 takes the alternative", S::IfNonNegative, ifNonNegative(-0.0f), 8);
    scalar("IfNonNegative -1", S::IfNonNegative, ifNonNegative(-1.0f), 1);
    auto switchImm = [](float x) {
        return [=](ExpressionAssembler& a) {
            a.Op(S::Add).Op(S::SwitchImm);
            C(a, x);
            const size_t size = a.BeginSwitch(2);
            a.Float(0.5f);
            size_t body = a.BeginEntry();
            C(a, 10);
            a.Word(0xFFFFFFFF).Word(0xFFFFFFFF);  // padding inside the body length
            a.Fill(body);
            a.Float(1.0f);
            body = a.BeginEntry();
            C(a, 20);
            a.Fill(body);
            C(a, 30);  // default
            a.Word(0xFFFFFFFF);
            a.Fill(size);
            C(a, 1);
        };
    };
    scalar("SwitchImm first", S::SwitchImm, switchImm(0.25f), 11);
    scalar("SwitchImm threshold equal is not taken", S::SwitchImm, switchImm(0.5f), 21);
    scalar("SwitchImm default", S::SwitchImm, switchImm(1.0f), 31);
    scalar("SwitchExpr", S::SwitchExpr, [](auto& a) {
        a.Op(S::SwitchExpr);
        C(a, 1);
        const size_t size = a.BeginSwitch(2);
        a.Op(S::Add);
        C(a, 0.5f);
        C(a, 0.5f);
        size_t body = a.BeginEntry();
        C(a, 10);
        a.Fill(body);
        C(a, 2);
        body = a.BeginEntry();
        C(a, 20);
        a.Fill(body);
        C(a, 30);
        a.Fill(size);
    }, 20);
    auto linear = [](float x) {
        return [=](ExpressionAssembler& a) {
            a.Op(S::LinearTable);
            C(a, x);
            a.Word(3).Float(0).Float(0).Float(1).Float(10).Float(2).Float(30);
        };
    };
    scalar("LinearTable", S::LinearTable, linear(1.5f), 20);
    scalar("LinearTable below", S::LinearTable, linear(-1), 0);
    scalar("LinearTable above", S::LinearTable, linear(5), 30);
    auto cubic = [](float x) {
        return [=](ExpressionAssembler& a) {
            a.Op(S::CubicTable);
            C(a, x);
            a.Word(2).Float(0);
            a.Float(1).Float(1).Float(0).Float(0).Float(0);
            a.Float(2).Float(2).Float(1).Float(0).Float(1);
            a.Float(99);
        };
    };
    scalar("CubicTable", S::CubicTable, cubic(1.5f), 2 + 0.5f + 0.125f);
    scalar("CubicTable below", S::CubicTable, cubic(-1), 1);
    scalar("CubicTable above", S::CubicTable, cubic(5), 99);
    scalar("FieldRatio3", S::FieldRatio3, [](auto& a) { a.Op(S::FieldRatio3).Word(0).Word(4).Word(8); }, 1.2f);
    scalar("FieldRatio5", S::FieldRatio5, [](auto& a) { a.Op(S::FieldRatio5).Word(0).Word(4).Word(8).Word(0).Word(4); }, 5);
    scalar("FieldRatio7", S::FieldRatio7,
           [](auto& a) { a.Op(S::FieldRatio7).Word(0).Word(4).Word(8).Word(12).Word(0).Word(4).Word(8); }, 7);
    scalar("Max", S::Max, binary(S::Max, 2, 3), 3);
    scalar("MaxImm", S::MaxImm, immediate(S::MaxImm, 2, 3), 3);
    scalar("Min", S::Min, binary(S::Min, 2, 3), 2);
    scalar("MinImm", S::MinImm, immediate(S::MinImm, 2, 3), 2);
    scalar("Length", S::Length, [=](auto& a) { a.Op(S::Length); field(a, 16); }, std::sqrt(14.0f));
    scalar("LengthSq", S::LengthSq, [=](auto& a) { a.Op(S::LengthSq); field(a, 16); }, 14);
    scalar("Dot", S::Dot, [=](auto& a) { a.Op(S::Dot); field(a, 16); field(a, 32); }, 2);
    scalar("Distance", S::Distance, [=](auto& a) { a.Op(S::Distance); field(a, 16); Vec(a, 1, 2, 5, 0); }, 2);
    scalar("DistanceSq", S::DistanceSq, [=](auto& a) { a.Op(S::DistanceSq); field(a, 16); Vec(a, 1, 2, 5, 0); }, 4);
    scalar("StoreThen", S::StoreThen, [](auto& a) {
        a.Op(S::StoreThen).Op(W::StoreRegister0);
        Vec(a, 3, 4, 0, 0);
        a.Op(S::Length).Op(V::LoadRegister0);
    }, 5);
    scalar("RebaseRelative", S::RebaseRelative, [](auto& a) { a.Op(S::RebaseRelative).Word(136).Op(S::Load).Word(0); }, 13);
    float s = 0, c = 0;
    Math::SinCos(0.5f, &s, &c);
    scalar("Harmonics n 1", S::Harmonics, [](auto& a) { a.Op(S::Harmonics); C(a, 1); a.Float(0.5f).Word(1).Float(2).Float(3); },
           2 * s + 3 * c);
    const float s2 = 2 * s * c, c2 = 2 * c * c - 1;
    scalar("Harmonics n 2", S::Harmonics, [](auto& a) { a.Op(S::Harmonics); C(a, 1); a.Float(0.5f).Word(2).Float(2).Float(3); },
           2 * s + 3 * c + 0.5f * (2 * s2 + 3 * c2), 1e-6f);
    scalar("RebasePointer", S::RebasePointer, [](auto& a) { a.Op(S::RebasePointer).Word(128).Op(S::Load).Word(0); }, 11);

    // Vectors.
    vector("Copy", E::kVector, V::Copy, [=](auto& a) { a.Op(V::Copy); field(a, 16); }, {1, 2, 3, 4});
    // Static: the builder runs after Cases() has returned.
    static const float block[4] = {5, 6, 7, 8};
    vector("Immediate", E::kVector, V::Immediate, [](auto& a) { a.Op(V::Immediate).Block(block, 4); }, {5, 6, 7, 8});
    vector("Field", E::kVector, V::Field, [=](auto& a) { field(a, 16); }, {1, 2, 3, 4});
    vector("Normalize", E::kVector, V::Normalize, [](auto& a) { a.Op(V::Normalize); Vec(a, 3, 0, 4, 9); }, {0.6f, 0, 0.8f, 9}, 1e-6f);
    vector("Add", E::kVector, V::Add, [=](auto& a) { a.Op(V::Add); field(a, 16); field(a, 16); }, {2, 4, 6, 8});
    vector("Sub", E::kVector, V::Sub, [=](auto& a) { a.Op(V::Sub); field(a, 16); Vec(a, 1, 1, 1, 1); }, {0, 1, 2, 3});
    vector("WeightedSumImm", E::kVector, V::WeightedSumImm,
           [=](auto& a) { a.Op(V::WeightedSumImm).Word(2); field(a, 16); a.Float(2); field(a, 32); a.Float(3); }, {2, 7, 6, 8});
    vector("WeightedSum", E::kVector, V::WeightedSum,
           [=](auto& a) { a.Op(V::WeightedSum).Word(2); field(a, 16); C(a, 2); field(a, 32); C(a, 3); }, {2, 7, 6, 8});
    vector("Scale", E::kVector, V::Scale, [=](auto& a) { a.Op(V::Scale); field(a, 16); C(a, 2); }, {2, 4, 6, 8});
    vector("ScaleImm", E::kVector, V::ScaleImm, [=](auto& a) { a.Op(V::ScaleImm); field(a, 16); a.Float(2); }, {2, 4, 6, 8});
    vector("Cross", E::kVector, V::Cross, [](auto& a) { a.Op(V::Cross); Vec(a, 1, 0, 0, 5); Vec(a, 0, 1, 0, 5); }, {0, 0, 1, 0});
    const Matrix44 m = Affine();
    vector("Transform", E::kVector, V::Transform, [=](auto& a) { a.Op(V::Transform); field(a, 16); a.Op(M::Field).Word(64); },
           {1 * 2 + 0 + 3 * 1 + 4 * 1, 1 * 1 + 2 * 3 + 0 + 4 * 2, 0 + 2 * 1 + 3 * 4 + 4 * 3, 4});
    vector("ParallelPart", E::kVector, V::ParallelPart, [=](auto& a) { a.Op(V::ParallelPart); field(a, 16); field(a, 32); }, {0, 2, 0, 4});
    vector("ClosestOnLine", E::kVector, V::ClosestOnLine,
           [=](auto& a) { a.Op(V::ClosestOnLine); Vec(a, 3, 5, 7, 1); field(a, 32); Vec(a, 1, 1, 1, 0); }, {1, 5, 1, 1});
    vector("Reject", E::kVector, V::Reject, [=](auto& a) { a.Op(V::Reject); field(a, 16); field(a, 32); }, {1, 0, 3, 4});
    vector("ClosestOnPlane", E::kVector, V::ClosestOnPlane,
           [=](auto& a) { a.Op(V::ClosestOnPlane); Vec(a, 3, 5, 7, 1); field(a, 32); Vec(a, 1, 1, 1, 0); }, {3, 1, 7, 1});
    vector("MulComponents", E::kVector, V::MulComponents, [=](auto& a) { a.Op(V::MulComponents); field(a, 16); field(a, 16); },
           {1, 4, 9, 16});
    vector("Rotate", E::kVector, V::Rotate, [](auto& a) { a.Op(V::Rotate); Vec(a, 1, 0, 0, 5); Vec(a, 0, 0, 1, 0); Ang(a, 0, 1); },
           {0, 1, 0, 5});
    vector("RotateAbout", E::kVector, V::RotateAbout,
           [](auto& a) { a.Op(V::RotateAbout); Vec(a, 2, 1, 0, 5); Vec(a, 0, 0, 1, 0); Vec(a, 1, 1, 0, 0); Ang(a, 0, 1); },
           {1, 2, 0, 5});
    vector("Compose", E::kVector, V::Compose, [](auto& a) { Vec(a, 1, 2, 3, 4); }, {1, 2, 3, 4});
    vector("Spherical", E::kVector, V::Spherical, [](auto& a) { a.Op(V::Spherical); Ang(a, 0, 1); Ang(a, 0, 1); C(a, 2); a.Float(1); },
           {2, 0, 0, 1});
    vector("Cylindrical", E::kVector, V::Cylindrical, [](auto& a) { a.Op(V::Cylindrical); Ang(a, 1, 0); C(a, 3); C(a, 2); a.Float(0); },
           {0, 3, 2, 0});
    auto vectorSwitch = [](int32_t op, float x) {
        return [=](ExpressionAssembler& a) {
            a.Op(op);
            C(a, x);
            const size_t size = a.BeginSwitch(1);
            if (op == V::SwitchImm)
                a.Float(1);
            else
                C(a, 1);
            const size_t body = a.BeginEntry();
            Vec(a, 1, 1, 1, 1);
            a.Fill(body);
            Vec(a, 2, 2, 2, 2);
            a.Fill(size);
        };
    };
    vector("SwitchImm", E::kVector, V::SwitchImm, vectorSwitch(V::SwitchImm, 0), {1, 1, 1, 1});
    vector("SwitchExpr", E::kVector, V::SwitchExpr, vectorSwitch(V::SwitchExpr, 1), {2, 2, 2, 2});
    for (int i = 0; i < 12; ++i) {
        const float f = static_cast<float>(i + 1);
        vector("LoadRegister" + std::to_string(i), E::kVector, V::LoadRegister0 + i,
               [=](auto& a) { a.Op(V::LoadRegister0 + i); }, {f, -f, f, -f});
    }
    vector("StoreThen", E::kVector, V::StoreThen,
           [](auto& a) { a.Op(V::StoreThen).Op(W::StoreRegister1); Vec(a, 7, 7, 7, 7); a.Op(V::LoadRegister0 + 1); }, {7, 7, 7, 7});
    vector("RebaseRelative", E::kVector, V::RebaseRelative, [=](auto& a) { a.Op(V::RebaseRelative).Word(136); field(a, 16); },
           {5, 5, 5, 5});
    vector("FromObject", E::kVector, V::FromObject, [](auto& a) { a.Op(V::FromObject).Op(O::PointerAt).Word(144); }, {42, 43, 44, 45});
    vector("FromObject without a row", E::kVector, V::FromObject, [](auto& a) { a.Op(V::FromObject).Op(O::AddressOf).Word(40); },
           {0, 0, 0, 0});
    vector("RebasePointer", E::kVector, V::RebasePointer, [=](auto& a) { a.Op(V::RebasePointer).Word(128); field(a, 16); },
           {9, 8, 7, 6});

    // Angles, through Cylindrical: (r s, h, r c, w) with r = 1, h = 0.
    auto angle = [](std::function<void(ExpressionAssembler&)> build) {
        return [=](ExpressionAssembler& a) {
            a.Op(V::Cylindrical);
            build(a);
            C(a, 0);
            C(a, 1);
            a.Float(0);
        };
    };
    vector("angle Immediate", E::kAngle, A::Immediate, angle([](auto& a) { Ang(a, 0.6f, 0.8f); }), {0.8f, 0, 0.6f, 0});
    vector("angle FromScalar", E::kAngle, A::FromScalar, angle([](auto& a) { a.Op(A::FromScalar); C(a, 1.5707964f + 6.2831855f * 3); }),
           {1, 0, 0, 0}, 1e-4f);
    vector("angle Between", E::kAngle, A::Between, angle([](auto& a) { a.Op(A::Between); Vec(a, 1, 0, 0, 0); Vec(a, 0, 2, 0, 0); }),
           {1, 0, 0, 0});
    vector("angle Between parallel", E::kAngle, A::Between,
           angle([](auto& a) { a.Op(A::Between); Vec(a, 2, 0, 0, 0); Vec(a, 3, 0, 0, 0); }), {0, 0, 1, 0});
    vector("angle BetweenUnit", E::kAngle, A::BetweenUnit,
           angle([](auto& a) { a.Op(A::BetweenUnit); Vec(a, 0.6f, 0.8f, 0, 0); Vec(a, 1, 0, 0, 0); }), {0.8f, 0, 0.6f, 0}, 1e-6f);

    // Stores: a store with Copy takes effect, one with Field does not.
    for (int i = 0; i < 4; ++i) {
        vector("store register " + std::to_string(i), E::kStore, W::StoreRegister0 + i, [=](auto& a) {
            a.Op(V::StoreThen).Op(W::StoreRegister0 + i).Op(V::Copy);
            field(a, 16);
            a.Op(V::LoadRegister0 + i);
        }, {1, 2, 3, 4});
    }
    vector("store of a Field leaves the register", E::kStore, W::StoreRegister0, [=](auto& a) {
        a.Op(V::StoreThen).Op(W::StoreRegister0);
        field(a, 16);
        a.Op(V::LoadRegister0);
    }, {1, -1, 1, -1});

    // Objects.
    vector("object PointerAt", E::kObject, O::PointerAt, [](auto& a) { a.Op(V::FromObject).Op(O::PointerAt).Word(144); }, {42, 43, 44, 45});
    vector("object AddressOf", E::kObject, O::AddressOf, [](auto& a) { a.Op(V::FromObject).Op(O::AddressOf).Word(256); }, {42, 43, 44, 45});
    vector("object RebaseRelative", E::kObject, O::RebaseRelative,
           [](auto& a) { a.Op(V::FromObject).Op(O::RebaseRelative).Word(136).Op(O::AddressOf).Word(96); }, {42, 43, 44, 45});
    vector("object RebasePointer", E::kObject, O::RebasePointer,
           [](auto& a) { a.Op(V::FromObject).Op(O::RebasePointer).Word(128).Op(O::AddressOf).Word(128); }, {42, 43, 44, 45});
    vector("object RelativeAt", E::kObject, O::RelativeAt, [](auto& a) { a.Op(V::FromObject).Op(O::RelativeAt).Word(152); },
           {42, 43, 44, 45});

    // Matrices.
    Matrix44 identity = Diagonal(1, 1, 1, 1);
    auto mfield = [](ExpressionAssembler& a, uint32_t off) { a.Op(M::Field).Word(off); };
    matrix("Copy", M::Copy, [=](auto& a) { a.Op(M::Copy); mfield(a, 64); }, m);
    static const Matrix44 twice = Diagonal(2, 2, 2, 2);
    matrix("Immediate", M::Immediate, [](auto& a) { a.Op(M::Immediate).Block(&twice.r[0].x, 16); }, twice);
    matrix("Field", M::Field, [=](auto& a) { mfield(a, 64); }, m);
    matrix("Identity", M::Identity, [](auto& a) { a.Op(M::Identity); }, identity);
    matrix("Multiply", M::Multiply, [=](auto& a) { a.Op(M::Multiply); mfield(a, 64); a.Op(M::Scaling); Vec(a, 1, 2, 3, 0); },
           Mul(m, Diagonal(1, 2, 3, 1)));
    Matrix44 columns = m;
    for (auto& r : columns.r)
        r = {r.x * 1, r.y * 2, r.z * 3, r.w * 4};
    matrix("ScaleColumns", M::ScaleColumns, [=](auto& a) { a.Op(M::ScaleColumns); mfield(a, 64); Vec(a, 1, 2, 3, 4); }, columns);
    Matrix44 quarter{};
    quarter.r[0] = {0, 1, 0, 0};
    quarter.r[1] = {-1, 0, 0, 0};
    quarter.r[2] = {0, 0, 1, 0};
    quarter.r[3] = {0, 0, 0, 1};
    matrix("RotateBy", M::RotateBy, [=](auto& a) { a.Op(M::RotateBy); mfield(a, 64); Vec(a, 0, 0, 1, 0); Ang(a, 0, 1); },
           Mul(m, quarter));
    Matrix44 translated = identity;
    translated.r[3] = {1, 2, 3, 1};
    matrix("TranslateBy", M::TranslateBy, [](auto& a) { a.Op(M::TranslateBy).Op(M::Identity); Vec(a, 1, 2, 3, 0); }, translated);
    matrix("Scaling", M::Scaling, [](auto& a) { a.Op(M::Scaling); Vec(a, 2, 3, 4, 9); }, Diagonal(2, 3, 4, 1));
    matrix("Rotation with a long axis", M::Rotation, [](auto& a) { a.Op(M::Rotation); Vec(a, 0, 0, 2, 0); Ang(a, 0, 1); }, quarter);
    matrix("InverseAffine", M::InverseAffine, [=](auto& a) { a.Op(M::Multiply).Op(M::InverseAffine); mfield(a, 64); mfield(a, 64); },
           identity, 1e-5f);
    matrix("InverseAffine singular keeps its operand", M::InverseAffine,
           [](auto& a) { a.Op(M::InverseAffine).Op(M::Scaling); Vec(a, 0, 1, 1, 0); }, Diagonal(0, 1, 1, 1));
    Matrix44 transposed;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            (&transposed.r[i].x)[j] = (&m.r[j].x)[i];
    matrix("Transpose", M::Transpose, [=](auto& a) { a.Op(M::Transpose); mfield(a, 64); }, transposed);
    Matrix44 rows;
    rows.r[0] = {1, 1, 1, 1};
    rows.r[1] = {-5, -5, -5, -5};  // what the buffer held: the Field row writes nothing
    rows.r[2] = {1, 2, 3, 4};
    rows.r[3] = {0, 0, 0, 1};
    matrix("FromRows", M::FromRows, [=](auto& a) {
        a.Op(M::FromRows);
        Vec(a, 1, 1, 1, 1);
        field(a, 16);
        a.Op(V::Copy);
        field(a, 16);
        Vec(a, 0, 0, 0, 1);
    }, rows);
    auto matrixSwitch = [](int32_t op, float x) {
        return [=](ExpressionAssembler& a) {
            a.Op(op);
            C(a, x);
            const size_t size = a.BeginSwitch(1);
            if (op == M::SwitchImm)
                a.Float(1);
            else
                C(a, 1);
            const size_t body = a.BeginEntry();
            a.Op(M::Scaling);
            Vec(a, 2, 2, 2, 0);
            a.Fill(body);
            a.Op(M::Identity);
            a.Fill(size);
        };
    };
    matrix("SwitchImm", M::SwitchImm, matrixSwitch(M::SwitchImm, 0), Diagonal(2, 2, 2, 1));
    matrix("SwitchExpr", M::SwitchExpr, matrixSwitch(M::SwitchExpr, 1), identity);
    Matrix44 registers0, registers1;
    for (int i = 0; i < 4; ++i) {
        const float f = static_cast<float>(i + 5), g = static_cast<float>(i + 9);
        registers0.r[i] = {f, -f, f, -f};
        registers1.r[i] = {g, -g, g, -g};
    }
    matrix("LoadMatrixRegister0", M::LoadMatrixRegister0, [](auto& a) { a.Op(M::LoadMatrixRegister0); }, registers0);
    matrix("LoadMatrixRegister1", M::LoadMatrixRegister1, [](auto& a) { a.Op(M::LoadMatrixRegister1); }, registers1);
    matrix("StoreThen", M::StoreThen, [](auto& a) {
        a.Op(M::StoreThen).Op(W::StoreMatrixRegister1).Op(M::Identity);
        a.Op(M::LoadMatrixRegister1);
    }, identity);
    cases.back().set = E::kMatrix;
    matrix("store matrix register 0", M::StoreThen, [](auto& a) {
        a.Op(M::StoreThen).Op(W::StoreMatrixRegister0).Op(M::Scaling);
        Vec(a, 3, 3, 3, 0);
        a.Op(M::LoadMatrixRegister0);
    }, Diagonal(3, 3, 3, 1));
    cases.back().set = E::kStore;
    cases.back().code = W::StoreMatrixRegister0;
    matrix("store matrix register 1", M::StoreThen, [](auto& a) {
        a.Op(M::StoreThen).Op(W::StoreMatrixRegister1).Op(M::Identity);
        a.Op(M::LoadMatrixRegister1);
    }, identity);
    cases.back().set = E::kStore;
    cases.back().code = W::StoreMatrixRegister1;
    Matrix44 counting;
    for (int i = 0; i < 16; ++i)
        (&counting.r[0].x)[i] = static_cast<float>(i + 1);
    matrix("RebaseRelative", M::RebaseRelative, [=](auto& a) { a.Op(M::RebaseRelative).Word(136); mfield(a, 32); }, counting);
    matrix("RebasePointer", M::RebasePointer, [=](auto& a) { a.Op(M::RebasePointer).Word(128); mfield(a, 64); },
           Diagonal(3, 3, 3, 3));
    return cases;
}

class ExpressionProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qmgl::EnsureDefaultNoise();
        PresetRegisters();
    }
    static void PresetRegisters()
    {
        Vector4* r = qmgl::GetExpressionRegisters();
        for (int i = 0; i < 12; ++i) {
            const float f = static_cast<float>(i + 1);
            r[i] = {f, -f, f, -f};
        }
    }
    Bases m_bases;
};

TEST_F(ExpressionProgramTest, EveryOperationThroughTheAssembler)
{
    std::set<std::pair<int, int32_t>> covered;
    for (const ExpressionProgramCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        PresetRegisters();
        qmgl::SetEffectRandomSeed(1);
        ExpressionAssembler a;
        c.build(a);
        const auto program = a.Finish();
        const ExpressionSet rootSet = c.root == Kind::kScalar   ? ExpressionSet::kScalar
                                      : c.root == Kind::kVector ? ExpressionSet::kVector
                                                                : ExpressionSet::kMatrix;
        // The verifier accepts every case and walks exactly the stream.
        qmgl::S_EXPRESSION_LIMITS limits;
        limits.baseBytes = kBaseBytes;
        uint64_t end = 0;
        ASSERT_TRUE(qmgl::VerifyExpressionProgram(program.Data(), program.size, 0, rootSet, limits, &end));
        EXPECT_EQ(end, a.Words().size() * 4);

        if (c.root == Kind::kScalar) {
            const float value = qmgl::EvaluateScalarExpression(program.Root(), m_bases.base.bytes);
            if (c.tolerance > 0)
                EXPECT_NEAR(value, c.scalar, c.tolerance);
            else
                EXPECT_EQ(value, c.scalar);
        } else if (c.root == Kind::kVector) {
            Vector4 buffer{-9, -9, -9, -9};
            const Vector4* v = qmgl::EvaluateVectorExpression(program.Root(), m_bases.base.bytes, &buffer);
            const float t = c.tolerance;
            EXPECT_NEAR(v->x, c.vector.x, t);
            EXPECT_NEAR(v->y, c.vector.y, t);
            EXPECT_NEAR(v->z, c.vector.z, t);
            EXPECT_NEAR(v->w, c.vector.w, t);
        } else {
            Matrix44 buffer;
            for (auto& r : buffer.r)
                r = {-5, -5, -5, -5};
            const Matrix44* mm = qmgl::EvaluateMatrixExpression(program.Root(), m_bases.base.bytes, &buffer);
            for (int i = 0; i < 16; ++i)
                EXPECT_NEAR((&mm->r[0].x)[i], (&c.matrix.r[0].x)[i], c.tolerance) << i;
        }
        covered.insert({static_cast<int>(c.set), c.code});
    }
    for (int set = 0; set < 6; ++set)
        for (int32_t code = 0; code < qmgl::kExpressionSetSizes[set]; ++code)
            EXPECT_TRUE(covered.count({set, code})) << "set " << set << " code " << code << " has no case";
}

TEST_F(ExpressionProgramTest, ValuesInDataAreReturnedInPlaceAndRandomRangeSteps)
{
    ExpressionAssembler a;
    a.Op(V::Field).Word(16);
    auto program = a.Finish();
    Vector4 buffer;
    EXPECT_EQ(qmgl::EvaluateVectorExpression(program.Root(), m_bases.base.bytes, &buffer),
              reinterpret_cast<const Vector4*>(m_bases.base.bytes + 16));
    ExpressionAssembler b;
    b.Op(V::LoadRegister0 + 3);
    program = b.Finish();
    EXPECT_EQ(qmgl::EvaluateVectorExpression(program.Root(), nullptr, &buffer), qmgl::GetExpressionRegisters() + 3);

    // h = 0 returns c and still takes its step.
    qmgl::SetEffectRandomSeed(1);
    ExpressionAssembler r;
    r.Op(S::RandomRange).Float(4).Float(0);
    program = r.Finish();
    EXPECT_EQ(qmgl::EvaluateScalarExpression(program.Root(), nullptr), 4.0f);
    EXPECT_EQ(qmgl::GetEffectRandomState(), 69070u);
}

TEST_F(ExpressionProgramTest, RegistersBelongToTheirThread)
{
    ExpressionAssembler store;
    store.Op(S::StoreThen).Op(W::StoreRegister2);
    Vec(store, 1, 2, 3, 4);
    C(store, 0);
    const auto program = store.Finish();
    qmgl::ResetExpressionRegisters();
    Vector4 seen{-1, -1, -1, -1};
    std::thread other([&] {
        qmgl::EvaluateScalarExpression(program.Root(), nullptr);
        seen = qmgl::GetExpressionRegisters()[2];
    });
    other.join();
    EXPECT_EQ(seen.z, 3.0f) << "the storing thread sees its store";
    EXPECT_EQ(qmgl::GetExpressionRegisters()[2].z, 0.0f) << "this thread's registers are untouched";
}

TEST_F(ExpressionProgramTest, DepthGuardYieldsZero)
{
    // 100 nested negations of 1: deeper than the limit, never verified.
    ExpressionAssembler a;
    for (int i = 0; i < 100; ++i)
        a.Op(S::Negate);
    C(a, 1);
    const auto program = a.Finish();
    EXPECT_FALSE(qmgl::VerifyExpressionProgram(program.Data(), program.size, 0, ExpressionSet::kScalar, {}));
    EXPECT_EQ(qmgl::EvaluateScalarExpression(program.Root(), nullptr), 0.0f);
    // 63 negations and the constant: exactly the limit, accepted and run.
    ExpressionAssembler b;
    for (int i = 0; i < 63; ++i)
        b.Op(S::Negate);
    C(b, 1);
    const auto ok = b.Finish();
    EXPECT_TRUE(qmgl::VerifyExpressionProgram(ok.Data(), ok.size, 0, ExpressionSet::kScalar, {}));
    EXPECT_EQ(qmgl::EvaluateScalarExpression(ok.Root(), nullptr), -1.0f);
}

TEST(ExpressionVerifier, RefusesMalformedPrograms)
{
    struct ExpressionProgramCase {
        const char* name;
        std::function<void(ExpressionAssembler&)> build;
        ExpressionSet set;
        qmgl::S_EXPRESSION_LIMITS limits;
    };
    const qmgl::S_EXPRESSION_LIMITS any;
    qmgl::S_EXPRESSION_LIMITS small;
    small.baseBytes = 16;
    qmgl::S_EXPRESSION_LIMITS direct;
    direct.allowIndirect = false;
    const ExpressionProgramCase cases[] = {
        {"code past the set", [](auto& a) { a.Op(48); }, ExpressionSet::kScalar, any},
        {"negative code", [](auto& a) { a.Op(-1); }, ExpressionSet::kVector, any},
        {"missing immediate", [](auto& a) { a.Op(S::Const); }, ExpressionSet::kScalar, any},
        {"LetN of 9", [](auto& a) {
             a.Op(S::LetN).Word(9);
             for (int i = 0; i < 10; ++i)
                 C(a, 1);
         }, ExpressionSet::kScalar, any},
        {"Let body reads past its local", [](auto& a) { a.Op(S::Let); C(a, 1); a.Op(S::Load).Word(4); }, ExpressionSet::kScalar, any},
        {"load past the base", [](auto& a) { a.Op(S::Load).Word(16); }, ExpressionSet::kScalar, small},
        {"vector field past the base", [](auto& a) { a.Op(V::Field).Word(4); }, ExpressionSet::kVector, small},
        {"switch size past the end", [](auto& a) { a.Op(S::SwitchImm); C(a, 0); a.Word(0).Word(50); C(a, 1); },
         ExpressionSet::kScalar, any},
        {"entry longer than the switch", [](auto& a) {
             a.Op(S::SwitchImm);
             C(a, 0);
             a.Word(1).Word(4).Float(1).Word(9);
             C(a, 1);
         }, ExpressionSet::kScalar, any},
        {"alternative longer than declared", [](auto& a) { a.Op(S::IfNonNegative); C(a, 0); a.Word(1); C(a, 1); },
         ExpressionSet::kScalar, any},
        {"table longer than the data", [](auto& a) { a.Op(S::LinearTable); C(a, 0); a.Word(1000).Float(0); },
         ExpressionSet::kScalar, any},
        {"empty linear table", [](auto& a) { a.Op(S::LinearTable); C(a, 0); a.Word(0); }, ExpressionSet::kScalar, any},
        {"immediate outside the data", [](auto& a) { a.Op(V::Immediate).Word(64); }, ExpressionSet::kVector, any},
        {"re-basing when indirection is refused", [](auto& a) { a.Op(S::RebasePointer).Word(0); C(a, 1); },
         ExpressionSet::kScalar, direct},
        {"objects when indirection is refused", [](auto& a) { a.Op(V::FromObject).Op(O::AddressOf).Word(0); },
         ExpressionSet::kVector, direct},
        {"huge sum count", [](auto& a) { a.Op(S::Sum).Word(0xFFFFFFFF); C(a, 1); C(a, 1); }, ExpressionSet::kScalar, any},
    };
    for (const ExpressionProgramCase& c : cases) {
        ExpressionAssembler a;
        c.build(a);
        const auto program = a.Finish();
        EXPECT_FALSE(qmgl::VerifyExpressionProgram(program.Data(), program.size, 0, c.set, c.limits)) << c.name;
    }
    const uint8_t bytes[4] = {};
    EXPECT_FALSE(qmgl::VerifyExpressionProgram(bytes, 4, 2, ExpressionSet::kScalar, any)) << "misaligned root";
    EXPECT_FALSE(qmgl::VerifyExpressionProgram(bytes, 4, 8, ExpressionSet::kScalar, any)) << "root past the end";
}

TEST(ExpressionTrig, SinAndCosFollowTheLibrary)
{
    EXPECT_EQ(qmgl::ExpressionSin(0.0f), 0.0f);
    EXPECT_EQ(qmgl::ExpressionCos(0.0f), 1.0f);
    for (float a = -100.0f; a <= 100.0f; a += 0.01f) {
        ASSERT_NEAR(qmgl::ExpressionSin(a), std::sin(static_cast<double>(a)), 2e-4) << a;
        ASSERT_NEAR(qmgl::ExpressionCos(a), std::cos(static_cast<double>(a)), 2e-4) << a;
    }
    // Huge angles return (an exact wrap, no endless subtraction).
    for (float a : {1e8f, -1e8f, 1e30f, -1e30f, 3.4e38f}) {
        EXPECT_LE(std::fabs(qmgl::ExpressionSin(a)), 1.0001f) << a;
        EXPECT_LE(std::fabs(qmgl::ExpressionCos(a)), 1.0001f) << a;
    }
    EXPECT_TRUE(std::isnan(qmgl::ExpressionSin(INFINITY)));
}

TEST(ExpressionMatrices, InverseAffineOfRandomMatrices)
{
    qmx::math::Lcg lcg;
    lcg.state = 1234;
    auto next = [&] { return lcg.NextSignedFloat() * 4.0f; };
    int checked = 0;
    for (int n = 0; n < 1000; ++n) {
        Record base;
        Matrix44 m{};
        for (int i = 0; i < 3; ++i)
            m.r[i] = {next(), next(), next(), 0};
        m.r[3] = {next(), next(), next(), 1};
        const float det = m.r[0].x * (m.r[1].y * m.r[2].z - m.r[1].z * m.r[2].y) -
                          m.r[0].y * (m.r[1].x * m.r[2].z - m.r[1].z * m.r[2].x) +
                          m.r[0].z * (m.r[1].x * m.r[2].y - m.r[1].y * m.r[2].x);
        if (std::fabs(det) < 0.5f)
            continue;  // keep the comparison well conditioned
        base.Put(0, m);
        ExpressionAssembler a;
        a.Op(M::Multiply).Op(M::InverseAffine).Op(M::Field).Word(0).Op(M::Field).Word(0);
        const auto program = a.Finish();
        Matrix44 buffer;
        const Matrix44* product = qmgl::EvaluateMatrixExpression(program.Root(), base.bytes, &buffer);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                ASSERT_NEAR((&product->r[i].x)[j], i == j ? 1.0f : 0.0f, 2e-4f) << n;
        ++checked;
    }
    EXPECT_GT(checked, 500);
}

}  // namespace
