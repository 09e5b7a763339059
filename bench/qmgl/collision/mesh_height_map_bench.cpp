// Ray casts against a 100k-triangle mesh through its tree (with and without
// the plane array) beside a plain test of every triangle; the height-map
// march on 256 x 256 cells beside a test of every cell; the ground height
// beside a direct bilinear lookup of the same grid; and loading a QHM_
// image beside a copy of its bytes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <random>
#include <vector>

#include "../../core/bench_context.h"
#include "../memcpy_reference.h"
#include "qmgl/collision/heightmap/collision_height_map.h"
#include "qmgl/collision/shape/collision_lines.h"
#include "qmgl/collision/mesh/collision_mesh_shape.h"
#include "qmgl/collision/shape/collision_triangle.h"
#include "qmgl/collision/heightmap/height_map_resource.h"
#include "qmgl/collision/mesh/shape_data_resources.h"

namespace {

using Math::Vector4;
using namespace qmgl;

constexpr int kGrid = 224;  // quads per side: 2 x 224^2 = 100,352 triangles
constexpr int kRayCount = 256;
constexpr uint64_t kContextBytes = 32u << 20;

float SheetHeight(float x, float z)
{
    return 2.0f * std::sin(0.3f * x) * std::cos(0.2f * z);
}

void Put(std::vector<uint8_t>* out, size_t at, const void* data, size_t size)
{
    if (out->size() < at + size)
        out->resize(at + size);
    std::memcpy(out->data() + at, data, size);
}

// A wavy sheet of kGrid^2 quads and a quad tree over its rectangle: a node
// splits its quads into up to four quarters until one quad (two triangles)
// remains; children are laid out consecutively, breadth first.
std::vector<uint8_t> SheetSection(std::vector<Vector4>* triangleCorners)
{
    struct Rect {
        int x0, z0, x1, z1;
    };
    std::vector<Rect> nodes{{0, 0, kGrid, kGrid}};
    std::vector<uint32_t> childStart(1, 0);
    std::vector<uint32_t> childCount(1, 0);
    for (size_t i = 0; i < nodes.size(); ++i) {
        const Rect r = nodes[i];
        if (r.x1 - r.x0 == 1 && r.z1 - r.z0 == 1)
            continue;
        const int mx = r.x1 - r.x0 > 1 ? (r.x0 + r.x1) / 2 : r.x1;
        const int mz = r.z1 - r.z0 > 1 ? (r.z0 + r.z1) / 2 : r.z1;
        childStart[i] = static_cast<uint32_t>(nodes.size());
        for (const Rect c : {Rect{r.x0, r.z0, mx, mz}, Rect{mx, r.z0, r.x1, mz}, Rect{r.x0, mz, mx, r.z1},
                             Rect{mx, mz, r.x1, r.z1}}) {
            if (c.x1 > c.x0 && c.z1 > c.z0) {
                nodes.push_back(c);
                childStart.push_back(0);
                childCount.push_back(0);
                ++childCount[i];
            }
        }
    }
    const uint32_t nodeOffset = 48;
    const uint32_t triangleOffset = nodeOffset + static_cast<uint32_t>(nodes.size()) * 48;
    const uint32_t triangles = 2 * kGrid * kGrid;
    const uint32_t vertexOffset = (triangleOffset + triangles * 6 + 15) & ~15u;
    std::vector<uint8_t> out(vertexOffset + (kGrid + 1) * (kGrid + 1) * 16, 0);
    const uint32_t header[] = {0, 0, 0, static_cast<uint32_t>(out.size()), 0, nodeOffset, triangles, triangleOffset,
                               0, vertexOffset, 0};
    Put(&out, 0, header, sizeof(header));
    std::memcpy(out.data(), "_BVH", 4);
    for (int z = 0; z <= kGrid; ++z) {
        for (int x = 0; x <= kGrid; ++x) {
            const float v[4] = {float(x), SheetHeight(float(x), float(z)), float(z), 1.0f};
            Put(&out, vertexOffset + 16 * (x + z * (kGrid + 1)), v, 16);
        }
    }
    uint32_t nextTriangle = 0;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const Rect r = nodes[i];
        float top = -1e30f;
        float bottom = 1e30f;
        for (int z = r.z0; z <= r.z1; ++z) {
            for (int x = r.x0; x <= r.x1; ++x) {
                top = std::max(top, SheetHeight(float(x), float(z)));
                bottom = std::min(bottom, SheetHeight(float(x), float(z)));
            }
        }
        float bounds[8] = {float(r.x1), top, float(r.z1), 0, float(r.x0), bottom, float(r.z0), 0};
        uint32_t fields[4] = {childCount[i], childCount[i] ? childStart[i] - uint32_t(i) : 0, 0, 0};
        if (childCount[i] == 0) {
            fields[2] = 2;
            fields[3] = nextTriangle;
            const uint16_t a = static_cast<uint16_t>(r.x0 + r.z0 * (kGrid + 1));
            const uint16_t pair[6] = {a, uint16_t(a + kGrid + 1), uint16_t(a + 1),
                                      uint16_t(a + 1), uint16_t(a + kGrid + 1), uint16_t(a + kGrid + 2)};
            Put(&out, triangleOffset + 6 * nextTriangle, pair, sizeof(pair));
            for (uint16_t k : pair) {
                const int x = k % (kGrid + 1);
                const int z = k / (kGrid + 1);
                triangleCorners->push_back(Vector4{float(x), SheetHeight(float(x), float(z)), float(z), 0});
            }
            nextTriangle += 2;
        }
        Put(&out, nodeOffset + 48 * i, bounds, sizeof(bounds));
        Put(&out, nodeOffset + 48 * i + 32, fields, sizeof(fields));
    }
    return out;
}

