// Box-triangle separating-axis tests, shared by the axis-aligned and the
// oriented box (the latter moves the triangle into its own frame first).
#include "qmgl/collision/pair/triangle_overlap.h"

#include <algorithm>
#include <cmath>

#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/collision/shape/collision_triangle.h"
#include "qmgl/collision/shape/shape_math.h"

namespace qmgl {
namespace collision {
namespace {

using Math::Vector4;

// The triangle (relative to the box centre) against a box of half extents
// h centred at the origin with the coordinate axes.
bool CentredBoxTriangleOverlap(const Vector4& h, const Vector4 v[3])
{
    const Vector4 e[3] = {v[1] - v[0], v[2] - v[1], v[0] - v[2]};
    static const Vector4 kAxes[3] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    // Projections of the triangle and the box on an axis must meet.
    const auto separated = [&](const Vector4& axis) {
        const float p0 = Dot3(v[0], axis);
        const float p1 = Dot3(v[1], axis);
        const float p2 = Dot3(v[2], axis);
        const float r = h.x * std::fabs(axis.x) + h.y * std::fabs(axis.y) + h.z * std::fabs(axis.z);
        return std::min({p0, p1, p2}) > r || std::max({p0, p1, p2}) < -r;
    };
    for (const Vector4& axis : kAxes) {
        if (separated(axis))
            return false;
    }
    if (separated(Cross3(e[0], e[1])))
        return false;
    for (const Vector4& axis : kAxes) {
        for (const Vector4& edge : e) {
            if (separated(Cross3(axis, edge)))
                return false;
        }
    }
    return true;
}

}  // namespace

bool AabbTriangleOverlap(const CCollisionAabb& box, const CCollisionTriangle& triangle)
{
    const Vector4 c = (box.max + box.min) * 0.5f;
    const Vector4 h = (box.max - box.min) * 0.5f;
    const Vector4 v[3] = {triangle.v[0] - c, triangle.v[1] - c, triangle.v[2] - c};
    return CentredBoxTriangleOverlap(h, v);
}

}  // namespace collision

bool CCollisionBox::IntersectsTriangle(const CCollisionTriangle& triangle) const
{
    Math::Vector4 v[3];
    for (int i = 0; i < 3; ++i)
        v[i] = WorldToLocal(triangle.v[i]);
    return collision::CentredBoxTriangleOverlap(halfExtents, v);
}

}  // namespace qmgl
