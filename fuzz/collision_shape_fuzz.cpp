// Fuzzes the collision shape readers: the whole input is tried as a QHM_
// height-map image (loaded from memory and from a stream), as a "_BVH" mesh
// section (with and without planes) and as a "_PLH" polyhedron block. Every
// accepted shape then answers ground, containment, support and ray queries
// over a handful of points and rays taken from the input, which must not
// read outside the block however the counts and offsets lie.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "qmgl/collision/heightmap/collision_height_map.h"
#include "qmgl/collision/shape/collision_lines.h"
#include "qmgl/collision/mesh/collision_mesh_shape.h"
#include "qmgl/collision/shape/collision_query_records.h"
#include "qmgl/collision/shape/collision_triangle.h"
#include "qmgl/collision/heightmap/height_map_query.h"
#include "qmgl/collision/heightmap/height_map_resource.h"
#include "qmgl/collision/mesh/shape_data_resources.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"

namespace {

using Math::Vector4;

void Context()
{
    static const bool made = [] {
        static uint8_t block[4 << 20];
        qmgl::S_ENGINE_CONTEXT_PARAM params;
        params.fileSystem.flags = 0;
        return qmgl::CEngineContext::Create(block, sizeof(block), &params) != nullptr;
    }();
    if (!made)
        std::abort();
}

// Rays through the middle of a box from the corners and along the axes.
void ForEachRay(const Vector4& low, const Vector4& high, void (*cast)(const qmgl::CCollisionRay&, const void*),
                const void* shape)
{
    const Vector4 middle{(low.x + high.x) / 2, (low.y + high.y) / 2, (low.z + high.z) / 2, 0};
    const Vector4 starts[] = {Vector4{low.x - 1, high.y + 1, low.z - 1, 0}, Vector4{high.x + 1, low.y - 1, high.z + 1, 0},
                              middle, Vector4{middle.x, high.y + 5, middle.z, 0}};
    const Vector4 directions[] = {Vector4{0, -1, 0, 0}, Vector4{1, 0, 0, 0}, Vector4{0.6f, -0.8f, 0, 0},
                                  Vector4{0, 0.6f, 0.8f, 0}};
    for (const Vector4& start : starts) {
        for (const Vector4& direction : directions)
            cast(qmgl::CCollisionRay{start, direction}, shape);
        const Vector4 d{middle.x - start.x, middle.y - start.y, middle.z - start.z, 0};
        const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        if (length > 0.0f && std::isfinite(length))
            cast(qmgl::CCollisionRay{start, Vector4{d.x / length, d.y / length, d.z / length, 0}}, shape);
    }
}

void HeightMap(const uint8_t* data, size_t size)
{
    qmgl::CHeightMapResource* map = qmgl::CCollisionHeightMap::Load(data, size, nullptr);
    qmgl::CByteArrayInputStream stream;
    stream.Open(data, 0, size);
    qmgl::CHeightMapResource* streamed = qmgl::CCollisionHeightMap::LoadFromStream(&stream, nullptr);
    if ((map == nullptr) != (streamed == nullptr))
        std::abort();  // a complete image loads either way or not at all
    if (streamed != nullptr)
        streamed->ReleaseReference();
    if (map == nullptr)
        return;
    qmgl::CCollisionHeightMap shape;
    shape.resource = map;
    shape.RefreshCache();
    const float points[][2] = {{-1, -1}, {0.5f, 0.5f}, {map->extentX, map->extentZ}, {map->extentX / 2, map->extentZ / 3},
                               {map->extentX + 3, -2}};
    for (const auto& p : points) {
        Vector4 normal;
        map->GetHeightAndNormal(&normal, p[0], p[1]);
        qmgl::CCollisionTriangle triangles[18];
        map->GetTrianglesNear(triangles, p[0], p[1]);
        map->GetTrianglesAround(triangles, p[0], p[1]);
        float height = 0.0f;
        map->FindTriangle(&height, triangles, p[0], p[1]);
        qmgl::CHeightMapProbe probe;
        probe.x = p[0];
        probe.z = p[1];
        if (map->ProbeGround(&probe)) {
            qmgl::S_HEIGHTMAP_CELL_WALKER walker;
            walker.cellIndex = static_cast<uint64_t>(probe.cellIndex);
            walker.selector = probe.triangleCase;
            map->GetTriangleByIndex(&walker);
        }
    }
    qmgl::CCollisionAabb bounds;
    shape.GetWorldAabb(&bounds);
    ForEachRay(bounds.min, bounds.max,
               [](const qmgl::CCollisionRay& ray, const void* s) {
                   const auto* hm = static_cast<const qmgl::CCollisionHeightMap*>(s);
                   Vector4 point;
                   Vector4 normal;
                   const qmgl::S_RAY_OPTIONS options{0, 3.0f};
                   hm->RayCast(&point, &normal, ray, nullptr);
                   hm->RayCast(&point, &normal, ray, &options);
                   hm->IntersectsRay(ray, nullptr);
               },
               &shape);
    shape.SetHeightRange(map->MaxHeight() + 1.0f, map->MinHeight() - 1.0f);
    map->ReleaseReference();
}

void Mesh(const uint8_t* data, size_t size)
{
    for (const bool planes : {false, true}) {
        qmgl::CMeshResource* resource = qmgl::CMeshResource::Create(data, size, nullptr, planes);
        if (resource == nullptr)
            return;
        qmgl::CCollisionMesh mesh;
        mesh.matrix = Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
        mesh.data = resource;
        mesh.flip = planes ? 1 : 0;
        const qmgl::S_BVH_NODE root = [&] {
            qmgl::S_BVH_NODE node;
            uint32_t offset = 0;
            std::memcpy(&offset, resource->GetBlock() + 20, 4);
            std::memcpy(&node, resource->GetBlock() + offset, sizeof(node));
            return node;
        }();
        ForEachRay(root.bounds.min, root.bounds.max,
                   [](const qmgl::CCollisionRay& ray, const void* s) {
                       const auto* m = static_cast<const qmgl::CCollisionMesh*>(s);
                       Vector4 point;
                       Vector4 normal;
                       const qmgl::S_RAY_OPTIONS options{1, 0.0f};
                       m->RayCast(&point, &normal, ray, nullptr);
                       m->RayCast(&point, &normal, ray, &options);
                       m->IntersectsRay(ray, &options.cullBackFaces);
                   },
                   &mesh);
        resource->ReleaseReference();
    }
}

void Polyhedron(const uint8_t* data, size_t size)
{
    qmgl::CPolyhedronResource* resource = qmgl::CPolyhedronResource::Create(data, size, nullptr);
    if (resource == nullptr)
        return;
    qmgl::CCollisionPolyhedron shape;
    shape.matrix = Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    shape.data = resource;
    if (!qmgl::CCollisionPolyhedron::ComputeAabb(resource, &shape.localBounds))
        std::abort();
    const Vector4 probes[] = {Vector4{0, 0, 0, 0}, Vector4{3, -2, 1, 0}, Vector4{-1, 4, -5, 0}, shape.localBounds.max};
    for (const Vector4& p : probes) {
        shape.ContainsPoint(p);
        uint64_t face = 0;
        shape.ClosestPoint(p, &face);
        shape.SupportPoint(p);
        qmgl::S_SUPPORT_FEATURE feature;
        shape.GetSupportFeature(&feature, p);
        Vector4 top[3];
        shape.GetTopSupportVertices(top, p);
    }
    ForEachRay(shape.localBounds.min, shape.localBounds.max,
               [](const qmgl::CCollisionRay& ray, const void* s) {
                   const auto* polyhedron = static_cast<const qmgl::CCollisionPolyhedron*>(s);
                   Vector4 point;
                   Vector4 normal;
                   polyhedron->RayCast(&point, &normal, ray, nullptr);
                   polyhedron->IntersectsRay(ray);
               },
               &shape);
    qmgl::CCollisionPolyhedron copy;
    qmgl::CCollisionPolyhedron::Copy(shape, &copy);
    if (copy.data != nullptr)
        copy.data->ReleaseReference();
    resource->ReleaseReference();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Context();
    HeightMap(data, size);
    Mesh(data, size);
    Polyhedron(data, size);
    return 0;
}
