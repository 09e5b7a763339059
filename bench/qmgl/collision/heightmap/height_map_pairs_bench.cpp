// Shapes against a 256 x 256 height map through the terrain pair routines
// (gather the triangles under the shape, test each), beside the same shapes
// as boxes against a box standing in for the ground through the box-box
// pair, the cheapest convex pair a caller could use instead. Each run checks
// that the answers match the ones computed before timing and that the
// queries allocate nothing.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "../../../core/bench_context.h"
#include "../allocation_count.h"
#include "qmgl/collision/pair/box_pair_tests.h"
#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/collision/shape/collision_capsule.h"
#include "qmgl/collision/heightmap/collision_height_map.h"
#include "qmgl/collision/shape/collision_sphere.h"
#include "qmgl/collision/heightmap/height_map_pairs.h"
#include "qmgl/collision/heightmap/height_map_resource.h"
#include "support/collision/collision_writer.h"

namespace {

using Math::Vector4;
using namespace qmgl;

constexpr int kCells = 256;
constexpr int kQueries = 512;

float Ground(float x, float z)
{
    return 0.5f * std::sin(0.2f * x) * std::cos(0.15f * z);
}

struct Terrain {
    bench::ScopedContext context{8u << 20};
    std::vector<uint8_t> image;
    CHeightMapResource* resource = nullptr;
    CCollisionHeightMap map;

    Terrain()
    {
        std::vector<float> heights;
        for (int r = 0; r <= kCells; ++r) {
            for (int c = 0; c <= kCells; ++c)
                heights.push_back(Ground(static_cast<float>(c), static_cast<float>(r)));
        }
        image = testsupport::HeightMapImage(testsupport::HeightMapFromHeights(kCells, kCells, 1.0f, heights, {}));
        resource = CCollisionHeightMap::Load(image.data(), image.size(), nullptr);
        map.resource = resource;
        if (resource != nullptr)
            map.RefreshCache();
    }
    ~Terrain()
    {
        if (resource != nullptr)
            resource->ReleaseReference();
    }
};

// Query centres over the map, half of them sunk into the ground.
std::vector<Vector4> Centres()
{
    std::mt19937 random(17);
    std::uniform_real_distribution<float> across(8.0f, kCells - 8.0f);
    std::uniform_real_distribution<float> lift(-0.3f, 0.6f);
    std::vector<Vector4> out;
    for (int i = 0; i < kQueries; ++i) {
        const float x = across(random);
        const float z = across(random);
        out.push_back(Vector4{x, Ground(x, z) + 0.5f + lift(random), z, 0});
    }
    return out;
}

CCollisionBox BoxAt(const Vector4& centre)
{
    CCollisionBox box;
    box.Set(centre, Vector4{1, 0, 0, 0}, Vector4{0, 1, 0, 0}, Vector4{0, 0, 1, 0}, Vector4{0.5f, 0.5f, 0.5f, 0});
    return box;
}

// 0 sphere, 1 capsule, 2 box against the map; 3 the box-box reference.
bool Query(int kind, const Terrain& t, const CCollisionBox& ground, const Vector4& c, Vector4* a, Vector4* b,
           Vector4* n)
{
    switch (kind) {
    case 0: {
        CCollisionSphere sphere;
        sphere.centre = c;
        sphere.radius = 0.5f;
        return collision::HeightMapContact(a, b, sphere, t.map, n) || collision::HeightMapClosestPoints(a, b, sphere, t.map);
    }
    case 1: {
        CCollisionCapsule capsule;
        capsule.centre = c;
        capsule.axis = Vector4{0.6f, 0, 0.8f, 0};
        capsule.halfLength = 0.5f;
        capsule.radius = 0.5f;
        return collision::HeightMapContact(a, b, capsule, t.map, n) ||
               collision::HeightMapClosestPoints(a, b, capsule, t.map);
    }
    case 2: {
        const CCollisionBox box = BoxAt(c);
        return collision::HeightMapContact(a, b, box, t.map, n) || collision::HeightMapClosestPoints(a, b, box, t.map);
    }
    default: {
        const CCollisionBox box = BoxAt(c);
        return collision::BoxBoxContact(a, b, box, ground, n) || collision::BoxBoxClosestPoints(a, b, box, ground);
    }
    }
}

void RunPairs(benchmark::State& state, int kind)
{
    Terrain terrain;
    if (terrain.resource == nullptr) {
        state.SkipWithError("the height map was refused");
        return;
    }
    // The reference's ground: a slab whose top is the map's mean height.
    CCollisionBox ground = BoxAt(Vector4{kCells * 0.5f, -5.0f, kCells * 0.5f, 0});
    ground.halfExtents = Vector4{kCells * 0.5f, 5.0f, kCells * 0.5f, 0};
    const std::vector<Vector4> centres = Centres();
    std::vector<float> expected;
    for (const Vector4& c : centres) {
        Vector4 a{}, b{}, n{};
        expected.push_back(Query(kind, terrain, ground, c, &a, &b, &n) ? b.y - a.y : -1e9f);
    }
    const uint64_t before = bench::g_allocations.load();
    for (auto _ : state) {
        for (size_t i = 0; i < centres.size(); ++i) {
            Vector4 a{}, b{}, n{};
            const float value = Query(kind, terrain, ground, centres[i], &a, &b, &n) ? b.y - a.y : -1e9f;
            if (value != expected[i]) {
                state.SkipWithError("the answers changed between runs");
                return;
            }
            benchmark::DoNotOptimize(n);
        }
    }
    const uint64_t allocations = bench::g_allocations.load() - before;
    state.counters["allocations"] = static_cast<double>(allocations);
    state.SetItemsProcessed(state.iterations() * kQueries);
    if (allocations != 0)
        state.SkipWithError("the queries allocated");
}

void BM_HeightMapSphere(benchmark::State& state)
{
    RunPairs(state, 0);
}
void BM_HeightMapCapsule(benchmark::State& state)
{
    RunPairs(state, 1);
}
void BM_HeightMapBox(benchmark::State& state)
{
    RunPairs(state, 2);
}
void BM_BoxBoxReference(benchmark::State& state)
{
    RunPairs(state, 3);
}

BENCHMARK(BM_HeightMapSphere);
BENCHMARK(BM_HeightMapCapsule);
BENCHMARK(BM_HeightMapBox);
BENCHMARK(BM_BoxBoxReference);

}  // namespace