std::vector<CCollisionRay> Rays(float extent, float low, float high)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> across(0.0f, extent);
    std::uniform_real_distribution<float> up(low, high);
    std::vector<CCollisionRay> rays;
    for (int i = 0; i < kRayCount; ++i) {
        const Vector4 origin{across(random), up(random), across(random), 0};
        const Vector4 target{across(random), 0.0f, across(random), 0};
        Vector4 d{target.x - origin.x, target.y - origin.y, target.z - origin.z, 0};
        const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        rays.push_back(CCollisionRay{origin, Vector4{d.x / length, d.y / length, d.z / length, 0}});
    }
    return rays;
}

// The plain two-sided ray test over every triangle: the nearest t, or -1.
float NearestOverAll(const std::vector<Vector4>& corners, const CCollisionRay& ray)
{
    float best = -1.0f;
    for (size_t i = 0; i + 2 < corners.size(); i += 3) {
        const Vector4& a = corners[i];
        const Vector4 e1{corners[i + 1].x - a.x, corners[i + 1].y - a.y, corners[i + 1].z - a.z, 0};
        const Vector4 e2{corners[i + 2].x - a.x, corners[i + 2].y - a.y, corners[i + 2].z - a.z, 0};
        const Vector4& d = ray.direction;
        const Vector4 p{d.y * e2.z - d.z * e2.y, d.z * e2.x - d.x * e2.z, d.x * e2.y - d.y * e2.x, 0};
        const float det = e1.x * p.x + e1.y * p.y + e1.z * p.z;
        if (std::fabs(det) < 1e-12f)
            continue;
        const float inv = 1.0f / det;
        const Vector4 s{ray.origin.x - a.x, ray.origin.y - a.y, ray.origin.z - a.z, 0};
        const float u = (s.x * p.x + s.y * p.y + s.z * p.z) * inv;
        if (u < 0.0f || u > 1.0f)
            continue;
        const Vector4 q{s.y * e1.z - s.z * e1.y, s.z * e1.x - s.x * e1.z, s.x * e1.y - s.y * e1.x, 0};
        const float v = (d.x * q.x + d.y * q.y + d.z * q.z) * inv;
        if (v < 0.0f || u + v > 1.0f)
            continue;
        const float t = (e2.x * q.x + e2.y * q.y + e2.z * q.z) * inv;
        if (t >= 0.0f && (best < 0.0f || t < best))
            best = t;
    }
    return best;
}

