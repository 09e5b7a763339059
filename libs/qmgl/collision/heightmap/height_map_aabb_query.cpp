// The box-versus-height-map closest points query.
#include "qmgl/collision/heightmap/height_map_aabb_query.h"

#include <cfloat>

#include "qmgl/collision/heightmap/collision_height_map.h"
#include "qmgl/collision/shape/collision_triangle.h"
#include "qmgl/collision/heightmap/height_map_resource.h"
#include "qmgl/collision/pair/triangle_pair_tests.h"
#include "qmgl/core/math/vector_arithmetic.h"

namespace qmgl::collision {

using Math::Vector4;

void AabbHeightMapQuery::Init(const CCollisionAabb& worldBox, const CCollisionHeightMap& map)
{
    const Vector4 c = (worldBox.max + worldBox.min) * 0.5f;
    offset = Vector4{-c.x, -c.y, -c.z, 0.0f};
    box.max = Vector4{worldBox.max.x + offset.x, worldBox.max.y + offset.y, worldBox.max.z + offset.z, worldBox.max.w};
    box.min = Vector4{worldBox.min.x + offset.x, worldBox.min.y + offset.y, worldBox.min.z + offset.z, worldBox.min.w};
    heightMap = map.resource;
}

int AabbHeightMapQuery::GatherTriangles(CCollisionTriangle out[18], const CCollisionAabb& worldBox) const
{
    if (heightMap == nullptr)
        return 0;
    // The bottom face's corners all share the lowest y, so the first of
    // them, (min x, min z), is the one taken.
    const int n = heightMap->GetTrianglesNear(out, worldBox.min.x, worldBox.min.z);
    // The triangle routines read all four lanes of a vertex: w is cleared.
    for (int i = 0; i < n; ++i) {
        out[i].Translate(offset);
        for (Vector4& v : out[i].v)
            v.w = 0.0f;
    }
    return n;
}

bool AabbHeightMapClosestPoints(Vector4* onBox, Vector4* onMap, const CCollisionAabb& box,
                                const CCollisionHeightMap& map)
{
    AabbHeightMapQuery query;
    query.Init(box, map);
    CCollisionTriangle candidates[18];
    const int n = query.GatherTriangles(candidates, box);
    float best = FLT_MAX;
    bool kept = false;
    Vector4 keptBox;
    Vector4 keptMap;
    for (int i = 0; i < n; ++i) {
        Vector4 a;
        Vector4 b;
        if (!AabbTriangleClosestPointsIfApart(&a, &b, query.box, candidates[i]))
            return false;
        const float dy = a.y - b.y;
        const float dx = a.x - b.x;
        const float dz = a.z - b.z;
        const float d = dy * dy + dx * dx + dz * dz;
        if (d < best) {
            keptBox = a;
            keptMap = b;
            kept = true;
        }
        best = d < best ? d : best;
    }
    // Without a kept pair (nothing gathered) there is nothing to report.
    if (!kept)
        return false;
    *onBox = Vector4{keptBox.x - query.offset.x, keptBox.y - query.offset.y, keptBox.z - query.offset.z, 1.0f};
    *onMap = Vector4{keptMap.x - query.offset.x, keptMap.y - query.offset.y, keptMap.z - query.offset.z, 1.0f};
    return true;
}

}  // namespace qmgl::collision
