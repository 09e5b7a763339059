// The working records of the collision code that never form collision
// objects: planes, segments and rays, with their point, ray and closest-point
// queries. Every routine is a pure function of its inputs; none fails or
// allocates. Rays have unit directions (the routines do not normalise them),
// so a ray parameter is a distance.
#pragma once
#include "qmgl/core/math/math_types.h"

namespace qmgl {

struct CCollisionAabb;
struct CCollisionRay;
struct S_SUPPORT_FEATURE;

// A plane as one vector: unit normal in x, y, z and the distance term in w;
// p lies on the plane when normal . p + w = 0, on its positive side when > 0.
struct CCollisionPlane {
    Math::Vector4 plane;

    // The ray meets the plane: at its origin when the origin lies within the
    // tolerance of the plane, else ahead of it; false when the ray runs
    // parallel or away. Point w 1, normal the plane normal (w 0).
    bool IntersectRay(Math::Vector4* point, Math::Vector4* normal, const CCollisionRay& ray) const;
    bool IntersectsRay(const CCollisionRay& ray) const;
    // The point of the plane nearest the ray (w 1) and its ray parameter.
    void ClosestPointsToRay(Math::Vector4* planePoint, float* t, const CCollisionRay& ray) const;
};

// A segment from p0 (parameter 0) to p1 (parameter 1).
struct CCollisionSegment {
    Math::Vector4 p0;
    Math::Vector4 p1;

    void GetAabb(CCollisionAabb* out) const;  // made non-empty
    Math::Vector4 ClosestPoint(const Math::Vector4& p) const;
    // The unclamped parameter of p's projection; NaN for a segment of length 0.
    float GetParameter(const Math::Vector4& p) const;
    Math::Vector4 SupportPoint(const Math::Vector4& direction) const;
    void GetSupportFeature(S_SUPPORT_FEATURE* out, const Math::Vector4& direction) const;

    // The closest parameters between the segment (s in 0-1) and a ray (t).
    // A segment of length 0 is taken as its point p0: s = 0.
    void ClosestParametersToRay(float* s, float* t, const CCollisionRay& ray) const;
    // The segment point (w 1) of those parameters and t.
    void ClosestPointsToRay(Math::Vector4* segmentPoint, float* t, const CCollisionRay& ray) const;
    // The ray meets the segment when the two closest points agree within the
    // tolerance on x, y and z; the point is the segment point (w 1).
    bool IntersectRay(Math::Vector4* point, Math::Vector4* normal, const CCollisionRay& ray) const;
    bool IntersectsRay(const CCollisionRay& ray) const;

    // Both points moved by m: x, y, z through the 3x3 part plus the
    // translation row, w 0. TransformFull multiplies all four lanes by m.
    void Transform(const Math::Matrix44& m);
    void TransformFull(const Math::Matrix44& m);
    // About its midpoint, keeping its length: the direction becomes q's image of +Y.
    void Rotate(const Math::Quaternion& q);
    // The shortest rotation taking +Y onto the direction p0 -> p1.
    Math::Quaternion GetOrientation() const;
};

// A half-line: origin + t * direction for t >= 0, direction of unit length.
struct CCollisionRay {
    Math::Vector4 origin;
    Math::Vector4 direction;

    // The point of the ray nearest p (the origin when p lies behind it).
    Math::Vector4 ClosestPoint(const Math::Vector4& p) const;
    // The closest parameters between this ray (s) and ray b (t), both >= 0.
    void ClosestParameters(float* s, float* t, const CCollisionRay& b) const;
    // Origin moved as a point (w then 0), direction turned and normalised.
    void Transform(const Math::Matrix44& m);
};

namespace collision {

// True when, for each of the six planes, the origin lies within the
// tolerance of the plane or the ray runs towards it.
bool RayFacesPlanes(const CCollisionPlane planes[6], const CCollisionRay& ray);

}  // namespace collision

static_assert(sizeof(CCollisionPlane) == 16, "one vector");
static_assert(sizeof(CCollisionSegment) == 32, "two points");
static_assert(sizeof(CCollisionRay) == 32, "origin and direction");

}  // namespace qmgl
