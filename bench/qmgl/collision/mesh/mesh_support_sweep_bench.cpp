// The mesh support point through the tree's best-first search on a rotated
// and moved 5,000-vertex mesh, beside a scan of every world vertex; and the
// capsule sweep through the tree on a 50k-triangle grid mesh, beside the same
// time-of-impact routine run on every triangle (what a caller without the
// tree would write). Each run checks that both give the same answers and
// that the tree queries allocate nothing.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "../../../core/bench_context.h"
#include "../allocation_count.h"
#include "qmgl/collision/shape/collision_capsule.h"
#include "qmgl/collision/mesh/collision_mesh_shape.h"
#include "qmgl/collision/shape/collision_triangle.h"
#include "qmgl/collision/mesh/mesh_capsule_sweep.h"
#include "qmgl/collision/mesh/shape_data_resources.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/core/math/vector_ops.h"
#include "support/collision/collision_writer.h"

namespace {

using Math::Vector4;
using namespace qmgl;

constexpr int kSupportQueries = 512;
constexpr int kSweepQueries = 128;
constexpr uint64_t kContextBytes = 32u << 20;

// A mesh resource from a spec, its record placed, and its triangles in the
// world for the references.
struct PlacedBenchMesh {
    bench::ScopedContext context{kContextBytes};
    CMeshResource* resource = nullptr;
    CCollisionMesh mesh;
    std::vector<Vector4> vertices;             // every used vertex, world
    std::vector<CCollisionTriangle> triangles;  // world