void MeshRayCast(benchmark::State& state, bool planes)
{
    bench::ScopedContext context(kContextBytes);
    std::vector<Vector4> corners;
    const std::vector<uint8_t> section = SheetSection(&corners);
    CMeshResource* resource = CMeshResource::Create(section.data(), section.size(), nullptr, planes);
    if (resource == nullptr) {
        state.SkipWithError("the mesh section was refused");
        return;
    }
    CCollisionMesh mesh;
    mesh.matrix = Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    mesh.data = resource;
    const std::vector<CCollisionRay> rays = Rays(kGrid, 3.0f, 40.0f);
    size_t hits = 0;
    for (auto _ : state) {
        for (const CCollisionRay& ray : rays) {
            Vector4 point;
            Vector4 normal;
            hits += mesh.RayCast(&point, &normal, ray, nullptr) ? 1 : 0;
        }
    }
    if (hits == 0)
        state.SkipWithError("no ray hit the mesh");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kRayCount);
    resource->ReleaseReference();
}

void BM_MeshRayCastPlanes(benchmark::State& state)
{
    MeshRayCast(state, true);
}
BENCHMARK(BM_MeshRayCastPlanes);

void BM_MeshRayCastNoPlanes(benchmark::State& state)
{
    MeshRayCast(state, false);
}
BENCHMARK(BM_MeshRayCastNoPlanes);

void BM_MeshRayBruteForce(benchmark::State& state)
{
    std::vector<Vector4> corners;
    SheetSection(&corners);
    const std::vector<CCollisionRay> rays = Rays(kGrid, 3.0f, 40.0f);
    float sum = 0.0f;
    for (auto _ : state) {
        for (const CCollisionRay& ray : rays)
            sum += NearestOverAll(corners, ray);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kRayCount);
}
BENCHMARK(BM_MeshRayBruteForce)->UseRealTime()->Iterations(3);

// --- Height maps ---

constexpr int kMapCells = 256;

std::vector<uint8_t> MapImage()
{
    const int width = kMapCells + 1;
    std::vector<uint8_t> image(32 + width * width * 4);
    const uint32_t words[4] = {0x51484D5Fu, 0x30303130u, 0, static_cast<uint32_t>(image.size())};
    const uint16_t cells[2] = {kMapCells, kMapCells};
    const float limits[3] = {1.0f, -2.0f, 2.0f};
    std::memcpy(image.data(), words, 16);
    std::memcpy(image.data() + 16, cells, 4);
    std::memcpy(image.data() + 20, limits, 12);
    for (int r = 0; r < width; ++r) {
        for (int c = 0; c < width; ++c) {
            const float h = SheetHeight(float(c), float(r));
            const uint32_t word = static_cast<uint32_t>((h + 2.0f) / 4.0f * 16777215.0f) << 8 | ((c + r) & 1);
            std::memcpy(image.data() + 32 + 4 * (c + r * width), &word, 4);
        }
    }
    return image;
}

class LoadedMap {
public:
    LoadedMap() : image(MapImage()), map(CCollisionHeightMap::Load(image.data(), image.size(), nullptr))
    {
        shape.resource = map;
        if (map != nullptr)
            shape.RefreshCache();
    }
    ~LoadedMap()
    {
        if (map != nullptr)
            map->ReleaseReference();
    }
    std::vector<uint8_t> image;
    CHeightMapResource* map;
    CCollisionHeightMap shape;
};

