// The view cull of a terrain: a quadtree descent that keeps the patches
// inside the camera's frustum, each at the level where the LOD threshold
// (halving per level) no longer exceeds its near depth.
//
// Thread rules: the render thread only.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {

class CTerrainDrawList;
struct S_TERRAIN_NODE;
struct S_TERRAIN_VIEW;

// Six planes in terrain space (four sides, far, near); a point p is inside
// when plane . (p, 1) > 0.
struct CTerrainFrustum {
    Math::Vector4 planes[6];
    Math::Vector4 absPlanes[6];  // |x|, |y|, |z|, 0

    void Build(const S_TERRAIN_VIEW& view, const Math::Matrix44& world);
    // True when the box (centre w 1) lies wholly outside one plane.
    bool IsOutside(const float centre[4], const float halfExtents[3]) const;
    const Math::Vector4& NearPlane() const { return planes[5]; }
};

// Children in quadrant order, by the list's quadrant row.
extern const uint8_t kTerrainQuadrantOrder[4][4];

}  // namespace qmgl
