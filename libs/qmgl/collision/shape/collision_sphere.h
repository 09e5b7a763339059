// qmgl::CCollisionSphere (shape type 1): centre and radius. Pure value type.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {

struct CCollisionAabb;
struct CCollisionRay;
struct S_RAY_HIT;
struct S_RAY_OPTIONS;
struct S_SUPPORT_FEATURE;

struct CCollisionSphere {
    Math::Vector4 centre;
    float radius = 0.0f;

    void GetAabb(CCollisionAabb* out) const;
    // |p - centre|^2 <= radius^2 (the contains-point entry of the world).
    bool ContainsPoint(const Math::Vector4& p) const;
    // The nearest surface point; the centre itself goes to centre + (radius, 0, 0).
    Math::Vector4 ClosestPoint(const Math::Vector4& p) const;
    Math::Vector4 SupportPoint(const Math::Vector4& unitDirection) const;
    void GetSupportFeature(S_SUPPORT_FEATURE* out, const Math::Vector4& unitDirection) const;

    bool RayCast(Math::Vector4* point, Math::Vector4* normal, const CCollisionRay& ray,
                 const S_RAY_OPTIONS* options) const;
    // Cheaper than RayCast: true at once when the origin lies in the sphere.
    bool IntersectsRay(const CCollisionRay& ray) const;
    // The hit from the squared-distance term k = |perp|^2 - radius^2 and the
    // foot g * direction of the centre on the ray's line.
    bool FinishRayHit(S_RAY_HIT* out, float k, const Math::Vector4& foot, const CCollisionRay& ray) const;
    void ClosestPointsToRay(Math::Vector4* spherePoint, float* t, const CCollisionRay& ray) const;

    // Centre moved as a point, radius times the matrix's scale.
    void Transform(const Math::Matrix44& m);

    void GetContactFeature(uint64_t* code) const;
    int GetFeaturePoints(Math::Vector4 points[4], uint16_t indices[4], Math::Vector4* normal, float* radius,
                         uint64_t code) const;
};

static_assert(sizeof(CCollisionSphere) == 32, "centre, radius, padding");

}  // namespace qmgl
