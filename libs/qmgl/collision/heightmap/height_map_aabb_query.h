// The closest pair of points between an axis-aligned box and a height map,
// computed around the box's centre so that the arithmetic stays near the
// origin. It shares the terrain gathering of the pair routines but keeps its
// own record and its own order of summing a squared distance (y, x, z).
//
// Pure functions on the caller's stack; the height map is only read.
#pragma once
#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/core/math/math_types.h"

namespace qmgl {

class CHeightMapResource;
struct CCollisionHeightMap;
struct CCollisionTriangle;

namespace collision {

struct AabbHeightMapQuery {
    CCollisionAabb box;     // both corners moved by the offset
    Math::Vector4 offset;   // the negated centre, w 0
    const CHeightMapResource* heightMap = nullptr;

    // Copies the box, moves its centre to the origin and keeps the map.
    void Init(const CCollisionAabb& worldBox, const CCollisionHeightMap& map);
    // The terrain triangles of the up to 3 x 3 cells around the world box's
    // (min x, min z) bottom corner, moved by the offset; their number (0
    // without height-map data).
    int GatherTriangles(CCollisionTriangle out[18], const CCollisionAabb& worldBox) const;
};

// True with the closest points (w 1) over the gathered triangles, the first
// of equal distances kept; false, outputs untouched, when the box overlaps
// one of them or when none was gathered.
bool AabbHeightMapClosestPoints(Math::Vector4* onBox, Math::Vector4* onMap, const CCollisionAabb& box,
                                const CCollisionHeightMap& map);

}  // namespace collision
}  // namespace qmgl
