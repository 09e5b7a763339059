// Sphere, capsule and box contact queries against a 50k-triangle grid mesh
// through its tree, beside the same shape-versus-triangle routine run over
// every triangle (what a caller without the tree would write). Each run
// checks that the tree and the brute force agree on which queries touch.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "../../../core/bench_context.h"
#include "../allocation_count.h"
#include "qmgl/collision/pair/capsule_cylinder_pairs.h"
#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/collision/shape/collision_capsule.h"
#include "qmgl/collision/shape/collision_contact.h"
#include "qmgl/collision/mesh/collision_mesh_shape.h"
#include "qmgl/collision/shape/collision_sphere.h"
#include "qmgl/collision/shape/collision_triangle.h"
#include "qmgl/collision/mesh/mesh_shape_queries.h"
#include "qmgl/collision/mesh/shape_data_resources.h"
#include "qmgl/collision/pair/sphere_pair_tests.h"
#include "qmgl/collision/pair/triangle_pair_tests.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "support/collision/collision_writer.h"

namespace {

using Math::Vector4;
using namespace qmgl;

constexpr int kGrid = 158;  // quads per side: 2 x 158^2 = 49,928 triangles
constexpr int kQueries = 256;
constexpr uint64_t kContextBytes = 32u << 20;

// The mesh resource comes from the engine context's allocator.
struct GridMesh {
    bench::ScopedContext context{kContextBytes};
    std::vector<CCollisionTriangle> triangles;
    CMeshResource* resource = nullptr;
    CCollisionMesh mesh;