void BM_HeightMapRayCast(benchmark::State& state)
{
    bench::ScopedContext context(kContextBytes);
    LoadedMap loaded;
    if (loaded.map == nullptr) {
        state.SkipWithError("the map was refused");
        return;
    }
    const std::vector<CCollisionRay> rays = Rays(kMapCells, 3.0f, 40.0f);
    size_t hits = 0;
    for (auto _ : state) {
        for (const CCollisionRay& ray : rays) {
            Vector4 point;
            Vector4 normal;
            hits += loaded.shape.RayCast(&point, &normal, ray, nullptr) ? 1 : 0;
        }
    }
    if (hits == 0)
        state.SkipWithError("no ray hit the map");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kRayCount);
}
BENCHMARK(BM_HeightMapRayCast);

void BM_HeightMapRayBruteForce(benchmark::State& state)
{
    bench::ScopedContext context(kContextBytes);
    LoadedMap loaded;
    std::vector<Vector4> corners;
    for (int r = 0; r < kMapCells; ++r) {
        for (int c = 0; c < kMapCells; ++c) {
            CCollisionTriangle both[2];
            loaded.map->GetCellTriangles(both, c, r);
            for (const CCollisionTriangle& t : both)
                corners.insert(corners.end(), t.v, t.v + 3);
        }
    }
    const std::vector<CCollisionRay> rays = Rays(kMapCells, 3.0f, 40.0f);
    float sum = 0.0f;
    for (auto _ : state) {
        for (const CCollisionRay& ray : rays)
            sum += NearestOverAll(corners, ray);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kRayCount);
}
BENCHMARK(BM_HeightMapRayBruteForce)->UseRealTime()->Iterations(3);

std::vector<std::pair<float, float>> GroundPoints()
{
    std::mt19937 random(9);
    std::uniform_real_distribution<float> across(0.0f, float(kMapCells));
    std::vector<std::pair<float, float>> points;
    for (int i = 0; i < 4096; ++i)
        points.emplace_back(across(random), across(random));
    return points;
}

void BM_HeightMapGroundHeight(benchmark::State& state)
{
    bench::ScopedContext context(kContextBytes);
    LoadedMap loaded;
    const auto points = GroundPoints();
    float sum = 0.0f;
    for (auto _ : state) {
        for (const auto& [x, z] : points)
            sum += loaded.map->GetGroundHeight(x, z);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(points.size()));
}
BENCHMARK(BM_HeightMapGroundHeight);

// The plain thing: a float grid and a bilinear blend of the cell's corners.
void BM_BilinearGridLookup(benchmark::State& state)
{
    const int width = kMapCells + 1;
    std::vector<float> grid(width * width);
    for (int r = 0; r < width; ++r) {
        for (int c = 0; c < width; ++c)
            grid[c + r * width] = SheetHeight(float(c), float(r));
    }
    const auto points = GroundPoints();
    float sum = 0.0f;
    for (auto _ : state) {
        for (const auto& [x, z] : points) {
            const int c = std::min(static_cast<int>(x), kMapCells - 1);
            const int r = std::min(static_cast<int>(z), kMapCells - 1);
            const float u = x - float(c);
            const float v = z - float(r);
            const float* low = grid.data() + c + r * width;
            const float* high = low + width;
            sum += (low[0] * (1 - u) + low[1] * u) * (1 - v) + (high[0] * (1 - u) + high[1] * u) * v;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(points.size()));
}
BENCHMARK(BM_BilinearGridLookup)->UseRealTime();

void BM_HeightMapLoad(benchmark::State& state)
{
    bench::ScopedContext context(kContextBytes);
    const std::vector<uint8_t> image = MapImage();
    for (auto _ : state) {
        CHeightMapResource* map = CCollisionHeightMap::Load(image.data(), image.size(), nullptr);
        if (map == nullptr) {
            state.SkipWithError("the map was refused");
            return;
        }
        benchmark::DoNotOptimize(map);
        map->ReleaseReference();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(image.size()));
}
BENCHMARK(BM_HeightMapLoad);

void BM_HeightMapImageMemcpy(benchmark::State& state)
{
    qmglbench::RunMemcpyOfTheFile(state, MapImage());
}
BENCHMARK(BM_HeightMapImageMemcpy)->UseRealTime();

}  // namespace
