// The decal path's spline solve (a tridiagonal sweep per component) against
// the full dense system solved by Gaussian elimination, on the same
// 1,000-point path; both solutions are checked against each other before
// timing, and each timed result is checked inside the loop.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "qmgl/effect/decal_path.h"
#include "qmx/math/lcg.h"
#include "support/effect/dense_spline_solve.h"
#include "../script/counting_allocator.h"

namespace {

constexpr uint32_t kPoints = 1000;

std::vector<qmgl::S_DECAL_POINT> RandomPath()
{
    qmx::math::Lcg random;
    random.state = 99;
    std::vector<qmgl::S_DECAL_POINT> points;
    for (uint32_t i = 0; i < kPoints; ++i)
        points.push_back({i * 100.0f + random.NextSignedFloat() * 30.0f, random.NextSignedFloat() * 10.0f,
                          random.NextSignedFloat() * 80.0f, 0.0f, 8.0f, 2.0f, {0, 0}});
    return points;
}

std::vector<double> Component(const std::vector<qmgl::S_DECAL_POINT>& points, int component)
{
    std::vector<double> values;
    for (const qmgl::S_DECAL_POINT& p : points)
        values.push_back((&p.x)[component]);
    return values;
}

void BM_DecalSplineSweep(benchmark::State& state)
{
    benchsupport::CountingAllocator allocator;
    qmgl::CDecalPath* path = qmgl::CDecalPath::Create(&allocator);
    const std::vector<qmgl::S_DECAL_POINT> points = RandomPath();
    if (path == nullptr || !path->SetPoints(points.data(), kPoints, 100.0f, 100.0f)) {
        state.SkipWithError("path not built");
        if (path != nullptr)
            path->ReleaseReference();
        return;
    }
    for (int component = 0; component < 3; ++component) {
        const std::vector<double> dense = testsupport::DenseNaturalSpline(Component(points, component));
        for (uint32_t i = 0; i < kPoints; ++i) {
            if (std::fabs((&path->GetQuadratic()[i].x)[component] - dense[i]) > 1e-3 * (1.0 + std::fabs(dense[i]))) {
                state.SkipWithError("sweep and dense solve differ");
                path->ReleaseReference();
                return;
            }
        }
    }
    for (auto _ : state) {
        if (!path->SolveSpline()) {
            state.SkipWithError("solve failed");
            break;
        }
        benchmark::DoNotOptimize(path->GetQuadratic()[kPoints / 2].x);
    }
    path->ReleaseReference();
}

void BM_DecalSplineDense(benchmark::State& state)
{
    const std::vector<qmgl::S_DECAL_POINT> points = RandomPath();
    std::vector<std::vector<double>> components;
    for (int component = 0; component < 4; ++component)
        components.push_back(Component(points, component));
    for (auto _ : state) {
        for (const std::vector<double>& values : components) {
            const std::vector<double> m = testsupport::DenseNaturalSpline(values);
            if (m.front() != 0.0 || m.back() != 0.0) {
                state.SkipWithError("ends are not natural");
                return;
            }
            benchmark::DoNotOptimize(m.data());
        }
    }
}

}  // namespace

BENCHMARK(BM_DecalSplineSweep);
BENCHMARK(BM_DecalSplineDense)->Iterations(3);
