#include "qmgl/collision/shape/collision_aabb.h"

#include <cmath>

#include "qmgl/collision/shape/collision_query_records.h"
#include "qmgl/collision/shape/collision_tolerances.h"
#include "qmgl/collision/shape/shape_math.h"

namespace qmgl {

using Math::Lane;
using Math::Vector4;

void CCollisionAabb::EnsureNonEmpty()
{
    for (int i = 0; i < 3; ++i) {
        const float lo = Lane(min, i);
        const float hi = Lane(max, i);
        if (lo == hi || std::isnan(lo) || std::isnan(hi))
            Lane(min, i) = lo - kCollisionTolerance;
    }
}

bool CCollisionAabb::ContainsPoint(const Vector4& p) const
{
    const float t = kCollisionTolerance;
    return p.x > min.x - t && p.x < max.x + t && p.y > min.y - t && p.y < max.y + t && p.z > min.z - t &&
           p.z < max.z + t;
}

Vector4 CCollisionAabb::ClosestSurfacePoint(const Vector4& p) const
{
    Vector4 q{p.x, p.y, p.z, 0.0f};
    bool inside[3];
    for (int i = 0; i < 3; ++i) {
        const float c = Lane(p, i);
        inside[i] = false;
        if (c < Lane(min, i))
            Lane(q, i) = Lane(min, i);
        else if (c > Lane(max, i))
            Lane(q, i) = Lane(max, i);
        else if (c == c)
            inside[i] = true;
        else
            Lane(q, i) = Lane(min, i);  // NaN
    }
    if (!(inside[0] && inside[1] && inside[2]))
        return q;

    // Inside: move to the nearest face; ties go to max, x beats y on a tie,
    // z beats the winner on a tie.
    float distance[3];
    float face[3];
    for (int i = 0; i < 3; ++i) {
        const float below = Lane(p, i) - Lane(min, i);
        const float above = Lane(max, i) - Lane(p, i);
        if (below >= above) {
            face[i] = Lane(max, i);
            distance[i] = above;
        } else {
            face[i] = Lane(min, i);
            distance[i] = below;
        }
    }
    int axis = distance[1] < distance[0] ? 1 : 0;
    if (distance[2] <= distance[axis])
        axis = 2;
    Lane(q, axis) = face[axis];
    return q;
}

Vector4 CCollisionAabb::SupportPoint(const Vector4& direction) const
{
    Vector4 out;
    for (int i = 0; i < 3; ++i)
        Lane(out, i) = Lane(direction, i) > 0.0f ? Lane(max, i) : Lane(min, i);
    out.w = 0.0f;
    return out;
}

void CCollisionAabb::GetFaceCorners(Vector4 corners[4], int axis, float sign) const
{
    static constexpr int kPartners[3][2] = {{1, 2}, {0, 2}, {1, 0}};
    const int j = kPartners[axis][0];
    const int m = kPartners[axis][1];
    for (int c = 0; c < 4; ++c)
        corners[c] = min;
    Lane(corners[1], j) = Lane(max, j);
    Lane(corners[2], j) = Lane(max, j);
    Lane(corners[2], m) = Lane(max, m);
    Lane(corners[3], m) = Lane(max, m);
    if (sign > 0.0f) {
        for (int c = 0; c < 4; ++c)
            Lane(corners[c], axis) = Lane(max, axis);
    }
}

namespace collision {

void ChooseSupportAxis(const float dots[3], int* axis, float* sign)
{
    float best = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const float g = dots[i];
        const float value = g > 0.0f ? g : std::fabs(g);
        if (i == 0 || value > best) {
            best = value;
            *axis = i;
            *sign = g > 0.0f ? 1.0f : -1.0f;
        }
    }
}

}  // namespace collision

void CCollisionAabb::GetSupportFace(S_SUPPORT_FEATURE* out, const Vector4& direction) const
{
    const float dots[3] = {direction.x, direction.y, direction.z};
    int axis = 0;
    float sign = -1.0f;
    collision::ChooseSupportAxis(dots, &axis, &sign);
    GetFaceCorners(out->points, axis, sign);
    out->count = 4;
}

}  // namespace qmgl
