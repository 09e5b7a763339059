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

// What a shadow pass tells the caster cull about its light. TestBox gets a
// node's box matrix (CTerrainData::BuildNodeBox) and answers the cascades
// that see it as bits (0 = none); Accept is told each leaf taken. The user
// data holds, while a cull runs, the world matrix of the main view's list.
class ITerrainVisibilityContext {
public:
    virtual uint32_t TestBox(const Math::Matrix44& box) = 0;
    virtual void Accept(const Math::Matrix44& box) = 0;

    void SetUserData(const void* data) { m_userData = data; }
    const void* UserData() const { return m_userData; }

protected:
    ~ITerrainVisibilityContext() = default;

private:
    const void* m_userData = nullptr;
};

// The most caster lists one multi-list cull fills (one per cascade).
constexpr uint32_t kTerrainMaxCasterLists = 6;

// Children in quadrant order, by the list's quadrant row.
extern const uint8_t kTerrainQuadrantOrder[4][4];

}  // namespace qmgl
