// Closest points between a ray and a shape, also when they do not touch: the
// point of the shape and the ray parameter of the nearest ray point.
#include <cmath>

#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/collision/shape/collision_capsule.h"
#include "qmgl/collision/shape/collision_lines.h"
#include "qmgl/collision/shape/collision_query_records.h"
#include "qmgl/collision/shape/collision_sphere.h"
#include "qmgl/collision/shape/collision_tolerances.h"
#include "qmgl/collision/shape/collision_triangle.h"
#include "qmgl/collision/shape/shape_math.h"

namespace qmgl {

using Math::Lane;
using Math::Vector4;
using namespace collision;

namespace {

float Distance(const Vector4& a, const Vector4& b)
{
    return std::sqrt(Math::Vector3LengthSquared(a - b));
}

// The ray parameter of the ray point nearest p (0 when p lies behind).
float RayParameterTo(const CCollisionRay& ray, const Vector4& p)
{
    return Distance(ray.ClosestPoint(p), ray.origin);
}

// The capsule and cylinder rule: the core segment's ray parameter, then the
// shape's surface point nearest that ray point.
template <typename Shape>
void AxialClosestPointsToRay(const Shape& shape, Vector4* point, float* t, const CCollisionRay& ray)
{
    Vector4 segmentPoint;
    shape.GetSegment().ClosestPointsToRay(&segmentPoint, t, ray);
    const Vector4 x = ray.origin + ray.direction * *t;
    *point = Math::WithW(shape.ClosestPoint(x), 1.0f);
}

}  // namespace

void CCollisionRay::ClosestParameters(float* s, float* t, const CCollisionRay& b) const
{
    const Vector4 c = Cross3(direction, b.direction);
    const Vector4 w = b.origin - origin;
    if (AllWithin(c, kCollisionTolerance)) {
        *s = Dot3(direction, w);
        *t = 0.0f;
        if (Dot3(direction, b.direction) > 0.0f) {
            if (*s < 0.0f) {
                *t = -*s;
                *s = 0.0f;
            }
        } else if (*s < 0.0f) {
            *s = 0.0f;
        }
        return;
    }
    const float denominator = Math::Vector3LengthSquared(c);
    const float sa = Dot3(Cross3(w, b.direction), c) / denominator;
    const float tb = Dot3(Cross3(w, direction), c) / denominator;
    if (sa >= 0.0f && tb >= 0.0f) {
        *s = sa;
        *t = tb;
    } else if (sa < 0.0f && tb > sa) {
        *s = 0.0f;
        *t = RayParameterTo(b, origin);
    } else {
        *t = 0.0f;
        *s = RayParameterTo(*this, b.origin);
    }
}

void CCollisionSegment::ClosestParametersToRay(float* s, float* t, const CCollisionRay& ray) const
{
    const Vector4 e = Math::WithW(p1 - p0, 0.0f);
    const float length = std::sqrt(Math::Vector3LengthSquared(e));
    if (!(length > 0.0f)) {
        // A point, not a segment: the division below would give NaN.
        *s = 0.0f;
        *t = RayParameterTo(ray, p0);
        return;
    }
    const CCollisionRay a{p0, e * (1.0f / length)};
    a.ClosestParameters(s, t, ray);
    *s /= length;
    if (*s != 0.0f && *s <= 1.0f)
        return;
    if (*s > 1.0f)
        *s = 1.0f;
    *t = RayParameterTo(ray, *s == 0.0f ? p0 : p1);
}

void CCollisionSegment::ClosestPointsToRay(Vector4* segmentPoint, float* t, const CCollisionRay& ray) const
{
    float s = 0.0f;
    ClosestParametersToRay(&s, t, ray);
    *segmentPoint = Math::WithW(p0 * (1.0f - s) + p1 * s, 1.0f);
}

bool CCollisionSegment::IntersectRay(Vector4* point, Vector4* normal, const CCollisionRay& ray) const
{
    Vector4 s;
    float t = 0.0f;
    ClosestPointsToRay(&s, &t, ray);
    const Vector4 r = ray.origin + ray.direction * t;
    if (!AllWithin(s - r, kCollisionTolerance))
        return false;
    *point = s;
    *normal = Math::WithW(Normalized3(Cross3(s, r)), 0.0f);
    return true;
}

bool CCollisionSegment::IntersectsRay(const CCollisionRay& ray) const
{
    Vector4 point;
    Vector4 normal;
    return IntersectRay(&point, &normal, ray);
}

void CCollisionPlane::ClosestPointsToRay(Vector4* planePoint, float* t, const CCollisionRay& ray) const
{
    const float s = Dot3(plane, ray.origin) + plane.w;
    *t = 0.0f;
    if (std::fabs(s) <= kCollisionTolerance) {
        *planePoint = Math::WithW(ray.origin, 1.0f);
        return;
    }
    const float b = Math::Vector4Dot(plane, ray.direction);
    if (std::fabs(b) <= kCollisionTolerance || b * s >= 0.0f) {
        *planePoint = Math::WithW(ray.origin - Math::WithW(plane, 0.0f) * s, 1.0f);
        return;
    }
    const Vector4 hit = ray.origin + ray.direction * std::fabs(s / b);
    *planePoint = Math::WithW(hit, 1.0f);
    *t = Distance(hit, ray.origin);
}

void CCollisionTriangle::ClosestPointsToRay(Vector4* trianglePoint, float* t, const CCollisionRay& ray) const
{
    Vector4 q;
    plane.ClosestPointsToRay(&q, t, ray);
    if (ContainsPoint(q)) {
        *trianglePoint = q;
        return;
    }
    float best = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const CCollisionSegment edge{v[i], v[(i + 1) % 3]};
        Vector4 e;
        float te = 0.0f;
        edge.ClosestPointsToRay(&e, &te, ray);
        const float distance = Math::Vector3LengthSquared(e - (ray.origin + ray.direction * te));
        // Edge 1 must be strictly nearer than edge 0; edge 2 wins a tie.
        if (i == 0 || (i == 1 ? best > distance : !(distance > best))) {
            best = distance;
            *trianglePoint = e;
            *t = te;
        }
    }
}