    GridMesh()
    {
        testsupport::MeshSpec spec;
        for (int j = 0; j <= kGrid; ++j)
            for (int i = 0; i <= kGrid; ++i)
                spec.vertices.push_back(
                    Vector4{float(i), 0.5f * std::sin(0.3f * i) * std::cos(0.2f * j), float(j), 0});
        for (int j = 0; j < kGrid; ++j) {
            for (int i = 0; i < kGrid; ++i) {
                const auto a = static_cast<uint16_t>(i + j * (kGrid + 1));
                const auto b = static_cast<uint16_t>(a + kGrid + 1);
                spec.triangles.push_back({a, b, static_cast<uint16_t>(a + 1)});
                spec.triangles.push_back({static_cast<uint16_t>(a + 1), b, static_cast<uint16_t>(b + 1)});
            }
        }
        testsupport::BuildMeshTree(&spec, 8, 4);
        for (const auto& t : spec.triangles) {
            CCollisionTriangle triangle;
            for (int k = 0; k < 3; ++k)
                triangle.v[k] = spec.vertices[t[k]];
            triangle.UpdatePlane();
            triangles.push_back(triangle);
        }
        const std::vector<uint8_t> block = testsupport::MeshBlock(spec);
        resource = CMeshResource::Create(block.data(), block.size(), nullptr, true);
        mesh.matrix = Math::IdentityMatrix();
        mesh.data = resource;
    }
    ~GridMesh()
    {
        if (resource != nullptr)
            resource->ReleaseReference();
    }
};

// Query centres over the grid, near its surface so that about half touch.
std::vector<Vector4> Centres()
{
    std::mt19937 random(75);
    std::uniform_real_distribution<float> u(2.0f, kGrid - 2.0f);
    std::uniform_real_distribution<float> h(-0.2f, 1.2f);
    std::vector<Vector4> out;
    for (int i = 0; i < kQueries; ++i)
        out.push_back(Vector4{u(random), h(random), u(random), 0});
    return out;
}

CCollisionSphere SphereAt(const Vector4& c)
{
    return CCollisionSphere{c, 0.6f};
}

CCollisionCapsule CapsuleAt(const Vector4& c)
{
    CCollisionCapsule capsule;
    capsule.centre = c;
    capsule.axis = Vector4{0.6f, 0.0f, 0.8f, 0};
    capsule.halfLength = 0.8f;
    capsule.radius = 0.4f;
    return capsule;
}

CCollisionBox BoxAt(const Vector4& c)
{
    CCollisionBox box;
    box.SetFromTransform(c, Math::Quaternion{0.0f, 0.3826834f, 0.0f, 0.9238795f}, Vector4{0.6f, 0.4f, 0.5f, 0});
    return box;
}

bool BruteTouch(const CCollisionSphere& s, const CCollisionTriangle& t)
{
    Vector4 a;
    Vector4 b;
    return collision::TriangleSphereContact(&a, &b, s, t, nullptr);
}
bool BruteTouch(const CCollisionCapsule& s, const CCollisionTriangle& t)
{
    Vector4 a;
    Vector4 b;
    return collision::CapsuleTriangleContact(&a, &b, s, t, nullptr);
}
bool BruteTouch(const CCollisionBox& s, const CCollisionTriangle& t)
{
    Vector4 a;
    Vector4 b;
    return collision::BoxTriangleContact(&a, &b, s, t, nullptr);
}

template <typename Shape, Shape (*Make)(const Vector4&)>
void TreeQuery(benchmark::State& state)
{
    const GridMesh grid;
    if (grid.resource == nullptr) {
        state.SkipWithError("the mesh section was refused");
        return;
    }
    const std::vector<Vector4> centres = Centres();
    int64_t touching = 0;
    for (auto _ : state) {
        touching = 0;
        for (const Vector4& c : centres) {
            Vector4 a;
            Vector4 b;
            Vector4 n;
            touching += collision::MeshContact(&a, &b, Make(c), grid.mesh, &n) ? 1 : 0;
            benchmark::DoNotOptimize(a);
        }
    }
    if (touching == 0 || touching == kQueries)
        state.SkipWithError("every query gave the same answer");
    state.SetItemsProcessed(state.iterations() * kQueries);
    state.counters["touching"] = double(touching);
}

// The manifold query (gatherers, back-face prism, feature pairs) on the
// same shapes: at most one record, present for a penetrating shape.
template <typename Shape, Shape (*Make)(const Vector4&)>
void ManifoldQuery(benchmark::State& state)
{
    const GridMesh grid;
    if (grid.resource == nullptr) {
        state.SkipWithError("the mesh section was refused");
        return;
    }
    const std::vector<Vector4> centres = Centres();
    int64_t records = 0;
    const uint64_t heapBefore = bench::g_allocations.load();
    for (auto _ : state) {
        records = 0;
        for (const Vector4& c : centres) {
            S_CONTACT_RESULT result;
            records += collision::MeshManifold(&result, Make(c), grid.mesh);
            benchmark::DoNotOptimize(result);
        }
    }
    // The query works on the stack: no heap call at all.
    const uint64_t heapCalls = bench::g_allocations.load() - heapBefore;
    state.counters["allocations"] = double(heapCalls);
    if (heapCalls != 0)
        state.SkipWithError("the manifold query allocated");
    else if (records == 0 || records == kQueries)
        state.SkipWithError("every query gave the same answer");
    state.SetItemsProcessed(state.iterations() * kQueries);
    state.counters["records"] = double(records);
}

template <typename Shape, Shape (*Make)(const Vector4&)>
void BruteForce(benchmark::State& state)
{
    const GridMesh grid;
    const std::vector<Vector4> centres = Centres();
    int64_t touching = 0;
    for (auto _ : state) {
        touching = 0;
        for (const Vector4& c : centres) {
            const Shape shape = Make(c);
            bool any = false;
            for (const CCollisionTriangle& t : grid.triangles)
                any = BruteTouch(shape, t) || any;
            touching += any ? 1 : 0;
        }
    }
    // The tree's answer on the same queries must agree, but for grazing
    // contacts: the mesh contact gives no result where no contact direction
    // can be formed (every separation within the tolerance), while a
    // single-triangle routine still reports the touch.
    int64_t grazing = 0;
    for (const Vector4& c : centres) {
        const Shape shape = Make(c);
        bool any = false;
        for (const CCollisionTriangle& t : grid.triangles)
            any = BruteTouch(shape, t) || any;
        Vector4 a;
        Vector4 b;
        if (collision::MeshContact(&a, &b, shape, grid.mesh, nullptr) == any)
            continue;
        ++grazing;
        if (collision::MeshClosestPoints(&a, &b, shape, grid.mesh)) {
            const Vector4 d = Math::WithW(a - b, 0.0f);
            if (Math::Dot3(d, d) > 1e-4f)
                state.SkipWithError("the tree and the brute force disagree");
        }
    }
    state.counters["grazing"] = double(grazing);
    state.SetItemsProcessed(state.iterations() * kQueries);
    state.counters["touching"] = double(touching);
}

void BM_MeshSphereTree(benchmark::State& state) { TreeQuery<CCollisionSphere, SphereAt>(state); }
void BM_MeshSphereBruteForce(benchmark::State& state) { BruteForce<CCollisionSphere, SphereAt>(state); }
void BM_MeshCapsuleTree(benchmark::State& state) { TreeQuery<CCollisionCapsule, CapsuleAt>(state); }
void BM_MeshCapsuleBruteForce(benchmark::State& state) { BruteForce<CCollisionCapsule, CapsuleAt>(state); }
void BM_MeshBoxTree(benchmark::State& state) { TreeQuery<CCollisionBox, BoxAt>(state); }
void BM_MeshBoxBruteForce(benchmark::State& state) { BruteForce<CCollisionBox, BoxAt>(state); }

void BM_MeshSphereManifold(benchmark::State& state) { ManifoldQuery<CCollisionSphere, SphereAt>(state); }
void BM_MeshCapsuleManifold(benchmark::State& state) { ManifoldQuery<CCollisionCapsule, CapsuleAt>(state); }
void BM_MeshBoxManifold(benchmark::State& state) { ManifoldQuery<CCollisionBox, BoxAt>(state); }

BENCHMARK(BM_MeshSphereManifold);
BENCHMARK(BM_MeshCapsuleManifold);
BENCHMARK(BM_MeshBoxManifold);
BENCHMARK(BM_MeshSphereTree);
BENCHMARK(BM_MeshSphereBruteForce)->Iterations(2);
BENCHMARK(BM_MeshCapsuleTree);
BENCHMARK(BM_MeshCapsuleBruteForce)->Iterations(2);
BENCHMARK(BM_MeshBoxTree);
BENCHMARK(BM_MeshBoxBruteForce)->Iterations(2);

}  // namespace