    PlacedBenchMesh(const testsupport::MeshSpec& spec, const Math::Quaternion& q, const Vector4& position)
    {
        const std::vector<uint8_t> block = testsupport::MeshBlock(spec);
        resource = CMeshResource::Create(block.data(), block.size(), nullptr, true);
        mesh.matrix = Math::IdentityMatrix();
        mesh.data = resource;
        mesh.SetRotation(q);
        mesh.matrix.r[3] = Math::WithW(position, 1.0f);
        for (const auto& t : spec.triangles) {
            CCollisionTriangle triangle;
            for (int k = 0; k < 3; ++k) {
                triangle.v[k] =
                    Math::WithW(Math::Vector4Transform(Math::WithW(spec.vertices[t[k]], 1.0f), mesh.matrix), 0.0f);
                vertices.push_back(triangle.v[k]);
            }
            triangle.UpdatePlane();
            triangles.push_back(triangle);
        }
    }
    ~PlacedBenchMesh()
    {
        if (resource != nullptr)
            resource->ReleaseReference();
    }
};

std::vector<Vector4> Directions()
{
    std::mt19937 random(31);
    std::normal_distribution<float> n;
    std::vector<Vector4> out;
    for (int i = 0; i < kSupportQueries; ++i)
        out.push_back(Vector4{n(random), n(random), n(random), 0});
    return out;
}

float SupportByTree(const PlacedBenchMesh& m, const Vector4& d)
{
    Vector4 p;
    m.mesh.SupportPoint(&p, d);
    return Math::Dot3(p, d);
}

float SupportByScan(const PlacedBenchMesh& m, const Vector4& d)
{
    float best = -3.4e38f;
    for (const Vector4& v : m.vertices)
        best = std::fmax(best, Math::Dot3(v, d));
    return best;
}

void Support(benchmark::State& state, bool scan)
{
    const PlacedBenchMesh m(testsupport::RandomVertexMesh(9, 5000, 10.0f),
                            Math::Quaternion{0.3f, -0.4f, 0.1f, 0.86f}, Vector4{7, -3, 12, 0});
    if (m.resource == nullptr) {
        state.SkipWithError("the mesh section was refused");
        return;
    }
    const std::vector<Vector4> directions = Directions();
    std::vector<float> expected;
    for (const Vector4& d : directions)
        expected.push_back(SupportByScan(m, d));
    const uint64_t before = bench::g_allocations.load();
    for (auto _ : state) {
        for (size_t i = 0; i < directions.size(); ++i) {
            const float value = scan ? SupportByScan(m, directions[i]) : SupportByTree(m, directions[i]);
            if (std::fabs(value - expected[i]) > 1e-3f * (1.0f + std::fabs(expected[i]))) {
                state.SkipWithError("the support values disagree");
                return;
            }
        }
    }
    const uint64_t allocations = bench::g_allocations.load() - before;
    state.counters["allocations"] = static_cast<double>(allocations);
    state.SetItemsProcessed(state.iterations() * kSupportQueries);
    if (allocations != 0)
        state.SkipWithError("the queries allocated");
}

void BM_MeshSupportTree(benchmark::State& state)
{
    Support(state, false);
}
void BM_MeshSupportScan(benchmark::State& state)
{
    Support(state, true);
}
BENCHMARK(BM_MeshSupportTree);
BENCHMARK(BM_MeshSupportScan);

// Upright capsules over the grid, falling at a slant: most hit.
struct SweepQuery {
    CCollisionCapsule capsule;
    Vector4 displacement;
};

std::vector<SweepQuery> SweepQueries(float extent)
{
    std::mt19937 random(17);
    std::uniform_real_distribution<float> u(-extent, extent);
    std::uniform_real_distribution<float> h(1.6f, 3.0f);
    std::uniform_real_distribution<float> s(-1.0f, 1.0f);
    std::vector<SweepQuery> out;
    for (int i = 0; i < kSweepQueries; ++i) {
        SweepQuery q;
        q.capsule.centre = Vector4{u(random), h(random), u(random), 0};
        q.capsule.axis = Vector4{0, 1, 0, 0};
        q.capsule.halfLength = 0.8f;
        q.capsule.radius = 0.4f;
        q.displacement = Vector4{s(random), -2.5f, s(random), 0};
        out.push_back(q);
    }
    return out;
}

struct SweepAnswer {
    float fraction;
    bool hit;
};

// Every triangle through the time-of-impact routine, with the sweep's
// acceptance rule (the grid's matrix is the identity).
SweepAnswer SweepByScan(const PlacedBenchMesh& m, const SweepQuery& q)
{
    CCapsuleSweep sweep;
    sweep.capsule = q.capsule;
    sweep.displacement = q.displacement;
    float best = 2.0f;
    bool hit = false;
    for (const CCollisionTriangle& triangle : m.triangles) {
        Vector4 n = q.displacement;
        float t = 1.0f;
        if (!collision::CapsuleTriangleTimeOfImpact(sweep, &t, &n, triangle) || t >= best)
            continue;
        if (t < 1.1920929e-5f || Math::Dot3(q.displacement, n) < -0.0011920929f) {
            best = t;
            hit = true;
        }
    }
    return SweepAnswer{best > 1.0f ? 1.0f : best, hit};
}

SweepAnswer SweepByTree(const PlacedBenchMesh& m, const SweepQuery& q)
{
    SweepAnswer answer{1.0f, false};
    Vector4 normal{};
    answer.hit = m.mesh.SweepCapsule(&answer.fraction, &normal, q.capsule, q.displacement);
    return answer;
}

void Sweep(benchmark::State& state, bool scan)
{
    constexpr uint32_t kCells = 158;  // 2 x 158^2 = 49,928 triangles
    const PlacedBenchMesh m(testsupport::GridMesh(kCells, 1.0f), Math::Quaternion{0, 0, 0, 1}, Vector4{});
    if (m.resource == nullptr) {
        state.SkipWithError("the mesh section was refused");
        return;
    }
    const std::vector<SweepQuery> queries = SweepQueries(0.5f * kCells - 4.0f);
    std::vector<SweepAnswer> expected;
    int hits = 0;
    for (const SweepQuery& q : queries) {
        expected.push_back(SweepByScan(m, q));
        hits += expected.back().hit ? 1 : 0;
    }
    const uint64_t before = bench::g_allocations.load();
    for (auto _ : state) {
        for (size_t i = 0; i < queries.size(); ++i) {
            const SweepAnswer a = scan ? SweepByScan(m, queries[i]) : SweepByTree(m, queries[i]);
            if (a.hit != expected[i].hit || std::fabs(a.fraction - expected[i].fraction) > 1e-5f) {
                state.SkipWithError("the sweeps disagree");
                return;
            }
        }
    }
    const uint64_t allocations = bench::g_allocations.load() - before;
    state.counters["allocations"] = static_cast<double>(allocations);
    state.counters["hits"] = hits;
    state.SetItemsProcessed(state.iterations() * kSweepQueries);
    if (hits == 0)
        state.SkipWithError("no sweep hit the grid");
    if (allocations != 0)
        state.SkipWithError("the queries allocated");
}

void BM_MeshCapsuleSweepTree(benchmark::State& state)
{
    Sweep(state, false);
}
void BM_MeshCapsuleSweepScan(benchmark::State& state)
{
    Sweep(state, true);
}
BENCHMARK(BM_MeshCapsuleSweepTree);
BENCHMARK(BM_MeshCapsuleSweepScan);

}  // namespace
