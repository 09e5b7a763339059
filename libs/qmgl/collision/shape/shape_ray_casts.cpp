// Ray casts against the flat-sided and round primitives: axis-aligned and
// oriented boxes (slab tests), spheres, triangles and planes.
#include <cfloat>
#include <cmath>
#include <utility>

#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/collision/shape/collision_box.h"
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

Vector4 RayPoint(const CCollisionRay& ray, float t)
{
    return Math::WithW(ray.origin + ray.direction * t, 1.0f);
}

}  // namespace

// --- Axis-aligned box ----------------------------------------------------

bool CCollisionAabb::RaySlab(S_SLAB_HIT* out, const CCollisionRay& ray) const
{
    float enter[3] = {-1.0f, -1.0f, -1.0f};
    float exit[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
    bool inside = true;
    for (int i = 0; i < 3; ++i) {
        const float o = Lane(ray.origin, i);
        const float d = Lane(ray.direction, i);
        if (o < Lane(min, i)) {
            if (!(d > kCollisionFineTolerance))
                return false;
            enter[i] = (Lane(min, i) - o) / d;
            inside = false;
        } else if (o > Lane(max, i)) {
            if (!(d < -kCollisionFineTolerance))
                return false;
            enter[i] = (Lane(max, i) - o) / d;
            inside = false;
        } else if (std::fabs(d) > kCollisionFineTolerance) {
            exit[i] = ((d > 0.0f ? Lane(max, i) : Lane(min, i)) - o) / d;
        }
    }
    Vector4 normal{0.0f, 0.0f, 0.0f, 0.0f};
    float t = 0.0f;
    if (inside) {
        int k = exit[1] < exit[0] ? 1 : 0;
        if (exit[2] < exit[k])
            k = 2;
        t = exit[k];
        Lane(normal, k) = Lane(ray.direction, k) > 0.0f ? 1.0f : -1.0f;
    } else {
        int k = enter[1] > enter[0] ? 1 : 0;
        if (enter[2] > enter[k])
            k = 2;
        t = enter[k];
        for (int other : {(k + 1) % 3, (k + 2) % 3}) {
            const float c = Lane(ray.origin, other) + t * Lane(ray.direction, other);
            if (!(c >= Lane(min, other) && c <= Lane(max, other)))
                return false;
        }
        Lane(normal, k) = Lane(ray.direction, k) > 0.0f ? -1.0f : 1.0f;
    }
    out->t = Vector4{t, t, t, t};
    out->normal = normal;
    return true;
}

bool CCollisionAabb::IntersectRay(Vector4* point, Vector4* normal, const CCollisionRay& ray) const
{
    S_SLAB_HIT hit;
    if (!RaySlab(&hit, ray))
        return false;
    *point = RayPoint(ray, hit.t.x);
    *normal = hit.normal;
    return true;
}

bool CCollisionAabb::IntersectsRay(const CCollisionRay& ray) const
{
    S_SLAB_HIT hit;
    return RaySlab(&hit, ray);
}

// --- Oriented box --------------------------------------------------------

bool CCollisionBox::IntersectRay(S_SLAB_HIT* out, const CCollisionRay& ray) const
{
    const Vector4 d0 = ray.origin - centre;
    float tNear = -FLT_MAX;
    float tFar = FLT_MAX;
    Vector4 nearNormal{0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 farNormal{0.0f, 0.0f, 0.0f, 0.0f};
    for (int i = 0; i < 3; ++i) {
        const float e = Dot3(axes[i], d0);
        const float f = Dot3(axes[i], ray.direction);
        const float h = Lane(halfExtents, i);
        if (e < -h && !(f >= kCollisionTolerance))
            return false;
        if (e > h && !(f <= -kCollisionTolerance))
            return false;
        if (!(f < -kCollisionTolerance || f > kCollisionTolerance))
            continue;  // parallel and inside the slab
        const Vector4 plus = Math::WithW(axes[i], 0.0f);
        float ta = (h - e) / f;
        float tb = (-h - e) / f;
        Vector4 na = plus;
        Vector4 nb = -plus;
        if (tb < ta) {
            std::swap(ta, tb);
            std::swap(na, nb);
        }
        if (ta > tNear) {
            tNear = ta;
            nearNormal = na;
        }
        if (tb < tFar) {
            tFar = tb;
            farNormal = nb;
        }
        if (tNear > tFar || tFar < 0.0f)
            return false;
    }
    const float t = tNear > 0.0f ? tNear : tFar;
    out->t = Vector4{t, t, t, t};
    out->normal = tNear > 0.0f ? nearNormal : farNormal;
    return true;
}

bool CCollisionBox::RayCast(Vector4* point, Vector4* normal, const CCollisionRay& ray, const S_RAY_OPTIONS*) const
{
    S_SLAB_HIT hit;
    if (!IntersectRay(&hit, ray))
        return false;
    *point = RayPoint(ray, hit.t.x);
    *normal = hit.normal;
    return true;
}

bool CCollisionBox::IntersectsRay(const CCollisionRay& ray) const
{
    S_SLAB_HIT hit;
    return IntersectRay(&hit, ray);
}

// --- Sphere --------------------------------------------------------------

bool CCollisionSphere::FinishRayHit(S_RAY_HIT* out, float k, const Vector4& foot, const CCollisionRay& ray) const
{
    float s = std::sqrt(-k);
    if (Math::Vector3LengthSquared(ray.origin - centre) > radius * radius)
        s = -s;
    out->point = Math::WithW(ray.origin + foot + ray.direction * s, 1.0f);
    out->normal = Math::WithW(Normalized3(out->point - centre), 0.0f);
    return true;
}

bool CCollisionSphere::RayCast(Vector4* point, Vector4* normal, const CCollisionRay& ray,
                               const S_RAY_OPTIONS*) const
{
    const Vector4 m = centre - ray.origin;
    const float g = Dot3(m, ray.direction);
    if (g < -kCollisionFineTolerance && Math::Vector3LengthSquared(m) > radius * radius)
        return false;  // behind and outside
    const Vector4 foot = ray.direction * g;
    const float k = Math::Vector3LengthSquared(foot - m) - radius * radius;
    if (k > 0.0f)
        return false;
    S_RAY_HIT hit;
    FinishRayHit(&hit, k, foot, ray);
    *point = hit.point;
    *normal = hit.normal;
    return true;
}

bool CCollisionSphere::IntersectsRay(const CCollisionRay& ray) const
{
    const Vector4 m = centre - ray.origin;
    if (Math::Vector3LengthSquared(m) <= radius * radius)
        return true;
    const float g = Dot3(m, ray.direction);
    if (g < -kCollisionFineTolerance)
        return false;
    return Math::Vector3LengthSquared(ray.direction * g - m) <= radius * radius;
}

// --- Triangle ------------------------------------------------------------

bool CCollisionTriangle::IntersectRay(Vector4* point, const CCollisionRay& ray) const
{
    const Vector4 e1 = v[1] - v[0];
    const Vector4 e2 = v[2] - v[0];
    const Vector4 n = Cross3(e1, e2);
    const float den = Dot3(n, ray.direction);
    if (std::fabs(den) <= kCollisionFineTolerance)
        return false;
    const Vector4 w0 = ray.origin - v[0];
    const float t = -Dot3(n, w0) / den;
    if (!(t >= 0.0f))
        return false;
    const Vector4 q = Cross3(w0, ray.direction);
    const float u = -Dot3(e2, q) / den;
    const float w = Dot3(e1, q) / den;
    if (u < -kCollisionFineTolerance || w < -kCollisionFineTolerance || u + w > kParallelHigh)
        return false;
    *point = ray.origin + ray.direction * t;
    return true;
}

bool CCollisionTriangle::RayCast(Vector4* point, Vector4* normal, const CCollisionRay& ray,
                                 const S_RAY_OPTIONS*) const
{
    Vector4 hit;
    if (!IntersectRay(&hit, ray))
        return false;
    *point = Math::WithW(hit, 1.0f);
    *normal = Math::WithW(plane.plane, 0.0f);
    return true;
}

bool CCollisionTriangle::IntersectsRay(const CCollisionRay& ray) const
{
    Vector4 hit;
    return IntersectRay(&hit, ray);
}

// --- Plane ---------------------------------------------------------------

bool CCollisionPlane::IntersectRay(Vector4* point, Vector4* normal, const CCollisionRay& ray) const
{
    const float s = Dot3(plane, ray.origin) + plane.w;
    if (std::fabs(s) <= kCollisionTolerance) {
        *point = Math::WithW(ray.origin, 1.0f);
        *normal = Math::WithW(plane, 0.0f);
        return true;
    }
    const float b = Math::Vector4Dot(plane, ray.direction);
    if (std::fabs(b) <= kCollisionTolerance || b * s >= 0.0f)
        return false;
    *point = RayPoint(ray, std::fabs(s / b));
    *normal = Math::WithW(plane, 0.0f);
    return true;
}

bool CCollisionPlane::IntersectsRay(const CCollisionRay& ray) const
{
    const float s = Dot3(plane, ray.origin) + plane.w;
    if (std::fabs(s) <= kCollisionTolerance)
        return true;
    const float b = Math::Vector4Dot(plane, ray.direction);
    if (std::fabs(b) <= kCollisionTolerance)
        return false;
    return b * s < 0.0f;
}

namespace collision {

bool RayFacesPlanes(const CCollisionPlane planes[6], const CCollisionRay& ray)
{
    for (int i = 0; i < 6; ++i) {
        const Vector4& plane = planes[i].plane;
        const float s = Dot3(plane, ray.origin) + plane.w;
        if (std::fabs(s) <= kCollisionTolerance)
            continue;
        const float b = Math::Vector4Dot(plane, ray.direction);
        if (!(std::fabs(b) > kCollisionTolerance && b * s < 0.0f))
            return false;
    }
    return true;
}

}  // namespace collision
}  // namespace qmgl
