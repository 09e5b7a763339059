// The convex-polyhedron builder of the collision system: a "_PLH" section
// from vertices and triangles, with the octant lists when asked, and the
// regular prisms made through it.
#include "qmgl/collision/mesh/polyhedron_builder.h"

#include <cstring>

#include "qmgl/collision/mesh/collision_index_list.h"
#include "qmgl/collision/shape/collision_lines.h"
#include "qmgl/collision/mesh/collision_mesh_shape.h"
#include "qmgl/collision/collision_shape_loaders.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/collision/shape/collision_triangle.h"
#include "qmgl/collision/heightmap/height_map_resource.h"
#include "qmgl/collision/mesh/shape_block_view.h"
#include "qmgl/collision/mesh/shape_data_resources.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/math/fast_trig.h"
#include "qmgl/core/memory_allocator.h"

namespace qmgl {

using Math::Vector4;

namespace collision {
namespace {

constexpr float kBuilderPi = 3.14159265f;
constexpr float kBuilderHalfPi = 1.57079633f;
constexpr float kBuilderTwoPi = 6.28318531f;
// 1 / 120, as the polynomial's factor.
constexpr float kBuilderSineFactor = 0.008333334f;

float BuilderSinePolynomial(float x)
{
    const float x2 = x * x;
    return x * (120.0f - 20.0f * x2 + x2 * x2) * kBuilderSineFactor;
}

}  // namespace

float BuilderSin(float angle)
{
    if (angle == 0.0f)
        return 0.0f;
    float c = angle - kBuilderTwoPi * static_cast<float>(static_cast<int64_t>(angle / kBuilderTwoPi));
    if (c < 0.0f)
        c += kBuilderTwoPi;
    float sign = 1.0f;
    if (c >= kBuilderPi) {
        c -= kBuilderPi;
        sign = -1.0f;
    }
    if (c > kBuilderHalfPi)
        c = kBuilderPi - c;
    return sign * BuilderSinePolynomial(c);
}

float BuilderCos(float angle)
{
    if (angle == 0.0f)
        return 1.0f;
    return BuilderSin(angle + kBuilderHalfPi);
}

Vector4 BuilderDirection(uint32_t azimuth, uint32_t elevation)
{
    const float a = static_cast<float>(azimuth) * kBuilderGridStep;
    const float e = static_cast<float>(elevation) * kBuilderGridStep;
    const float cosE = BuilderCos(e);
    return Vector4{FastCos(a) * cosE, BuilderSin(e), FastSin(a) * cosE, 0.0f};
}

}  // namespace collision

namespace {



constexpr S_ALLOCATION_TAG kBuilderTag{kTagCategoryCollisionData, 0};
constexpr uint32_t kBuiltTriangleArray = 80;
constexpr uint32_t kBuiltCentreOffset = 64;
constexpr uint32_t kBuiltVersion = 51;

uint64_t BuilderAlign16(uint64_t value)
{
    return (value + 15) & ~uint64_t{15};
}

float BuilderDot(const Vector4& a, const Vector4& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

template <typename T>
void BuilderStore(uint8_t* at, T value)
{
    std::memcpy(at, &value, sizeof(T));
}

// Everything one build allocates, given back at the end however it ends.
struct S_POLYHEDRON_BUILD {
    explicit S_POLYHEDRON_BUILD(IMemoryAllocator* a)
        : allocator(a), vertexLists{CCollisionIndexList(a), CCollisionIndexList(a), CCollisionIndexList(a),
                                    CCollisionIndexList(a), CCollisionIndexList(a), CCollisionIndexList(a),
                                    CCollisionIndexList(a), CCollisionIndexList(a)},
          faceLists{CCollisionIndexList(a), CCollisionIndexList(a), CCollisionIndexList(a), CCollisionIndexList(a),
                    CCollisionIndexList(a), CCollisionIndexList(a), CCollisionIndexList(a), CCollisionIndexList(a)}
    {
    }
    ~S_POLYHEDRON_BUILD()
    {
        allocator->Free(vertices);
        allocator->Free(indices);
        allocator->Free(section);
    }
    S_POLYHEDRON_BUILD(const S_POLYHEDRON_BUILD&) = delete;
    S_POLYHEDRON_BUILD& operator=(const S_POLYHEDRON_BUILD&) = delete;

    bool ListsFailed() const
    {
        for (int k = 0; k < 8; ++k) {
            if (vertexLists[k].HasFailed() || faceLists[k].HasFailed())
                return true;
        }
        return false;
    }

    IMemoryAllocator* allocator;
    Vector4* vertices = nullptr;
    uint16_t* indices = nullptr;
    uint8_t* section = nullptr;
    CCollisionIndexList vertexLists[8];
    CCollisionIndexList faceLists[8];
};

void BuildOctantVertexLists(S_POLYHEDRON_BUILD* build, uint32_t vertexCount)
{
    for (uint32_t a = 0; a < collision::kBuilderGridSteps; ++a) {
        for (uint32_t e = 0; e < collision::kBuilderGridSteps; ++e) {
            const Vector4 d = collision::BuilderDirection(a, e);
            // The first vertex wins ties: only a strictly larger value replaces it.
            uint32_t best = 0;
            float bestDot = BuilderDot(build->vertices[0], d);
            for (uint32_t i = 1; i < vertexCount; ++i) {
                const float dot = BuilderDot(build->vertices[i], d);
                if (dot > bestDot) {
                    bestDot = dot;
                    best = i;
                }
            }
            uint64_t position;
            build->vertexLists[collision::OctantOf(d)].Insert(static_cast<uint16_t>(best), &position);
        }
    }
}

void BuildOctantFaceLists(S_POLYHEDRON_BUILD* build, uint32_t triangleCount)
{
    for (uint32_t a = 0; a < collision::kBuilderGridSteps; ++a) {
        for (uint32_t e = 0; e < collision::kBuilderGridSteps; ++e) {
            const Vector4 d = collision::BuilderDirection(a, e);
            const CCollisionRay ray{Vector4{0, 0, 0, 0}, d};
            for (uint32_t t = 0; t < triangleCount; ++t) {
                CCollisionTriangle triangle;
                for (int k = 0; k < 3; ++k)
                    triangle.v[k] = build->vertices[build->indices[3 * t + k]];
                triangle.UpdatePlane();
                Vector4 hit;
                if (BuilderDot(triangle.plane.plane, d) >= 0.0f && triangle.IntersectRay(&hit, ray)) {
                    uint64_t position;
                    build->faceLists[collision::OctantOf(d)].Insert(static_cast<uint16_t>(t), &position);
                }
            }
        }
    }
}

}  // namespace

CPolyhedronResource* CCollisionSystem::BuildPolyhedron(IMemoryAllocator* allocator, const Math::Vector4* vertices,
                                                       uint32_t vertexCount, const uint16_t* indices,
                                                       uint32_t indexCount, bool buildLists, uint32_t /*method*/,
                                                       uint32_t /*steps*/)
{
    if (allocator == nullptr) {
        CEngineContext* context = GetEngineContext();
        allocator = context != nullptr ? context->GetAllocator() : nullptr;
    }
    // Indices are 16 bits: no more vertices than they can name.
    if (allocator == nullptr || vertices == nullptr || indices == nullptr || vertexCount == 0 ||
        vertexCount > 0x10000 || indexCount < 3)
        return nullptr;
    const uint32_t triangleCount = indexCount / 3;
    for (uint32_t i = 0; i < 3 * triangleCount; ++i) {
        if (indices[i] >= vertexCount)
            return nullptr;
    }
    S_POLYHEDRON_BUILD build(allocator);
    build.vertices = static_cast<Vector4*>(allocator->AllocateAligned(uint64_t{vertexCount} * sizeof(Vector4), 16,
                                                                      &kBuilderTag));
    build.indices = static_cast<uint16_t*>(
        allocator->AllocateAligned(uint64_t{3} * triangleCount * sizeof(uint16_t), 16, &kBuilderTag));
    if (build.vertices == nullptr || build.indices == nullptr)
        return nullptr;
    Vector4 sum{0, 0, 0, 0};
    for (uint32_t i = 0; i < vertexCount; ++i) {
        build.vertices[i] = Vector4{vertices[i].x, vertices[i].y, vertices[i].z, 0.0f};
        sum = Vector4{sum.x + vertices[i].x, sum.y + vertices[i].y, sum.z + vertices[i].z, 0.0f};
    }
    std::memcpy(build.indices, indices, uint64_t{3} * triangleCount * sizeof(uint16_t));
    const float count = static_cast<float>(vertexCount);
    const Vector4 centre{sum.x / count, sum.y / count, sum.z / count, 0.0f};
    const float tolerance = collision::kBuilderCentreTolerance;
    const auto near = [&](float c) { return c > -tolerance && c < tolerance; };
    if (!near(centre.x) || !near(centre.y) || !near(centre.z)) {
        for (uint32_t i = 0; i < vertexCount; ++i) {
            const Vector4& v = build.vertices[i];
            build.vertices[i] = Vector4{v.x - centre.x, v.y - centre.y, v.z - centre.z, 0.0f};
        }
    }
    if (buildLists) {
        BuildOctantVertexLists(&build, vertexCount);
        BuildOctantFaceLists(&build, triangleCount);
        if (build.ListsFailed())
            return nullptr;
    }

    // Layout: header, triangles, vertices (16-aligned), the vertex lists,
    // then (when face list 0 has entries) the face table and its lists.
    const uint64_t vertexOffset = (uint64_t{6} * triangleCount + 95) & ~uint64_t{15};
    uint64_t listEnd = vertexOffset + uint64_t{16} * vertexCount;
    uint64_t listOffsets[8];
    uint64_t faceEntries = 0;
    for (int k = 0; k < 8; ++k) {
        listOffsets[k] = listEnd;
        listEnd += 2 * build.vertexLists[k].GetCount();
        faceEntries += build.faceLists[k].GetCount();
    }
    const uint64_t faceTable = BuilderAlign16(listEnd);
    const uint64_t size = faceTable + 32 + 2 * faceEntries;
    if (size > S_MESH_DATA::kMaxPolyhedronSection)
        return nullptr;  // the readers' 16-bit offsets could not reach it
    const bool writeFaces = build.faceLists[0].GetCount() != 0;
    build.section = static_cast<uint8_t*>(allocator->AllocateAlignedCleared(size, 16, &kBuilderTag));
    if (build.section == nullptr)
        return nullptr;
    uint8_t* s = build.section;
    BuilderStore<uint32_t>(s + S_MESH_DATA::kMagicOffset, kPolyhedronSectionMagic);
    BuilderStore<uint32_t>(s + S_MESH_DATA::kVersionOffset, kBuiltVersion);
    BuilderStore<uint32_t>(s + S_MESH_DATA::kSectionSizeOffset, static_cast<uint32_t>(size));
    BuilderStore<uint32_t>(s + S_MESH_DATA::kPolyhedronTriangleCount, triangleCount);
    BuilderStore<uint32_t>(s + S_MESH_DATA::kPolyhedronTriangleArrayOffset, kBuiltTriangleArray);
    BuilderStore<uint32_t>(s + S_MESH_DATA::kPolyhedronVertexCount, vertexCount);
    BuilderStore<uint16_t>(s + S_MESH_DATA::kPolyhedronVertexArrayOffset, static_cast<uint16_t>(vertexOffset));
    BuilderStore<uint16_t>(s + S_MESH_DATA::kPolyhedronFaceOctantOffset, writeFaces ? static_cast<uint16_t>(faceTable) : 0);
    BuilderStore<Vector4>(s + kBuiltCentreOffset, centre);
    std::memcpy(s + kBuiltTriangleArray, build.indices, uint64_t{6} * triangleCount);
    std::memcpy(s + vertexOffset, build.vertices, uint64_t{16} * vertexCount);
    for (int k = 0; k < 8; ++k) {
        const CCollisionIndexList& list = build.vertexLists[k];
        BuilderStore<uint16_t>(s + S_MESH_DATA::kPolyhedronVertexOctants + 4 * k, static_cast<uint16_t>(listOffsets[k]));
        BuilderStore<uint16_t>(s + S_MESH_DATA::kPolyhedronVertexOctants + 4 * k + 2, static_cast<uint16_t>(list.GetCount()));
        if (list.GetCount() != 0)
            std::memcpy(s + listOffsets[k], list.GetData(), 2 * list.GetCount());
    }
    if (writeFaces) {
        uint64_t at = 32;
        for (int k = 0; k < 8; ++k) {
            const CCollisionIndexList& list = build.faceLists[k];
            BuilderStore<uint16_t>(s + faceTable + 4 * k, static_cast<uint16_t>(at));
            BuilderStore<uint16_t>(s + faceTable + 4 * k + 2, static_cast<uint16_t>(list.GetCount()));
            if (list.GetCount() != 0)
                std::memcpy(s + faceTable + at, list.GetData(), 2 * list.GetCount());
            at += 2 * list.GetCount();
        }
    }
    return CPolyhedronResource::Create(build.section, size, allocator);
}

CPolyhedronResource* CCollisionSystem::BuildPrismPolyhedron(uint32_t sides, float radius, float halfHeight,
                                                            bool buildLists)
{
    // Fewer sides make no solid; more would not fit the section.
    if (sides < kMinPrismSides || sides > kMaxPrismSides)
        return nullptr;
    Vector4 vertices[2 * kMaxPrismSides];
    uint16_t indices[12 * kMaxPrismSides];
    const float step = 6.28318531f / static_cast<float>(sides);
    for (uint32_t i = 0; i < sides; ++i) {
        const float a = static_cast<float>(i) * step;
        const float c = collision::BuilderCos(a) * radius;
        const float s = collision::BuilderSin(a) * radius;
        vertices[2 * i] = Vector4{c, halfHeight, s, 0.0f};
        vertices[2 * i + 1] = Vector4{c, -halfHeight, s, 0.0f};
    }
    uint32_t n = 0;
    const auto triangle = [&](uint32_t a, uint32_t b, uint32_t c) {
        indices[n++] = static_cast<uint16_t>(a);
        indices[n++] = static_cast<uint16_t>(b);
        indices[n++] = static_cast<uint16_t>(c);
    };
    for (uint32_t i = 0; i < sides; ++i) {
        const uint32_t f = i + 1 < sides ? 2 * (i + 1) : 0;
        triangle(2 * i, f + 1, 2 * i + 1);
        triangle(f + 1, 2 * i, f);
    }
    for (uint32_t j = 1; j + 1 < sides; ++j)
        triangle(0, 2 * j + 2, 2 * j);
    for (uint32_t j = 1; j + 1 < sides; ++j)
        triangle(1, 2 * j + 1, 2 * j + 3);
    return BuildPolyhedron(m_allocator, vertices, 2 * sides, indices, n, buildLists, 0, kPrismBuildSteps);
}

CCollisionObject* CCollisionSystem::CreatePrismPolyhedron(uint32_t sides, float radius, float halfHeight,
                                                          bool buildLists)
{
    CPolyhedronResource* resource = BuildPrismPolyhedron(sides, radius, halfHeight, buildLists);
    if (resource == nullptr)
        return nullptr;
    CCollisionObject* object = CreatePolyhedronFromResource(resource);
    resource->ReleaseReference();
    return object;
}

}  // namespace qmgl
