// A sphere swept over a height map: the cells under the sphere's path (seen
// from above as a flat capsule), both triangles of each, each through the
// triangle member of the sphere-sweep family.
#include <algorithm>
#include <cmath>

#include "qmgl/collision/heightmap/collision_height_map.h"
#include "qmgl/collision/shape/collision_lines.h"
#include "qmgl/collision/shape/collision_sphere.h"
#include "qmgl/collision/shape/collision_tolerances.h"
#include "qmgl/collision/shape/collision_triangle.h"
#include "qmgl/collision/heightmap/height_map_cells.h"
#include "qmgl/collision/heightmap/height_map_resource.h"
#include "qmgl/collision/pair/sphere_sweeps.h"
#include "qmgl/core/math/vector_arithmetic.h"

namespace qmgl {

using Math::Vector4;

namespace collision {

namespace {

// Share of the cell size by which the triangle probes stay inside a cell.
constexpr float kCellProbeInset = 0.1f;

struct S_POINT2 {
    float x;
    float z;
};

float Cross2(const S_POINT2& o, const S_POINT2& a, const S_POINT2& b)
{
    return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x);
}

float PointSegmentDistanceSquared2(const S_POINT2& p, const S_POINT2& a, const S_POINT2& b)
{
    const float dx = b.x - a.x;
    const float dz = b.z - a.z;
    const float lengthSquared = dx * dx + dz * dz;
    float s = 0.0f;
    if (lengthSquared > 0.0f)
        s = std::clamp(((p.x - a.x) * dx + (p.z - a.z) * dz) / lengthSquared, 0.0f, 1.0f);
    const float ex = a.x + s * dx - p.x;
    const float ez = a.z + s * dz - p.z;
    return ex * ex + ez * ez;
}

bool OnSegment2(const S_POINT2& p, const S_POINT2& a, const S_POINT2& b)
{
    return std::fmin(a.x, b.x) <= p.x && p.x <= std::fmax(a.x, b.x) && std::fmin(a.z, b.z) <= p.z &&
           p.z <= std::fmax(a.z, b.z);
}

// The squared distance of two segments in the plane: 0 when they cross,
// else the nearest of the four end-point distances.
float SegmentDistanceSquared2(const S_POINT2& a0, const S_POINT2& a1, const S_POINT2& b0, const S_POINT2& b1)
{
    const float d0 = Cross2(a0, a1, b0);
    const float d1 = Cross2(a0, a1, b1);
    const float d2 = Cross2(b0, b1, a0);
    const float d3 = Cross2(b0, b1, a1);
    if (((d0 > 0.0f && d1 < 0.0f) || (d0 < 0.0f && d1 > 0.0f)) && ((d2 > 0.0f && d3 < 0.0f) || (d2 < 0.0f && d3 > 0.0f)))
        return 0.0f;
    if ((d0 == 0.0f && OnSegment2(b0, a0, a1)) || (d1 == 0.0f && OnSegment2(b1, a0, a1)) ||
        (d2 == 0.0f && OnSegment2(a0, b0, b1)) || (d3 == 0.0f && OnSegment2(a1, b0, b1)))
        return 0.0f;
    return std::fmin(std::fmin(PointSegmentDistanceSquared2(a0, b0, b1), PointSegmentDistanceSquared2(a1, b0, b1)),
                     std::fmin(PointSegmentDistanceSquared2(b0, a0, a1), PointSegmentDistanceSquared2(b1, a0, a1)));
}

void StoreHit(S_HEIGHTMAP_SWEEP_HITS* hits, int32_t index, const Vector4& p, const Vector4& q, const Vector4& n)
{
    if (hits->firstPoints != nullptr)
        hits->firstPoints[index] = Math::WithW(p, 1.0f);
    if (hits->secondPoints != nullptr)
        hits->secondPoints[index] = Math::WithW(q, 1.0f);
    if (hits->normals != nullptr)
        hits->normals[index] = n;
}

}  // namespace

S_FLAT_CAPSULE FootprintOf(const Vector4& a, const Vector4& b, const Vector4& direction, float radius)
{
    S_FLAT_CAPSULE f;
    const float xLow = std::fmin(a.x, b.x);
    const float xHigh = std::fmax(a.x, b.x);
    const float zLow = std::fmin(a.z, b.z);
    const float zHigh = std::fmax(a.z, b.z);
    f.centre = Vector4{0.5f * (xLow + xHigh), 0.0f, 0.5f * (zLow + zHigh), 0.0f};
    f.radius = radius;
    const float horizontal = std::sqrt(direction.x * direction.x + direction.z * direction.z);
    // A path straight up or down has no horizontal direction to divide by:
    // its footprint is the circle of the radius around the path's point.
    if (!(horizontal >= kMinFootprintLength)) {
        f.axis = Vector4{1.0f, 0.0f, 0.0f, 0.0f};
        f.halfLength = 0.0f;
        return f;
    }
    f.axis = Vector4{direction.x / horizontal, 0.0f, direction.z / horizontal, 0.0f};
    const float dx = xHigh - xLow;
    const float dz = zHigh - zLow;
    f.halfLength = 0.5f * std::sqrt(dx * dx + dz * dz);
    return f;
}

bool SegmentOverlapsCapsule2D(const CCollisionSegment& segment, const S_FLAT_CAPSULE& capsule)
{
    const S_POINT2 c0{capsule.centre.x - capsule.axis.x * capsule.halfLength,
                      capsule.centre.z - capsule.axis.z * capsule.halfLength};
    const S_POINT2 c1{capsule.centre.x + capsule.axis.x * capsule.halfLength,
                      capsule.centre.z + capsule.axis.z * capsule.halfLength};
    const float d2 = SegmentDistanceSquared2(S_POINT2{segment.p0.x, segment.p0.z}, S_POINT2{segment.p1.x, segment.p1.z},
                                             c0, c1);
    return d2 <= capsule.radius * capsule.radius;
}

bool RectangleTouchesFootprint(float x0, float z0, float x1, float z1, const S_FLAT_CAPSULE& footprint)
{
    const Vector4 corners[4] = {Vector4{x0, 0.0f, z0, 0.0f}, Vector4{x0, 0.0f, z1, 0.0f}, Vector4{x1, 0.0f, z1, 0.0f},
                                Vector4{x1, 0.0f, z0, 0.0f}};
    for (int i = 0; i < 4; ++i) {
        if (SegmentOverlapsCapsule2D(CCollisionSegment{corners[i], corners[(i + 1) % 4]}, footprint))
            return true;
    }
    const float cx = footprint.centre.x;
    const float cz = footprint.centre.z;
    return std::fmin(x0, x1) <= cx && cx <= std::fmax(x0, x1) && std::fmin(z0, z1) <= cz && cz <= std::fmax(z0, z1);
}

void SweepSphereHeightMapTriangle(S_HEIGHTMAP_SWEEP_HITS* hits, const CCollisionSphere& sphere,
                                  const CCollisionTriangle& triangle, const Vector4& motion)
{
    Vector4 p;
    Vector4 q;
    Vector4 n{0.0f, 0.0f, 0.0f, 0.0f};
    float t = 0.0f;
    if (!SweepTriangleSphere(&p, &q, &t, sphere, triangle, motion, hits->normals != nullptr ? &n : nullptr))
        return;
    if (hits->maxHits == 1) {
        if (t < hits->best) {
            hits->best = t;
            StoreHit(hits, 0, p, q, n);
            hits->count = 1;
        }
        return;
    }
    if (t < hits->best - kCollisionTolerance) {
        hits->best = t;
        StoreHit(hits, 0, p, q, n);
        hits->count = 1;
    } else if (std::fabs(t - hits->best) <= kCollisionTolerance && hits->count < hits->maxHits) {
        StoreHit(hits, hits->count, p, q, n);
        ++hits->count;
    }
}

void SweepSphereHeightMapCells(S_HEIGHTMAP_SWEEP_HITS* hits, const CCollisionSphere& sphere, const Vector4& motion,
                               const CCollisionHeightMap& map, float xLow, float zLow, float xHigh, float zHigh,
                               const S_FLAT_CAPSULE& footprint)
{
    if (map.resource == nullptr || hits->maxHits <= 0)
        return;
    const CHeightMapResource& resource = *map.resource;
    int32_t firstColumn = 0;
    int32_t lastColumn = -1;
    int32_t firstRow = 0;
    int32_t lastRow = -1;
    map.CellRange(0, &firstColumn, &lastColumn, xLow, xHigh);
    map.CellRange(2, &firstRow, &lastRow, zLow, zHigh);
    const float size = resource.CellSize();
    const float inset = kCellProbeInset * size;
    for (int32_t row = firstRow; row <= lastRow; ++row) {
        for (int32_t column = firstColumn; column <= lastColumn; ++column) {
            const uint8_t kind = map.CellKind(column, row);
            if (kind == kHeightMapHole)
                continue;
            const float x0 = static_cast<float>(column) * size - resource.offsetX;
            const float z0 = static_cast<float>(row) * size - resource.offsetZ;
            if (!RectangleTouchesFootprint(x0, z0, x0 + size, z0 + size, footprint))
                continue;
            // Probe points on either side of the cell's diagonal.
            const float zA = kind == 0 ? z0 + inset : z0 + size - inset;
            const float zB = kind == 0 ? z0 + size - inset : z0 + inset;
            CCollisionTriangle triangle;
            map.TriangleAt(&triangle, x0 + inset, zA);
            SweepSphereHeightMapTriangle(hits, sphere, triangle, motion);
            map.TriangleAt(&triangle, x0 + size - inset, zB);
            SweepSphereHeightMapTriangle(hits, sphere, triangle, motion);
        }
    }
}

int32_t SweepSphereHeightMap(const Vector4& centre, float radius, float maxDistance, Vector4* firstPoints,
                             Vector4* secondPoints, float* t, const CCollisionHeightMap& map, const Vector4& motion,
                             Vector4* normals, int32_t maxHits)
{
    const Vector4 start = Math::WithW(centre, 0.0f);
    const Vector4 direction = Math::WithW(motion, 0.0f);
    const Vector4 end = start + direction * maxDistance;
    const S_FLAT_CAPSULE footprint = FootprintOf(start, end, direction, radius);
    S_HEIGHTMAP_SWEEP_HITS hits;
    hits.best = maxDistance;
    hits.maxHits = maxHits;
    hits.firstPoints = firstPoints;
    hits.secondPoints = secondPoints;
    hits.normals = normals;
    const CCollisionSphere sphere{start, radius};
    SweepSphereHeightMapCells(&hits, sphere, direction, map, std::fmin(start.x, end.x) - radius,
                              std::fmin(start.z, end.z) - radius, std::fmax(start.x, end.x) + radius,
                              std::fmax(start.z, end.z) + radius, footprint);
    if (hits.count > 0)
        *t = hits.best;
    return hits.count;
}

}  // namespace collision

void CCollisionHeightMap::CellRange(int axis, int32_t* first, int32_t* last, float low, float high) const
{
    const int32_t cells = axis == 0 ? resource->CellsX() : resource->CellsZ();
    const float offset = axis == 0 ? resource->offsetX : resource->offsetZ;
    const float size = resource->CellSize();
    *first = std::clamp(collision::UnclampedCell(low + offset, size), 0, cells - 1);
    *last = std::clamp(collision::UnclampedCell(high + offset, size), 0, cells - 1);
}

uint8_t CCollisionHeightMap::CellKind(int32_t column, int32_t row) const
{
    return resource->GetDiagonalFlag(column, row);
}

void CCollisionHeightMap::TriangleAt(CCollisionTriangle* out, float x, float z) const
{
    resource->GetTriangleAt(out, x, z);
}

}  // namespace qmgl
