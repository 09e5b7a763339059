// Ray casts against a height map: the ray is clipped to the map's bounds
// (widened by one unit above and below), then marched in steps of one cell
// until it changes sides of the ground; only the cells between the last two
// samples are tested.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/collision/heightmap/collision_height_map.h"
#include "qmgl/collision/shape/collision_lines.h"
#include "qmgl/collision/shape/collision_query_records.h"
#include "qmgl/collision/shape/collision_tolerances.h"
#include "qmgl/collision/shape/collision_triangle.h"
#include "qmgl/collision/heightmap/height_map_resource.h"
#include "qmgl/collision/pair/segment_tests.h"
#include "qmgl/collision/shape/shape_math.h"

namespace qmgl {

using Math::Lane;
using Math::Vector4;
using namespace collision;

namespace {

// A march takes at most this many samples: a map whose height range is
// vast against its cell size would otherwise take for ever over one ray.
constexpr int64_t kMaxMarchSamples = int64_t{1} << 18;
// The clipping bounds reach this far above and below the height limits.
constexpr float kBoundsMargin = 1.0f;

struct S_HEIGHTMAP_RAY_QUERY {
    Vector4 hitPoint;
    Vector4 hitNormal;
    Vector4 origin;     // map-local, w 0
    Vector4 direction;  // w 0
    float remainingLength = 0.0f;  // <= 0: unlimited
    const CHeightMapResource* map = nullptr;
};

float RayLength3(const Vector4& v)
{
    return std::sqrt(Dot3(v, v));
}

bool Under(const CHeightMapResource& map, const Vector4& p)
{
    return map.GetLocalGroundHeight(p.x, p.z) >= p.y;
}

// Walks the samples from S towards E until one lies on the other side of
// the ground than S (or E is reached); the cells between the last two
// samples, row by row, are handed to `visit` until it answers true.
template <typename Visit>
bool March(const S_HEIGHTMAP_RAY_QUERY& query, const Vector4& s, const Vector4& e, Visit visit)
{
    const CHeightMapResource& map = *query.map;
    const float cellSize = map.CellSize();
    const Vector4 span = Math::WithW(e - s, 0.0f);
    const float samples = std::floor(RayLength3(span) / cellSize) + 2.0f;
    int64_t count = 2;  // also for a span that is not a number
    if (samples >= static_cast<float>(kMaxMarchSamples))
        count = kMaxMarchSamples;
    else if (samples > 2.0f)
        count = static_cast<int64_t>(samples);
    Vector4 step = query.direction * cellSize;
    if (count == kMaxMarchSamples)
        step = span * (1.0f / static_cast<float>(count - 1));
    const bool startUnder = Under(map, s);
    Vector4 previous = s;
    Vector4 current = s;
    for (int64_t k = 1; k < count; ++k) {
        previous = current;
        current = k == count - 1 ? e : s + step * static_cast<float>(k);
        if (Under(map, current) != startUnder)
            break;
    }
    int32_t c0 = 0;
    int32_t r0 = 0;
    int32_t c1 = 0;
    int32_t r1 = 0;
    map.GetCellIndices(previous.x, previous.z, &c0, &r0);
    map.GetCellIndices(current.x, current.z, &c1, &r1);
    for (int32_t row = std::min(r0, r1); row <= std::max(r0, r1); ++row) {
        for (int32_t column = std::min(c0, c1); column <= std::max(c0, c1); ++column) {
            CCollisionTriangle triangles[2];
            map.GetCellTriangles(triangles, column, row);
            if (visit(triangles[0], previous, current) || visit(triangles[1], previous, current))
                return true;
        }
    }
    return false;
}

bool MarchNearest(S_HEIGHTMAP_RAY_QUERY* query, const Vector4& s, const Vector4& e)
{
    const CCollisionRay ray{query->origin, query->direction};
    float best = FLT_MAX;
    bool hit = false;
    March(*query, s, e, [&](const CCollisionTriangle& triangle, const Vector4&, const Vector4&) {
        Vector4 point;
        Vector4 normal;
        if (triangle.RayCast(&point, &normal, ray, nullptr)) {
            const Vector4 d = Math::WithW(point - query->origin, 0.0f);
            const float distance = Dot3(d, d);
            if (distance < best) {
                best = distance;
                query->hitPoint = point;
                query->hitNormal = normal;
                hit = true;
            }
        }
        return false;
    });
    const Vector4 reach = Math::WithW(e - query->origin, 0.0f);
    return hit && !(best > Dot3(reach, reach));
}

bool MarchAny(S_HEIGHTMAP_RAY_QUERY* query, const Vector4& s, const Vector4& e)
{
    return March(*query, s, e, [](const CCollisionTriangle& triangle, const Vector4& previous, const Vector4& current) {
        const CCollisionSegment segment{previous, current};
        CSegmentTriangleTest test{Vector4{}, &triangle, &segment};
        return test.Intersects();
    });
}

// Clips the ray to the map's bounds and marches the part inside.
bool ClipRay(S_HEIGHTMAP_RAY_QUERY* query, bool nearest)
{
    const CHeightMapResource& map = *query->map;
    CCollisionAabb bounds{Vector4{map.extentX, map.MaxHeight() + kBoundsMargin, map.extentZ, 0.0f},
                          Vector4{0.0f, map.MinHeight() - kBoundsMargin, 0.0f, 0.0f}};
    bounds.EnsureNonEmpty();
    const Vector4& o = query->origin;
    const Vector4& d = query->direction;
    bool inside = true;
    for (int i = 0; i < 3; ++i) {
        if (!(Lane(bounds.min, i) - kCollisionTolerance < Lane(o, i) &&
              Lane(o, i) < Lane(bounds.max, i) + kCollisionTolerance))
            inside = false;
    }
    S_SLAB_HIT hit;
    Vector4 s;
    Vector4 e;
    if (inside) {
        if (!bounds.RaySlab(&hit, CCollisionRay{o, d}))
            return false;
        s = o;
        e = o + d * hit.t.x;
    } else {
        if (!bounds.RaySlab(&hit, CCollisionRay{o, d}))
            return false;
        const Vector4 entry = o + d * hit.t.x;
        const float distance = RayLength3(Math::WithW(entry - o, 0.0f));
        if (query->remainingLength > 0.0f && query->remainingLength < distance)
            return false;
        query->remainingLength -= distance;
        // Enter again from beyond the far side, going back: the exit point.
        const Vector4 far = entry + d * (2.0f * RayLength3(Math::WithW(bounds.max - bounds.min, 0.0f)));
        e = entry;
        if (bounds.RaySlab(&hit, CCollisionRay{far, -d}))
            e = far - d * hit.t.x;
        s = entry;
    }
    if (query->remainingLength > 0.0f && query->remainingLength < RayLength3(Math::WithW(e - s, 0.0f)))
        e = s + d * query->remainingLength;
    return nearest ? MarchNearest(query, s, e) : MarchAny(query, s, e);
}

S_HEIGHTMAP_RAY_QUERY MakeQuery(const CHeightMapResource& map, const CCollisionRay& ray, const S_RAY_OPTIONS* options)
{
    S_HEIGHTMAP_RAY_QUERY query;
    query.origin = Vector4{ray.origin.x + map.offsetX, ray.origin.y + map.offsetY, ray.origin.z + map.offsetZ, 0.0f};
    query.direction = Math::WithW(ray.direction, 0.0f);
    query.remainingLength = options != nullptr ? options->maxLength : 0.0f;
    query.map = &map;
    return query;
}

}  // namespace

bool CCollisionHeightMap::RayCast(Vector4* point, Vector4* normal, const CCollisionRay& ray,
                                  const S_RAY_OPTIONS* options) const
{
    const CHeightMapResource& map = *resource;
    S_HEIGHTMAP_RAY_QUERY query = MakeQuery(map, ray, options);
    if (!ClipRay(&query, true))
        return false;
    *point = Vector4{query.hitPoint.x - map.offsetX, query.hitPoint.y - map.offsetY, query.hitPoint.z - map.offsetZ,
                     1.0f};
    *normal = Math::WithW(query.hitNormal, 0.0f);
    return true;
}

bool CCollisionHeightMap::IntersectsRay(const CCollisionRay& ray, const S_RAY_OPTIONS* options) const
{
    S_HEIGHTMAP_RAY_QUERY query = MakeQuery(*resource, ray, options);
    return ClipRay(&query, false);
}

}  // namespace qmgl