void CCollisionSphere::ClosestPointsToRay(Vector4* spherePoint, float* t, const CCollisionRay& ray) const
{
    const Vector4 x = ray.ClosestPoint(centre);
    *spherePoint = Math::WithW(ClosestPoint(x), 1.0f);
    *t = Distance(x, ray.origin);
}

void CCollisionCapsule::ClosestPointsToRay(Vector4* capsulePoint, float* t, const CCollisionRay& ray) const
{
    AxialClosestPointsToRay(*this, capsulePoint, t, ray);
}

void CCollisionCylinder::ClosestPointsToRay(Vector4* cylinderPoint, float* t, const CCollisionRay& ray) const
{
    AxialClosestPointsToRay(*this, cylinderPoint, t, ray);
}

void CCollisionBox::ClosestPointsToRay(Vector4* boxPoint, float* t, const CCollisionRay& ray) const
{
    const float h = std::sqrt(Math::Vector3LengthSquared(halfExtents));
    CCollisionRay r = ray;
    const bool inside = ContainsPoint(ray.origin);
    const bool flagged = inside || IntersectsRay(ray);
    Vector4 a;
    Vector4 p;
    if (flagged) {
        // The ray meets the box: start it well outside and take the face
        // that lies towards the ray, not the point where the ray enters.
        if (inside)
            r.origin = ray.origin - ray.direction * (2.0f * h);
        p = ClosestPoint(r.origin);
        a = r.ClosestPoint(p);
    } else {
        a = ray.ClosestPoint(centre);
        p = ClosestPoint(a);
    }
    Vector4 n = Math::WithW(a - p, 0.0f);
    if (AllStrictlyWithin(n, kCollisionTolerance)) {
        n = Math::WithW(a - centre, 0.0f);
        const float along = std::fabs(Dot3(Normalized3(-n), ray.direction));
        if (along >= kUnitLow && along <= kUnitHigh) {
            // Through the centre: the axis of the smallest half extent.
            int k = halfExtents.y < halfExtents.x ? 1 : 0;
            if (!(Lane(halfExtents, k) < halfExtents.z))
                k = 2;
            n = Math::WithW(axes[k], 0.0f);
        }
    }
    n = Normalized3(n);
    if (flagged)
        r.origin = r.origin + n * (2.0f * h);

    S_SUPPORT_FEATURE face;
    GetSupportFace(&face, n);
    CCollisionTriangle first{{face.points[0], face.points[1], face.points[2]}, {}};
    CCollisionTriangle second{{face.points[2], face.points[3], face.points[0]}, {}};
    first.UpdatePlane();
    second.UpdatePlane();
    Vector4 q1;
    Vector4 q2;
    float t1 = 0.0f;
    float t2 = 0.0f;
    first.ClosestPointsToRay(&q1, &t1, r);
    second.ClosestPointsToRay(&q2, &t2, r);
    const Vector4 r1 = r.origin + ray.direction * t1;
    const Vector4 r2 = r.origin + ray.direction * t2;
    const bool takeFirst = Math::Vector3LengthSquared(r1 - q1) < Math::Vector3LengthSquared(r2 - q2);
    *boxPoint = takeFirst ? q1 : q2;
    *t = takeFirst ? t1 : t2;
    if (flagged)
        *t = Dot3(*boxPoint - ray.origin, ray.direction);
    if (*t < 0.0f)
        *t = 0.0f;
}

void CCollisionAabb::ClosestPointsToRay(Vector4* boxPoint, float* t, const CCollisionRay& ray) const
{
    CCollisionBox box;
    box.SetFromAabb(*this);
    box.ClosestPointsToRay(boxPoint, t, ray);
}

}  // namespace qmgl
