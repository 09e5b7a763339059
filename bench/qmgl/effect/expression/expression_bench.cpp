// The expression evaluator against hand-written C++ of the same computation,
// on three programs: a field times a random range (3 nodes), a 20-node
// vector program, and a chain of three matrix rotations (11 nodes). Each
// benchmark reports its time per evaluation; the node counts turn the ratio
// into a per-node figure. Also the effect generator's step under its lock
// against a bare step of the same generator.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

#include "qmgl/core/math/trig.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/effect/effect_random.h"
#include "qmgl/effect/expression/expression_program.h"
#include "qmgl/effect/expression/expression_rotation.h"
#include "qmx/math/lcg.h"
#include "support/effect/expression_assembler.h"

namespace {

using Math::Matrix44;
using Math::Vector4;
using testsupport::ExpressionAssembler;
namespace S = qmgl::ScalarOp;
namespace V = qmgl::VectorOp;
namespace M = qmgl::MatrixOp;

// The base record: a float at 0, vectors at 16, 32 and 48, a matrix at 64.
struct alignas(16) Base {
    float value = 1.5f;
    float pad[3] = {};
    Vector4 a{1, 2, 3, 1};
    Vector4 b{0, 1, 0, 0};
    Vector4 c{0.6f, 0, 0.8f, 0};
    Matrix44 m{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1, 2, 3, 1}}};
};

void Fail(benchmark::State& state, const char* what)
{
    state.SkipWithError(what);
}

void BM_ExpressionMulLoadRandom(benchmark::State& state)
{
    ExpressionAssembler a;
    a.Op(S::Mul).Op(S::Load).Word(0).Op(S::RandomRange).Float(4).Float(1);
    const auto program = a.Finish();
    Base base;
    for (auto _ : state) {
        const float v = qmgl::EvaluateScalarExpression(program.Root(), &base);
        if (!(v >= 4.5f && v <= 7.5f))
            return Fail(state, "out of range");
        benchmark::DoNotOptimize(v);
    }
    state.counters["nodes"] = 3;
}

void BM_HandMulLoadRandom(benchmark::State& state)
{
    Base base;
    for (auto _ : state) {
        benchmark::DoNotOptimize(&base);
        const float v = base.value * (4.0f + 1.0f * 2.0f * (qmgl::EffectRandom() - 0.5f));
        if (!(v >= 4.5f && v <= 7.5f))
            return Fail(state, "out of range");
        benchmark::DoNotOptimize(v);
    }
}

using Math::Dot3;

void BM_ExpressionVector20(benchmark::State& state)
{
    // MulComponents(Add(ScaleImm(Normalize(Add(Scale(a, value),
    //   Cross(b, Sub(a, Compose(1, 2, 4))))), 2), Transform(a, m)), b)
    ExpressionAssembler p;
    p.Op(V::MulComponents).Op(V::Add).Op(V::ScaleImm).Op(V::Normalize).Op(V::Add);
    p.Op(V::Scale).Op(V::Field).Word(16).Op(S::Load).Word(0);
    p.Op(V::Cross).Op(V::Field).Word(32).Op(V::Sub).Op(V::Field).Word(16);
    p.Op(V::Compose).Op(S::Const).Float(1).Op(S::Const).Float(2).Op(S::Const).Float(4).Float(0);
    p.Float(2);
    p.Op(V::Transform).Op(V::Field).Word(16).Op(M::Field).Word(64);
    p.Op(V::Field).Word(32);
    const auto program = p.Finish();
    Base base;
    for (auto _ : state) {
        Vector4 buffer;
        const Vector4* v = qmgl::EvaluateVectorExpression(program.Root(), &base, &buffer);
        benchmark::DoNotOptimize(v->y);
    }
    state.counters["nodes"] = 20;
}

