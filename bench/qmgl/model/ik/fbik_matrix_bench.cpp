// The IK's dense products at the solver's sizes (a 36-row task Jacobian of
// 45 DOF, about what an 18-link rig solves) against a naive triple loop,
// and the damped least-squares solve (pseudo-inverse times the task
// velocities) against the same solve in double precision through Gaussian
// elimination; the latter's counter reports the float solve's largest error.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

#include "../../script/counting_allocator.h"
#include "qmgl/model/ik/fbik_matrix.h"
#include "support/model/dense_reference.h"

namespace {

constexpr int32_t kRows = 36;
constexpr int32_t kDof = 45;
constexpr float kLambda = 0.5f;

struct Problem {
    std::vector<float> j = std::vector<float>(size_t(kRows) * kDof);
    std::vector<float> v = std::vector<float>(size_t(kRows));
    Problem()
    {
        std::mt19937 random(65);
        std::uniform_real_distribution<float> value(-1.0f, 1.0f);
        for (float& x : j)
            x = value(random);
        for (float& x : v)
            x = value(random);
    }
};

const Problem& TheProblem()
{
    static const Problem problem;
    return problem;
}

// The heap the matrices allocate from: an engine context kept for the
// program's life would be handed to every later benchmark in place of theirs.
qmgl::IMemoryAllocator* Allocator()
{
    static benchsupport::CountingAllocator allocator;
    return &allocator;
}

void Load(qmgl::CFbIkMatrix* m, const float* data, int32_t rows, int32_t cols)
{
    m->Resize(rows, cols);
    for (int32_t i = 0; i < rows * cols; ++i)
        m->Data()[i] = data[i];
}

void BM_FbIkPaddedProduct(benchmark::State& state)
{
    const Problem& p = TheProblem();
    qmgl::CFbIkMatrix j(Allocator()), t(Allocator()), out(Allocator());
    Load(&j, p.j.data(), kRows, kDof);
    t.CopyTransposedPadded(j, 1);
    for (auto _ : state) {
        if (!out.MultiplyByTranspose(j, t))
            state.SkipWithError("product refused");
        benchmark::DoNotOptimize(out.Data());
    }
}
BENCHMARK(BM_FbIkPaddedProduct);

void BM_FbIkNaiveProduct(benchmark::State& state)
{
    const Problem& p = TheProblem();
    std::vector<float> out(size_t(kRows) * kRows);
    for (auto _ : state) {
        for (int32_t r = 0; r < kRows; ++r)
            for (int32_t c = 0; c < kRows; ++c) {
                float sum = 0;
                for (int32_t k = 0; k < kDof; ++k)
                    sum += p.j[size_t(r * kDof + k)] * p.j[size_t(c * kDof + k)];
                out[size_t(r * kRows + c)] = sum;
            }
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_FbIkNaiveProduct);

// DOF velocities = J^T (J J^T + d I)^-1 v in doubles.
std::vector<double> ReferenceSolve(const Problem& p)
{
    const double damping = double(kLambda) * kLambda * 0.025330294;
    std::vector<double> a(size_t(kRows) * kRows);
    for (int32_t r = 0; r < kRows; ++r)
        for (int32_t c = 0; c < kRows; ++c) {
            double sum = r == c ? damping : 0.0;
            for (int32_t k = 0; k < kDof; ++k)
                sum += double(p.j[size_t(r * kDof + k)]) * p.j[size_t(c * kDof + k)];
            a[size_t(r * kRows + c)] = sum;
        }
    const std::vector<double> y =
        testsupport::SolveDenseReference(std::move(a), std::vector<double>(p.v.begin(), p.v.end()), size_t(kRows));
    std::vector<double> x(size_t(kDof), 0.0);
    for (int32_t k = 0; k < kDof; ++k)
        for (int32_t r = 0; r < kRows; ++r)
            x[size_t(k)] += double(p.j[size_t(r * kDof + k)]) * y[size_t(r)];
    return x;
}

void BM_FbIkDampedSolve(benchmark::State& state)
{
    const Problem& p = TheProblem();
    qmgl::CFbIkMatrix j(Allocator()), v(Allocator()), pseudo(Allocator()), x(Allocator());
    Load(&j, p.j.data(), kRows, kDof);
    Load(&v, p.v.data(), kRows, 1);
    for (auto _ : state) {
        if (!pseudo.DampedPseudoInverse(j, nullptr, kLambda) || !x.Multiply(pseudo, v))
            state.SkipWithError("solve failed");
        benchmark::DoNotOptimize(x.Data());
    }
    const std::vector<double> reference = ReferenceSolve(p);
    double worst = 0;
    for (int32_t k = 0; k < kDof; ++k)
        worst = std::fmax(worst, std::fabs(double(x.Data()[k]) - reference[size_t(k)]));
    state.counters["max_abs_error"] = worst;
}
BENCHMARK(BM_FbIkDampedSolve);

void BM_FbIkDampedSolveDoubleReference(benchmark::State& state)
{
    const Problem& p = TheProblem();
    for (auto _ : state) {
        std::vector<double> x = ReferenceSolve(p);
        benchmark::DoNotOptimize(x.data());
    }
}
BENCHMARK(BM_FbIkDampedSolveDoubleReference);

}  // namespace
