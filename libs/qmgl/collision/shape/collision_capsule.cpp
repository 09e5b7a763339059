#include "qmgl/collision/shape/collision_capsule.h"

#include <algorithm>
#include <cmath>

#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/collision/shape/collision_query_records.h"
#include "qmgl/collision/shape/collision_sphere.h"
#include "qmgl/collision/shape/collision_tolerances.h"
#include "qmgl/collision/shape/shape_math.h"
#include "qmgl/core/math/quaternion_ops.h"

namespace qmgl {

using Math::Lane;
using Math::Vector4;
using namespace collision;

namespace {

// Past this |cos| (scaled by radius / half length) a direction counts as
// along the axis, and the side line stops being the support feature.
constexpr float kSideLineCosine = 0.0174495f;

// |p - centre - h * axis|^2 with h = (p - centre) . axis, and h.
float RadialDistanceSquared(const CCollisionAxialShape& shape, const Vector4& p, float* h)
{
    const Vector4 v = p - shape.centre;
    *h = Dot3(v, shape.axis);
    return Math::Vector3LengthSquared(v - shape.axis * *h);
}

}  // namespace

namespace collision {

Vector4 PerpendicularUnit(const Vector4& v)
{
    const float ax = std::fabs(v.x);
    const float ay = std::fabs(v.y);
    const float az = std::fabs(v.z);
    Vector4 r;
    if (ax >= ay) {
        if (ay >= az)
            r = Vector4{v.y, -v.x, 0.0f, 0.0f};
        else
            r = Vector4{-v.z, 0.0f, v.x, 0.0f};
    } else if (ax > az) {
        r = Vector4{v.y, -v.x, 0.0f, 0.0f};
    } else {
        r = Vector4{0.0f, v.z, -v.y, 0.0f};
    }
    return r * (1.0f / std::sqrt(Math::Vector3LengthSquared(r)));
}

Math::Quaternion RotationFromYAxis(const Vector4& direction)
{
    Math::Quaternion q;
    Math::QuaternionBetweenVectors(&q, Vector4{0.0f, 1.0f, 0.0f, 0.0f}, direction);
    return Math::QuaternionNormalize(q);
}

}  // namespace collision

// --- Shared parts --------------------------------------------------------

CCollisionSegment CCollisionAxialShape::GetSegment() const
{
    const Vector4 half = axis * halfLength;
    return CCollisionSegment{Math::WithW(centre - half, 0.0f), Math::WithW(centre + half, 0.0f)};
}

Vector4 CCollisionAxialShape::GetEndPoint(bool top) const
{
    return centre + axis * ((top ? 1.0f : -1.0f) * halfLength);
}

CCollisionPlane CCollisionAxialShape::GetCapPlane(bool top) const
{
    const Vector4 normal = Math::WithW(axis * (top ? 1.0f : -1.0f), 0.0f);
    return CCollisionPlane{Math::WithW(normal, -Dot3(normal, centre + normal * halfLength))};
}

bool CCollisionAxialShape::GetSideSegment(float* cosine, S_SUPPORT_FEATURE* out, const Vector4& direction) const
{
    const float g = Dot3(direction, axis);
    *cosine = g;
    const Vector4 perp = Cross3(Cross3(axis, direction), axis);
    const float length = std::sqrt(Math::Vector3LengthSquared(perp));
    if (length <= kCollisionFineTolerance || std::fabs(g) >= kSideLineCosine * radius / halfLength)
        return false;
    const Vector4 p = centre + perp * (radius / length);
    out->points[0] = p - axis * halfLength;
    out->points[1] = p + axis * halfLength;
    out->count = 2;
    return true;
}

void CCollisionAxialShape::SetFromEndPoints(const Vector4& p0, const Vector4& p1, float r)
{
    centre = Math::WithW((p0 + p1) * 0.5f, 0.0f);
    const Vector4 half = Math::WithW(p1 - centre, 0.0f);
    halfLength = std::sqrt(Math::Vector3LengthSquared(half));
    axis = half * (1.0f / halfLength);
    radius = r;
}

void CCollisionAxialShape::Transform(const Math::Matrix44& m)
{
    const float k = MatrixScale(m);
    centre = TransformPoint3(centre, m);
    axis = Math::WithW(Normalized3(Rotate3(axis, m)), axis.w);
    halfLength *= k;
    radius *= k;
}

void CCollisionAxialShape::Rotate(const Math::Quaternion& q)
{
    Vector4 rows[3];
    RotationRows(rows, q);
    axis = rows[1];
}

Math::Quaternion CCollisionAxialShape::GetOrientation() const
{
    return RotationFromYAxis(axis);
}

// --- Capsule -------------------------------------------------------------

void CCollisionCapsule::GetAabb(CCollisionAabb* out) const
{
    const Vector4 bottom = GetEndPoint(false);
    const Vector4 top = GetEndPoint(true);
    for (int i = 0; i < 3; ++i) {
        Lane(out->max, i) = std::max(Lane(bottom, i), Lane(top, i)) + radius;
        Lane(out->min, i) = std::min(Lane(bottom, i), Lane(top, i)) - radius;
    }
    out->max.w = 0.0f;
    out->min.w = 0.0f;
}

bool CCollisionCapsule::ContainsPoint(const Vector4& p) const
{
    const float r2 = radius * radius;
    float h = 0.0f;
    const float radial = RadialDistanceSquared(*this, p, &h);
    if (std::fabs(h) <= halfLength && radial <= r2)
        return true;
    return Math::Vector3LengthSquared(p - GetEndPoint(false)) <= r2 ||
           Math::Vector3LengthSquared(p - GetEndPoint(true)) <= r2;
}

Vector4 CCollisionCapsule::ClosestPoint(const Vector4& p) const
{
    const Vector4 q = GetSegment().ClosestPoint(p);
    Vector4 d = Math::WithW(p - q, 0.0f);
    if (AllStrictlyWithin(d, kCollisionFineTolerance))
        d = PerpendicularUnit(axis);
    return q + d * (radius / std::sqrt(Math::Vector3LengthSquared(d)));
}

Vector4 CCollisionCapsule::SupportPoint(const Vector4& unitDirection) const
{
    const bool top = Dot3(GetEndPoint(true) - GetEndPoint(false), unitDirection) > 0.0f;
    return GetEndPoint(top) + unitDirection * radius;
}

void CCollisionCapsule::GetSupportRegion(S_SUPPORT_FEATURE* out, const Vector4& unitDirection) const
{
    float g = 0.0f;
    if (GetSideSegment(&g, out, unitDirection))
        return;
    out->points[0] = Math::WithW(GetEndPoint(g > 0.0f), 0.0f) + unitDirection * radius;
    out->count = 1;
}

namespace {

// Directions this close to the axis (|axis . d| near 1) have no far point.
constexpr float kCapsuleAlongAxisLow = 0.9999881f;
constexpr float kCapsuleAlongAxisHigh = 1.0000119f;

}  // namespace

void CCollisionCapsule::GetSupportFeature(S_SUPPORT_FEATURE* out, const Vector4& unitDirection) const
{
    const Vector4& d = unitDirection;
    const Vector4& c = centre;
    const float h = halfLength;
    const float r = radius;
    out->count = 0;
    // No direction to follow: the centre stands for the capsule.
    if (Math::Vector3LengthSquared(d) == 0.0f) {
        out->points[0] = c;
        out->count = 1;
        return;
    }
    const float k = Dot3(axis, d);
    // Without a core segment the capsule is a sphere: no side line and no
    // far end (the side test would divide by the half length).
    const bool sphere = !(h > 0.0f);
    if (!sphere) {
        const Vector4 p = Cross3(axis, Cross3(d, axis));
        const float m = std::sqrt(Math::Vector3LengthSquared(p));
        if ((m < -kCollisionFineTolerance || m > kCollisionFineTolerance) && std::fabs(k) < kSideLineCosine / h * r) {
            const Vector4 across = p * (r / m);
            out->points[0] = c - axis * h + across;
            out->points[1] = c + axis * h + across;
            out->count = 2;
            if (k >= -kCollisionTolerance && k <= kCollisionTolerance)
                return;
        }
    }
    CCollisionSphere end;
    GetEndSphere(&end, k > 0.0f);
    S_SUPPORT_FEATURE endPoint;
    end.GetSupportFeature(&endPoint, d);
    for (uint64_t i = 0; i < endPoint.count && out->count < 4; ++i)
        out->points[out->count++] = endPoint.points[i];
    if (sphere || (k >= kCapsuleAlongAxisLow && k <= kCapsuleAlongAxisHigh) || (k >= -kCapsuleAlongAxisHigh && k <= -kCapsuleAlongAxisLow))
        return;
    const float q = r * r / (1.0f - k * k);
    if (out->count == 4 || !(q > 0.0f))
        return;
    const Vector4 farCentre = k > 0.0f ? c - axis * h : c + axis * h;
    if (q < 4.0f * h * h + r * r) {
        out->points[out->count++] = farCentre + d * std::sqrt(q);
        return;
    }
    // Past the near end: where the line meets the near end's sphere.
    const float f = Dot3(d, d);
    const float v = 2.0f * Dot3(farCentre - end.centre, d);
    const float disc = v * v - 4.0f * f * (4.0f * h * h - r * r);
    if (disc < 0.0f)
        return;
    float t = (std::sqrt(disc) - v) * 0.5f / f;
    if (t < 0.0f)
        t = (-v - std::sqrt(disc)) * 0.5f / f;
    if (t < 0.0f)
        return;
    out->points[out->count++] = farCentre + d * t;
}

float CCollisionCapsule::GetEndSphere(CCollisionSphere* out, bool top) const
{
    out->centre = Math::WithW(GetEndPoint(top), 0.0f);
    out->radius = radius;
    return top ? 1.0f : -1.0f;
}

// --- Cylinder ------------------------------------------------------------

void CCollisionCylinder::GetAabb(CCollisionAabb* out) const
{
    BoundsFromSupport(*this, out);
}

bool CCollisionCylinder::ContainsPoint(const Vector4& p) const
{
    float h = 0.0f;
    const float radial = RadialDistanceSquared(*this, p, &h);
    if (std::fabs(h) > halfLength)
        return false;
    return radial <= radius * radius;
}

Vector4 CCollisionCylinder::ClosestPoint(const Vector4& p) const
{
    const Vector4 v = Math::WithW(p - centre, 0.0f);
    const float m = Dot3(v, axis);
    const Vector4 proj = axis * m;
    const Vector4 perp = Math::WithW(v - proj, 0.0f);
    const float gap = halfLength - std::fabs(m);
    const Vector4 cap = GetEndPoint(m > 0.0f);

    if (!AllWithin(perp, kCollisionTolerance)) {
        const float u = Math::Vector3LengthSquared(perp);
        const float k = radius / std::sqrt(u);
        if (gap > 0.0f) {
            const Vector4 side = centre + proj + perp * k;
            // Inside radially and nearer a cap plane than the side: the cap.
            if (u < radius * radius && gap * gap < Math::Vector3LengthSquared(side - p))
                return cap + perp;
            return side;
        }
        return cap + (u > radius * radius ? perp * k : perp);
    }
    if (gap > 0.0f && gap >= radius)
        return centre + proj + PerpendicularUnit(axis) * radius;
    return cap;
}

Vector4 CCollisionCylinder::SupportPoint(const Vector4& direction) const
{
    const float g = Dot3(direction, axis);
    const float magnitude = std::fabs(g);
    if (magnitude > kParallelHigh || magnitude + kCollisionFineTolerance < 1.0f) {
        const Vector4 r0 = Math::WithW(direction - axis * g, 0.0f);
        const Vector4 moved = centre + r0;
        if (moved.x != centre.x || moved.y != centre.y || moved.z != centre.z)
            return centre + Normalized3(r0) * radius + axis * ((g > 0.0f ? 1.0f : -1.0f) * halfLength);
    }
    return GetEndPoint(g > 0.0f);
}

void CCollisionCylinder::GetSupportFeature(S_SUPPORT_FEATURE* out, const Vector4& direction) const
{
    float g = 0.0f;
    if (GetSideSegment(&g, out, direction))
        return;
    out->points[0] = SupportPoint(direction);
    out->count = 1;
}

}  // namespace qmgl
