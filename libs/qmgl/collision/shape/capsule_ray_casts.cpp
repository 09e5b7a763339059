// Ray casts against capsules and cylinders: the shared set-up and side test,
// the cylinder's caps and the capsule's end spheres.
#include <cmath>

#include "qmgl/collision/shape/collision_capsule.h"
#include "qmgl/collision/shape/collision_tolerances.h"
#include "qmgl/collision/shape/shape_math.h"

namespace qmgl {

using Math::Vector4;
using namespace collision;

bool CCollisionAxialShape::SetUpRay(S_CYLINDER_RAY_STATE* state, const CCollisionRay& ray) const
{
    const Vector4 bottom = GetEndPoint(false);
    const Vector4 top = GetEndPoint(true);
    const float c = Dot3(ray.direction, axis);
    state->parallel = c * c >= kUnitLow && c * c <= kUnitHigh;
    const Vector4 w = ray.origin - bottom;
    float distance = 0.0f;
    if (state->parallel) {
        const float along = Dot3(w, ray.direction);
        distance = std::sqrt(std::fmax(0.0f, Math::Vector3LengthSquared(w) - along * along));
    } else {
        distance = std::fabs(Dot3(w, Normalized3(Cross3(ray.direction, axis))));
    }
    if (distance > radius)
        return false;
    state->belowBottom = Dot3(w, axis) < 0.0f;
    state->aboveTop = Dot3(ray.origin - top, axis) > 0.0f;
    return true;
}

bool CCollisionAxialShape::RaySide(S_CYLINDER_RAY_STATE* state, const CCollisionRay& ray, Vector4* point,
                                   Vector4* normal) const
{
    if (state->parallel)
        return false;
    const Vector4 bottom = GetEndPoint(false);
    const Vector4 w = ray.origin - bottom;
    const float b = Dot3(ray.direction, axis);
    const float e = Dot3(w, axis);
    const float c = Dot3(ray.direction, w) - b * e;
    const float d = 1.0f - b * b;
    const float disc = c * c - (Math::Vector3LengthSquared(w) - e * e - radius * radius) * d;
    if (disc < 0.0f)
        return false;
    const float root = std::sqrt(disc);
    float t = (-c - root) / d;
    if (!(t > 0.0f)) {
        t = (root - c) / d;  // from inside: the exit
        if (!(t > 0.0f))
            return false;
    }
    const float f = b * t + e;
    if (!(f >= -kCollisionFineTolerance && f <= 2.0f * halfLength + kCollisionFineTolerance))
        return false;
    state->point = Math::WithW(ray.origin + ray.direction * t, 1.0f);
    state->normal = Math::WithW((state->point - (bottom + axis * f)) * (1.0f / radius), 0.0f);
    *point = state->point;
    *normal = state->normal;
    return true;
}

// --- Cylinder ------------------------------------------------------------

bool CCollisionCylinder::RayCap(S_CYLINDER_RAY_STATE* state, const CCollisionRay& ray, Vector4* point,
                                Vector4* normal) const
{
    const float h = Dot3(axis, ray.direction);
    if (std::fabs(h) <= kCollisionTolerance)
        return false;
    const bool top = state->belowBottom ? false : (state->aboveTop ? true : h >= 0.0f);
    const Vector4 cap = GetEndPoint(top);
    const float t = (Dot3(axis, cap) - Dot3(axis, ray.origin)) / h;
    if (t < 0.0f)
        return false;
    const Vector4 p = ray.origin + ray.direction * t;
    if (Math::Vector3LengthSquared(p - cap) <= radius * radius) {
        state->point = Math::WithW(p, 1.0f);
        state->normal = Math::WithW(axis * (top ? 1.0f : -1.0f), 0.0f);
        *point = state->point;
        *normal = state->normal;
        return true;
    }
    if (state->belowBottom || state->aboveTop)
        return RaySide(state, ray, point, normal);
    return false;
}

bool CCollisionCylinder::RayCast(Vector4* point, Vector4* normal, const CCollisionRay& ray,
                                 const S_RAY_OPTIONS*) const
{
    S_CYLINDER_RAY_STATE state;
    if (!SetUpRay(&state, ray))
        return false;
    if (!state.belowBottom && !state.aboveTop && RaySide(&state, ray, point, normal))
        return true;
    return RayCap(&state, ray, point, normal);
}

bool CCollisionCylinder::IntersectsRay(const CCollisionRay& ray) const
{
    Vector4 point;
    Vector4 normal;
    return RayCast(&point, &normal, ray, nullptr);
}

// --- Capsule -------------------------------------------------------------

bool CCollisionCapsule::RayEndSphere(S_CYLINDER_RAY_STATE* state, const CCollisionRay& ray, bool top,
                                     bool originInside, Vector4* point, Vector4* normal) const
{
    const Vector4 end = GetEndPoint(top);
    const Vector4 offset = ray.origin - end;
    const float w = Dot3(offset, ray.direction);
    const float disc = w * w - (Math::Vector3LengthSquared(offset) - radius * radius);
    if (disc < 0.0f)
        return false;
    const float root = std::sqrt(disc);
    const float t = originInside ? root - w : -w - root;
    if (t < 0.0f)
        return false;
    const Vector4 p = ray.origin + ray.direction * t;
    // Only the end's outer half belongs to the capsule's surface.
    if (Dot3(axis * (top ? 1.0f : -1.0f), p - end) < -kCollisionFineTolerance)
        return false;
    state->point = Math::WithW(p, 1.0f);
    state->normal = Math::WithW((p - end) * (1.0f / radius), 0.0f);
    *point = state->point;
    *normal = state->normal;
    return true;
}

bool CCollisionCapsule::RayCast(Vector4* point, Vector4* normal, const CCollisionRay& ray,
                                const S_RAY_OPTIONS*) const
{
    S_CYLINDER_RAY_STATE state;
    if (!SetUpRay(&state, ray))
        return false;
    const bool beyondEnd = state.belowBottom || state.aboveTop;
    if (!beyondEnd && RaySide(&state, ray, point, normal))
        return true;
    const bool inside = ContainsPoint(ray.origin);
    if (inside && beyondEnd && RaySide(&state, ray, point, normal))
        return true;
    const float along = Dot3(ray.direction, axis);
    if (state.belowBottom) {
        if (RayEndSphere(&state, ray, false, inside, point, normal) ||
            (along > 0.0f && RayEndSphere(&state, ray, true, inside, point, normal)))
            return true;
    } else if (state.aboveTop) {
        if (RayEndSphere(&state, ray, true, inside, point, normal) ||
            (along < 0.0f && RayEndSphere(&state, ray, false, inside, point, normal)))
            return true;
    } else {
        return RayEndSphere(&state, ray, along > 0.0f, inside, point, normal);
    }
    return RaySide(&state, ray, point, normal);
}

bool CCollisionCapsule::IntersectsRay(const CCollisionRay& ray) const
{
    Vector4 point;
    Vector4 normal;
    return RayCast(&point, &normal, ray, nullptr);
}

}  // namespace qmgl
