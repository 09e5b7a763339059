// qmgl::CCollisionTriangle (shape type 4): three vertices (w 0) and the plane
// of the three points, normal = normalise((v0 - v1) x (v0 - v2)) (the
// right-hand normal of v0 -> v1 -> v2), d = -normal . v0. A degenerate
// triangle has a null or NaN normal; IsNonDegenerate tells them apart. Every
// routine that moves vertices recomputes or adjusts the plane. Pure value type.
#pragma once
#include <cstdint>

#include "qmgl/collision/shape/collision_lines.h"
#include "qmgl/core/math/math_types.h"

namespace qmgl {

struct CCollisionAabb;
struct S_RAY_OPTIONS;
struct S_SUPPORT_FEATURE;

struct CCollisionTriangle {
    Math::Vector4 v[3];
    CCollisionPlane plane;

    void GetAabb(CCollisionAabb* out) const;
    void UpdatePlane();

    // Within the tolerance of the plane and inside the edge prism.
    bool ContainsPoint(const Math::Vector4& p) const;
    bool ContainsPointInPrism(const Math::Vector4& p) const;
    bool IsAbove(const Math::Vector4& p) const;
    Math::Vector4 ClosestPoint(const Math::Vector4& p) const;
    Math::Vector4 ClosestPointByEdges(const Math::Vector4& p) const;
    Math::Vector4 ClosestPlanePoint(const Math::Vector4& p) const;
    Math::Vector4 SupportPoint(const Math::Vector4& direction) const;
    int SupportIndex(const Math::Vector4& direction) const;
    // normal x each edge, unnormalised (inward for a counter-clockwise winding).
    void GetEdgeNormals(Math::Vector4 out[3]) const;

    // Two-sided; the normal is the stored plane normal whichever side is hit.
    bool RayCast(Math::Vector4* point, Math::Vector4* normal, const CCollisionRay& ray,
                 const S_RAY_OPTIONS* options) const;
    bool IntersectRay(Math::Vector4* point, const CCollisionRay& ray) const;
    bool IntersectsRay(const CCollisionRay& ray) const;
    void ClosestPointsToRay(Math::Vector4* trianglePoint, float* t, const CCollisionRay& ray) const;

    // The plane is (normal, -normal . v0) with the normal used as given.
    void SetWithNormal(const Math::Vector4& a, const Math::Vector4& b, const Math::Vector4& c,
                       const Math::Vector4& normal);
    void Transform(const Math::Matrix44& m);
    void Translate(const Math::Vector4& offset);
    void Scale(const Math::Vector4& factors);  // about the centroid
    void Rotate(const Math::Quaternion& q);    // afterwards GetOrientation() is q
    // Basis Y = plane normal, Z = towards v0 from the centroid, X = Y x Z.
    Math::Quaternion GetOrientation() const;
    static bool IsNonDegenerate(const Math::Vector4& p0, const Math::Vector4& p1, const Math::Vector4& p2);

    void GetContactFeature(uint64_t* code) const;
    int GetFeaturePoints(Math::Vector4 points[4], uint16_t indices[4], Math::Vector4* normal, float* radius,
                         uint64_t code) const;
};

static_assert(sizeof(CCollisionTriangle) == 64, "three vertices and the plane");

namespace collision {

// w = 0 on one vector, or on the three vertices of a triangle.
void ClearW(Math::Vector4* v);
void ClearW(CCollisionTriangle* triangle);

}  // namespace collision
}  // namespace qmgl
