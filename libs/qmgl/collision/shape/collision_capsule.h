// qmgl::CCollisionCapsule (shape type 3) and qmgl::CCollisionCylinder (shape
// type 2) share one layout: the core segment runs from centre -
// halfLength * axis (bottom) to centre + halfLength * axis (top). The
// cylinder has flat caps there, the capsule half-spheres of the same radius.
// Local space puts the axis on +Y. Routines that read only the shared fields
// live on CCollisionAxialShape and serve both. Pure value types.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "qmgl/collision/shape/collision_lines.h"

namespace qmgl {

struct CCollisionAabb;
struct CCollisionSphere;
struct S_RAY_OPTIONS;
struct S_SUPPORT_FEATURE;

// Scratch of the capsule and cylinder ray tests, one per query.
struct S_CYLINDER_RAY_STATE {
    Math::Vector4 point;
    Math::Vector4 normal;
    uint8_t parallel = 0;
    uint8_t belowBottom = 0;
    uint8_t aboveTop = 0;
};

struct CCollisionAxialShape {
    Math::Vector4 centre;
    Math::Vector4 axis;  // unit, w 0
    float halfLength = 0.0f;
    float radius = 0.0f;

    CCollisionSegment GetSegment() const;  // bottom to top, w 0
    Math::Vector4 GetEndPoint(bool top) const;
    CCollisionPlane GetCapPlane(bool top) const;
    // The side line facing the direction; false when the direction is
    // (nearly) along the axis. *cosine receives direction . axis.
    bool GetSideSegment(float* cosine, S_SUPPORT_FEATURE* out, const Math::Vector4& direction) const;

    // The ray set-up shared by both shapes and their boolean forms: false
    // when the ray's line passes farther than the radius from the axis.
    bool SetUpRay(S_CYLINDER_RAY_STATE* state, const CCollisionRay& ray) const;
    // The ray against the side surface (never hits when parallel).
    bool RaySide(S_CYLINDER_RAY_STATE* state, const CCollisionRay& ray, Math::Vector4* point,
                 Math::Vector4* normal) const;

    void SetFromEndPoints(const Math::Vector4& p0, const Math::Vector4& p1, float r);
    void Transform(const Math::Matrix44& m);
    void Rotate(const Math::Quaternion& q);
    Math::Quaternion GetOrientation() const;
    // Both end points of the axis for an edge code, else the end named by
    // the first index.
    int GetFeaturePoints(Math::Vector4 points[4], uint16_t indices[4], Math::Vector4* normal, float* radiusOut,
                         uint64_t code) const;
};

struct CCollisionCapsule : CCollisionAxialShape {
    void GetAabb(CCollisionAabb* out) const;
    bool ContainsPoint(const Math::Vector4& p) const;
    Math::Vector4 ClosestPoint(const Math::Vector4& p) const;
    Math::Vector4 SupportPoint(const Math::Vector4& unitDirection) const;
    // The side line facing the direction, or the support point of the end
    // on its side (1 or 2 points): the region that touches a plane facing
    // the direction, as the contact feature codes read it.
    void GetSupportRegion(S_SUPPORT_FEATURE* out, const Math::Vector4& unitDirection) const;
    // The candidate lowest points toward a unit direction for the terrain
    // gathering (1-4 points): the side line when the direction is nearly
    // across the axis; the near end's support point; and, when the
    // direction is not along the axis, the point where the line from the
    // far end's centre along it leaves the surface. A capsule of half length
    // 0 gives its one sphere point; a zero direction gives the centre.
    void GetSupportFeature(S_SUPPORT_FEATURE* out, const Math::Vector4& unitDirection) const;
    // The sphere of one end; returns +1 for the top, -1 for the bottom.
    float GetEndSphere(CCollisionSphere* out, bool top) const;

    bool RayCast(Math::Vector4* point, Math::Vector4* normal, const CCollisionRay& ray,
                 const S_RAY_OPTIONS* options) const;
    bool IntersectsRay(const CCollisionRay& ray) const;
    bool RayEndSphere(S_CYLINDER_RAY_STATE* state, const CCollisionRay& ray, bool top, bool originInside,
                      Math::Vector4* point, Math::Vector4* normal) const;
    void ClosestPointsToRay(Math::Vector4* capsulePoint, float* t, const CCollisionRay& ray) const;

    void GetContactFeature(uint64_t* code, const Math::Vector4& point, const Math::Vector4& normal) const;
};

struct CCollisionCylinder : CCollisionAxialShape {
    void GetAabb(CCollisionAabb* out) const;
    bool ContainsPoint(const Math::Vector4& p) const;
    Math::Vector4 ClosestPoint(const Math::Vector4& p) const;
    Math::Vector4 SupportPoint(const Math::Vector4& direction) const;
    void GetSupportFeature(S_SUPPORT_FEATURE* out, const Math::Vector4& direction) const;

    bool RayCast(Math::Vector4* point, Math::Vector4* normal, const CCollisionRay& ray,
                 const S_RAY_OPTIONS* options) const;
    bool IntersectsRay(const CCollisionRay& ray) const;
    bool RayCap(S_CYLINDER_RAY_STATE* state, const CCollisionRay& ray, Math::Vector4* point,
                Math::Vector4* normal) const;
    void ClosestPointsToRay(Math::Vector4* cylinderPoint, float* t, const CCollisionRay& ray) const;

    void GetContactFeature(uint64_t* code, const Math::Vector4& point, const Math::Vector4& normal) const;
};

static_assert(sizeof(CCollisionCapsule) == 48, "centre, axis, half length, radius");
static_assert(sizeof(CCollisionCylinder) == 48, "the capsule's layout");
static_assert(sizeof(S_CYLINDER_RAY_STATE) == 48, "point, normal, three flags");

namespace collision {

// A unit vector perpendicular to v (w 0), built by zeroing v's smallest
// component and swapping the other two with one sign change.
Math::Vector4 PerpendicularUnit(const Math::Vector4& v);
// The normalised shortest rotation taking +Y onto the direction.
Math::Quaternion RotationFromYAxis(const Math::Vector4& direction);

}  // namespace collision
}  // namespace qmgl
