// The polyhedron builder on a 500-vertex hull with its octant lists, beside
// computing the direction grid alone; and the portal solver on random
// sphere pairs (support calls per query reported as median and 99th
// percentile), beside the analytic sphere test. Each run checks its answers.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "../../../core/bench_context.h"
#include "qmgl/collision/shape/collision_sphere.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/collision/pair/convex_support_adaptors.h"
#include "qmgl/collision/pair/mpr_solver.h"
#include "qmgl/collision/mesh/polyhedron_builder.h"
#include "qmgl/collision/mesh/shape_data_resources.h"

namespace {

using Math::Vector4;

constexpr uint64_t kContextBytes = 64u << 20;

// A sphere of rings and slices: 31 x 16 + 2 = 498 vertices, 992 triangles.
struct Hull {
    Hull()
    {
        constexpr int kRings = 31;
        constexpr int kSlices = 16;
        vertices.push_back(Vector4{0, 1, 0, 0});
        for (int r = 1; r <= kRings; ++r) {
            const float phi = 3.14159265f * float(r) / float(kRings + 1);
            for (int s = 0; s < kSlices; ++s) {
                const float theta = 6.28318531f * float(s) / float(kSlices);
                vertices.push_back(Vector4{std::sin(phi) * std::cos(theta), std::cos(phi),
                                           std::sin(phi) * std::sin(theta), 0});
            }
        }
        vertices.push_back(Vector4{0, -1, 0, 0});
        const auto ring = [](int r, int s) { return uint16_t(1 + (r - 1) * kSlices + (s % kSlices)); };
        const uint16_t bottom = uint16_t(vertices.size() - 1);
        for (int s = 0; s < kSlices; ++s) {
            Add(0, ring(1, s + 1), ring(1, s));
            for (int r = 1; r < kRings; ++r) {
                Add(ring(r, s), ring(r, s + 1), ring(r + 1, s));
                Add(ring(r, s + 1), ring(r + 1, s + 1), ring(r + 1, s));
            }
            Add(bottom, ring(kRings, s), ring(kRings, s + 1));
        }
    }
    void Add(uint16_t a, uint16_t b, uint16_t c)
    {
        indices.push_back(a);
        indices.push_back(b);
        indices.push_back(c);
    }
    std::vector<Vector4> vertices;
    std::vector<uint16_t> indices;
};

void BM_BuildHullWithLists(benchmark::State& state)
{
    bench::ScopedContext context(kContextBytes);
    qmgl::CCollisionSystem* system = qmgl::CCollisionSystem::Create(nullptr, 4, nullptr, 64, 0, nullptr);
    if (system == nullptr) {
        state.SkipWithError("no collision system");
        return;
    }
    const Hull hull;
    for (auto _ : state) {
        qmgl::CPolyhedronResource* built =
            system->BuildPolyhedron(nullptr, hull.vertices.data(), uint32_t(hull.vertices.size()),
                                    hull.indices.data(), uint32_t(hull.indices.size()), true, 0, 72);
        if (built == nullptr) {
            state.SkipWithError("build failed");
            break;
        }
        built->ReleaseReference();
    }
    system->ReleaseReference();
}
BENCHMARK(BM_BuildHullWithLists)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DirectionGridOnly(benchmark::State& state)
{
    for (auto _ : state) {
        float sum = 0.0f;
        for (uint32_t a = 0; a < qmgl::collision::kBuilderGridSteps; ++a) {
            for (uint32_t e = 0; e < qmgl::collision::kBuilderGridSteps; ++e) {
                const Vector4 d = qmgl::collision::BuilderDirection(a, e);
                sum += d.x + d.y + d.z;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_DirectionGridOnly)->Unit(benchmark::kMillisecond);

// Counts the support calls the solver makes.
class CountingSphere final : public qmgl::collision::CSupportAdaptor {
public:
    explicit CountingSphere(const qmgl::CCollisionSphere* shape) : m_inner(shape) {}
    void GetCentre(Vector4* out) const override { m_inner.GetCentre(out); }
    void GetSupportPoint(Vector4* out, const Vector4& d) const override
    {
        ++calls;
        m_inner.GetSupportPoint(out, d);
    }
    void GetClosestPoint(Vector4* out, const Vector4& p) const override { m_inner.GetClosestPoint(out, p); }
    mutable uint32_t calls = 0;

private:
    qmgl::CSphereSupport m_inner;
};

struct SpherePairs {
    SpherePairs()
    {
        std::mt19937 random(7);
        std::uniform_real_distribution<float> u(-2.0f, 2.0f);
        std::uniform_real_distribution<float> r(0.3f, 1.2f);
        for (int i = 0; i < 4096; ++i) {
            qmgl::CCollisionSphere a;
            a.centre = Vector4{u(random), u(random), u(random), 0};
            a.radius = r(random);
            qmgl::CCollisionSphere b;
            b.centre = Vector4{u(random), u(random), u(random), 0};
            b.radius = r(random);
            firsts.push_back(a);
            seconds.push_back(b);
            const float dx = b.centre.x - a.centre.x;
            const float dy = b.centre.y - a.centre.y;
            const float dz = b.centre.z - a.centre.z;
            const float reach = a.radius + b.radius;
            const float gap = std::sqrt(dx * dx + dy * dy + dz * dz) - reach;
            clear.push_back(std::fabs(gap) > 1e-3f);
        }
    }
    std::vector<qmgl::CCollisionSphere> firsts;
    std::vector<qmgl::CCollisionSphere> seconds;
    std::vector<bool> clear;  // not within rounding of touching
};

bool AnalyticOverlap(const qmgl::CCollisionSphere& a, const qmgl::CCollisionSphere& b)
{
    const float dx = b.centre.x - a.centre.x;
    const float dy = b.centre.y - a.centre.y;
    const float dz = b.centre.z - a.centre.z;
    const float reach = a.radius + b.radius;
    return dx * dx + dy * dy + dz * dz < reach * reach;
}

void BM_MprSpherePairs(benchmark::State& state)
{
    const SpherePairs pairs;
    std::vector<uint32_t> calls;
    calls.reserve(pairs.firsts.size());
    size_t i = 0;
    for (auto _ : state) {
        const CountingSphere a(&pairs.firsts[i]);
        const CountingSphere b(&pairs.seconds[i]);
        qmgl::CMprSolver solver;
        solver.Initialize(&a, &b);
        const bool hit = solver.Intersect();
        if (pairs.clear[i] && hit != AnalyticOverlap(pairs.firsts[i], pairs.seconds[i])) {
            state.SkipWithError("the solver disagrees with the analytic test");
            break;
        }
        if (calls.size() < pairs.firsts.size())
            calls.push_back(a.calls + b.calls);
        i = (i + 1) % pairs.firsts.size();
    }
    if (!calls.empty()) {
        std::sort(calls.begin(), calls.end());
        state.counters["support_calls_median"] = calls[calls.size() / 2];
        state.counters["support_calls_p99"] = calls[calls.size() * 99 / 100];
    }
}
BENCHMARK(BM_MprSpherePairs);

void BM_AnalyticSpherePairs(benchmark::State& state)
{
    const SpherePairs pairs;
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(AnalyticOverlap(pairs.firsts[i], pairs.seconds[i]));
        i = (i + 1) % pairs.firsts.size();
    }
}
BENCHMARK(BM_AnalyticSpherePairs);

}  // namespace
