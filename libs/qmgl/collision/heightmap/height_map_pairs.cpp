// Overlap and closest points of the nine kinds against a height map.
#include "qmgl/collision/heightmap/height_map_pairs.h"

#include <cfloat>
#include <cmath>

#include "qmgl/collision/pair/aabb_triangle_sat.h"
#include "qmgl/collision/pair/capsule_cylinder_pairs.h"
#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/collision/shape/collision_capsule.h"
#include "qmgl/collision/heightmap/collision_height_map.h"
#include "qmgl/collision/shape/collision_lines.h"
#include "qmgl/collision/mesh/collision_mesh_shape.h"
#include "qmgl/collision/shape/collision_query_records.h"
#include "qmgl/collision/shape/collision_sphere.h"
#include "qmgl/collision/shape/collision_tolerances.h"
#include "qmgl/collision/shape/collision_triangle.h"
#include "qmgl/collision/pair/convex_solver_pairs.h"
#include "qmgl/collision/heightmap/height_map_local_space.h"
#include "qmgl/collision/heightmap/height_map_pair_kinds.h"
#include "qmgl/collision/heightmap/height_map_resource.h"
#include "qmgl/collision/shape/shape_math.h"
#include "qmgl/core/math/vector_arithmetic.h"

namespace qmgl::collision {

using Math::Vector4;

namespace {

// Does the shape reach on or behind the triangle's plane?
template <typename Shape>
bool ReachesTrianglePlane(const Shape& shape, const CCollisionTriangle& triangle)
{
    const Vector4& plane = triangle.plane.plane;
    Vector4 s;
    if (!HeightMapPairKind<Shape>::Support(&s, shape, Vector4{-plane.x, -plane.y, -plane.z, 0.0f}))
        return true;
    return Dot3(plane, s) + plane.w <= 0.0f;
}

template <typename Shape>
bool OverlapTerrain(const Shape& shape, const CCollisionHeightMap& map)
{
    S_HEIGHTMAP_LOCAL_SHAPE<Shape> local;
    MakeHeightMapLocalShape(&local, map.resource, shape);
    CCollisionTriangle triangles[kHeightMapGatherCapacity];
    const int n = GatherHeightMapTriangles(local, triangles, shape);
    for (int i = 0; i < n; ++i) {
        if (ReachesTrianglePlane(local.shape, triangles[i]) &&
            HeightMapPairKind<Shape>::Overlap(local.shape, triangles[i]))
            return true;
    }
    return false;
}

template <typename Shape>
bool ClosestToTerrain(Vector4* onShape, Vector4* onMap, const Shape& shape, const CCollisionHeightMap& map)
{
    S_HEIGHTMAP_LOCAL_SHAPE<Shape> local;
    MakeHeightMapLocalShape(&local, map.resource, shape);
    CCollisionTriangle triangles[kHeightMapGatherCapacity];
    const int n = GatherHeightMapTriangles(local, triangles, shape);
    // Nothing gathered means nothing was measured: no pair to give.
    if (n <= 0)
        return false;
    float best = FLT_MAX;
    Vector4 bestShape;
    Vector4 bestMap;
    for (int i = 0; i < n; ++i) {
        Vector4 a;
        Vector4 b;
        if (!HeightMapPairKind<Shape>::Closest(&a, &b, local.shape, triangles[i]))
            return false;
        const float s = Math::Vector3LengthSquared(b - a);
        if (s < best) {
            best = s;
            bestShape = a;
            bestMap = b;
        }
    }
    // Pairs at a distance that does not compare (NaN) are never kept.
    if (!(best < FLT_MAX))
        return false;
    *onShape = Math::WithW(bestShape - local.offset, 1.0f);
    *onMap = Math::WithW(bestMap - local.offset, 1.0f);
    return true;
}

template <typename Shape>
bool ProbeTerrain(const CHeightMapResource* data, Vector4* onShape, Vector4* onMap, const Shape& shape,
                  Vector4* normal)
{
    if (data == nullptr)
        return false;
    S_SUPPORT_FEATURE candidates;
    const uint64_t count = GetHeightMapCandidates(&candidates, shape);
    float best = -FLT_MAX;
    bool found = false;
    uint64_t bestIndex = 0;
    CCollisionTriangle bestTriangle;
    for (uint64_t i = 0; i < count && i < 4; ++i) {
        const Vector4& p = candidates.points[i];
        float h = 0.0f;
        CCollisionTriangle triangle;
        if (!data->FindTriangle(&h, &triangle, p.x, p.z) || !(h > p.y))
            continue;
        found = true;
        const float depth = h - p.y;
        if (depth > best) {
            best = depth;
            bestIndex = i;
            bestTriangle = triangle;
            // The triangle routines read all four lanes of a vertex.
            for (Vector4& v : bestTriangle.v)
                v.w = 0.0f;
        }
    }
    if (!found)
        return false;
    const Vector4 p = Math::WithW(candidates.points[bestIndex], 1.0f);
    const Vector4 n = Math::WithW(bestTriangle.plane.plane, 0.0f);
    *onShape = p;
    *onMap = Math::WithW(p + n * (n.y * best), 1.0f);
    if (normal != nullptr)
        *normal = n;
    Vector4 a;
    Vector4 b;
    if (HeightMapPairKind<Shape>::Contact(&a, &b, shape, bestTriangle) && b.y - a.y > best) {
        *onShape = a;
        *onMap = b;
        const Vector4 gap = Math::WithW(b - a, 0.0f);
        const float length = std::sqrt(Dot3(gap, gap));
        if (normal != nullptr && length > kCollisionTolerance)
            *normal = gap * (1.0f / length);
    }
    return true;
}

}  // namespace

#define QMGL_HEIGHT_MAP_PAIRS(Shape)                                                                            \
    bool HeightMapOverlap(const Shape& shape, const CCollisionHeightMap& map)                                   \
    {                                                                                                           \
        return OverlapTerrain(shape, map);                                                                      \
    }                                                                                                           \
    bool HeightMapOverlap(const CCollisionHeightMap& map, const Shape& shape)                                   \
    {                                                                                                           \
        return OverlapTerrain(shape, map);                                                                      \
    }                                                                                                           \
    bool HeightMapClosestPoints(Vector4* onShape, Vector4* onMap, const Shape& shape,                           \
                                const CCollisionHeightMap& map)                                                 \
    {                                                                                                           \
        return ClosestToTerrain(onShape, onMap, shape, map);                                                    \
    }                                                                                                           \
    bool HeightMapClosestPoints(Vector4* onMap, Vector4* onShape, const CCollisionHeightMap& map,               \
                                const Shape& shape)                                                             \
    {                                                                                                           \
        return ClosestToTerrain(onShape, onMap, shape, map);                                                    \
    }                                                                                                           \
    bool HeightMapContactProbe(const S_HEIGHTMAP_LOCAL_SHAPE<Shape>& local, Vector4* onShape, Vector4* onMap,   \
                               const Shape& shape, Vector4* normal)                                             \
    {                                                                                                           \
        return ProbeTerrain(local.data, onShape, onMap, shape, normal);                                         \
    }                                                                                                           \
    bool HeightMapContact(Vector4* onShape, Vector4* onMap, const Shape& shape, const CCollisionHeightMap& map,  \
                          Vector4* normal)                                                                      \
    {                                                                                                           \
        S_HEIGHTMAP_LOCAL_SHAPE<Shape> local;                                                                   \
        MakeHeightMapLocalShape(&local, map.resource, shape);                                                   \
        return HeightMapContactProbe(local, onShape, onMap, shape, normal);                                     \
    }                                                                                                           \
    bool HeightMapContact(Vector4* onMap, Vector4* onShape, const CCollisionHeightMap& map, const Shape& shape,  \
                          Vector4* normal)                                                                      \
    {                                                                                                           \
        const bool hit = HeightMapContact(onShape, onMap, shape, map, normal);                                  \
        if (normal != nullptr)                                                                                  \
            *normal = Vector4{-normal->x, -normal->y, -normal->z, normal->w};                                   \
        return hit;                                                                                             \
    }

QMGL_HEIGHT_MAP_PAIRS(CCollisionAabb)
QMGL_HEIGHT_MAP_PAIRS(CCollisionBox)
QMGL_HEIGHT_MAP_PAIRS(CCollisionMesh)
QMGL_HEIGHT_MAP_PAIRS(CCollisionCapsule)
QMGL_HEIGHT_MAP_PAIRS(CCollisionCylinder)
QMGL_HEIGHT_MAP_PAIRS(CCollisionPolyhedron)
QMGL_HEIGHT_MAP_PAIRS(CCollisionSegment)
QMGL_HEIGHT_MAP_PAIRS(CCollisionSphere)
QMGL_HEIGHT_MAP_PAIRS(CCollisionTriangle)

#undef QMGL_HEIGHT_MAP_PAIRS

}  // namespace qmgl::collision
