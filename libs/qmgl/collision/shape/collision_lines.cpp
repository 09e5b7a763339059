#include "qmgl/collision/shape/collision_lines.h"

#include <algorithm>
#include <cmath>

#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/collision/shape/collision_capsule.h"
#include "qmgl/collision/shape/collision_query_records.h"
#include "qmgl/collision/shape/collision_tolerances.h"
#include "qmgl/collision/shape/shape_math.h"

namespace qmgl {

using Math::Lane;
using Math::Vector4;
using namespace collision;

void CCollisionSegment::GetAabb(CCollisionAabb* out) const
{
    for (int i = 0; i < 3; ++i) {
        Lane(out->max, i) = std::max(Lane(p0, i), Lane(p1, i));
        Lane(out->min, i) = std::min(Lane(p0, i), Lane(p1, i));
    }
    out->max.w = 0.0f;
    out->min.w = 0.0f;
    out->EnsureNonEmpty();
}

float CCollisionSegment::GetParameter(const Vector4& p) const
{
    const Vector4 e = p1 - p0;
    const float length = std::sqrt(Math::Vector3LengthSquared(e));
    return (Dot3(p - p0, e) / length) / length;
}

Vector4 CCollisionSegment::ClosestPoint(const Vector4& p) const
{
    const float t = GetParameter(p);
    if (t < 0.0f || std::isnan(t))
        return p0;
    if (t > 1.0f)
        return p1;
    return p0 * (1.0f - t) + p1 * t;
}

Vector4 CCollisionSegment::SupportPoint(const Vector4& direction) const
{
    return Dot3(p1 - p0, direction) > 0.0f ? p1 : p0;
}

void CCollisionSegment::GetSupportFeature(S_SUPPORT_FEATURE* out, const Vector4& direction) const
{
    const Vector4 u = Normalized3(p1 - p0);
    if (std::fabs(Dot3(u, direction)) <= kCollisionFineTolerance) {
        out->points[0] = p0;
        out->points[1] = p1;
        out->count = 2;
        return;
    }
    out->points[0] = SupportPoint(direction);
    out->count = 1;
}

void CCollisionSegment::Transform(const Math::Matrix44& m)
{
    p0 = TransformPoint3(p0, m);
    p1 = TransformPoint3(p1, m);
}

void CCollisionSegment::TransformFull(const Math::Matrix44& m)
{
    p0 = Math::Vector4Transform(p0, m);
    p1 = Math::Vector4Transform(p1, m);
}

void CCollisionSegment::Rotate(const Math::Quaternion& q)
{
    const Vector4 mid = (p0 + p1) * 0.5f;
    const float half = 0.5f * std::sqrt(Math::Vector3LengthSquared(p1 - p0));
    Vector4 rows[3];
    RotationRows(rows, q);
    p0 = mid - rows[1] * half;
    p1 = mid + rows[1] * half;
}

Math::Quaternion CCollisionSegment::GetOrientation() const
{
    return RotationFromYAxis(Normalized3(p1 - p0));
}

Vector4 CCollisionRay::ClosestPoint(const Vector4& p) const
{
    const float t = Dot3(p - origin, direction);
    return t > 0.0f ? origin + direction * t : origin;
}

void CCollisionRay::Transform(const Math::Matrix44& m)
{
    origin = Math::WithW(Math::Vector4Transform(Math::WithW(origin, 1.0f), m), 0.0f);
    direction = Math::WithW(Normalized3(Rotate3(direction, m)), direction.w);
}

}  // namespace qmgl