void BM_HandVector20(benchmark::State& state)
{
    Base base;
    for (auto _ : state) {
        benchmark::DoNotOptimize(&base);
        const Vector4& a = base.a;
        const Vector4& b = base.b;
        const Vector4 d{a.x - 1, a.y - 2, a.z - 4, a.w};
        const Vector4 cross{b.y * d.z - b.z * d.y, b.z * d.x - b.x * d.z, b.x * d.y - b.y * d.x, 0};
        const float s = base.value;
        Vector4 sum{a.x * s + cross.x, a.y * s + cross.y, a.z * s + cross.z, a.w * s};
        const float k = 1.0f / std::sqrt(Dot3(sum, sum));
        const Matrix44& m = base.m;
        const Vector4 t{a.x * m.r[0].x + a.y * m.r[1].x + a.z * m.r[2].x + a.w * m.r[3].x,
                        a.x * m.r[0].y + a.y * m.r[1].y + a.z * m.r[2].y + a.w * m.r[3].y,
                        a.x * m.r[0].z + a.y * m.r[1].z + a.z * m.r[2].z + a.w * m.r[3].z,
                        a.x * m.r[0].w + a.y * m.r[1].w + a.z * m.r[2].w + a.w * m.r[3].w};
        const Vector4 out{(sum.x * k * 2 + t.x) * b.x, (sum.y * k * 2 + t.y) * b.y, (sum.z * k * 2 + t.z) * b.z,
                          (sum.w * 2 + t.w) * b.w};
        benchmark::DoNotOptimize(out.y);
    }
}

void Multiply(const Matrix44& a, const Matrix44& b, Matrix44* out)
{
    Matrix44 r;
    for (int i = 0; i < 4; ++i) {
        const Vector4& v = a.r[i];
        r.r[i] = {v.x * b.r[0].x + v.y * b.r[1].x + v.z * b.r[2].x + v.w * b.r[3].x,
                  v.x * b.r[0].y + v.y * b.r[1].y + v.z * b.r[2].y + v.w * b.r[3].y,
                  v.x * b.r[0].z + v.y * b.r[1].z + v.z * b.r[2].z + v.w * b.r[3].z,
                  v.x * b.r[0].w + v.y * b.r[1].w + v.z * b.r[2].w + v.w * b.r[3].w};
    }
    *out = r;
}

void BM_ExpressionRotateChain(benchmark::State& state)
{
    // RotateBy(RotateBy(RotateBy(Field m, a, (0.8, 0.6)), b, (0, 1)), c, FromScalar(value))
    ExpressionAssembler p;
    p.Op(M::RotateBy).Op(M::RotateBy).Op(M::RotateBy).Op(M::Field).Word(64);
    p.Op(V::Field).Word(16).Op(qmgl::AngleOp::Immediate).Float(0.8f).Float(0.6f);
    p.Op(V::Field).Word(32).Op(qmgl::AngleOp::Immediate).Float(0).Float(1);
    p.Op(V::Field).Word(48).Op(qmgl::AngleOp::FromScalar).Op(S::Load).Word(0);
    const auto program = p.Finish();
    Base base;
    for (auto _ : state) {
        Matrix44 buffer;
        const Matrix44* m = qmgl::EvaluateMatrixExpression(program.Root(), &base, &buffer);
        benchmark::DoNotOptimize(m->r[3].x);
    }
    state.counters["nodes"] = 11;
}

void BM_HandRotateChain(benchmark::State& state)
{
    Base base;
    for (auto _ : state) {
        benchmark::DoNotOptimize(&base);
        Matrix44 r, m = base.m;
        qmgl::RotationMatrix(&r, base.a, 0.6f, 0.8f);
        Multiply(m, r, &m);
        qmgl::RotationMatrix(&r, base.b, 1, 0);
        Multiply(m, r, &m);
        float s = 0, c = 0;
        Math::SinCos(base.value, &s, &c);
        qmgl::RotationMatrix(&r, base.c, s, c);
        Multiply(m, r, &m);
        benchmark::DoNotOptimize(m.r[3].x);
    }
}

void BM_EffectRandomLocked(benchmark::State& state)
{
    for (auto _ : state) {
        const float v = qmgl::EffectRandom();
        if (!(v >= 0.0f && v <= 1.0f))
            return Fail(state, "out of range");
        benchmark::DoNotOptimize(v);
    }
}

void BM_LcgUnlocked(benchmark::State& state)
{
    qmx::math::Lcg lcg;
    for (auto _ : state) {
        const float v = lcg.NextFloat();
        if (!(v >= 0.0f && v <= 1.0f))
            return Fail(state, "out of range");
        benchmark::DoNotOptimize(v);
    }
}

}  // namespace

BENCHMARK(BM_ExpressionMulLoadRandom);
BENCHMARK(BM_HandMulLoadRandom);
BENCHMARK(BM_ExpressionVector20);
BENCHMARK(BM_HandVector20);
BENCHMARK(BM_ExpressionRotateChain);
BENCHMARK(BM_HandRotateChain);
BENCHMARK(BM_EffectRandomLocked);
BENCHMARK(BM_LcgUnlocked);
