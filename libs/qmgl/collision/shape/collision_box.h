// qmgl::CCollisionBox (shape type 0): an oriented box. A point q lies in box
// space at ((q - centre) . axes[i]) for i = 0, 1, 2; the local bounds are
// {halfExtents, -halfExtents}. The axes are unit length and perpendicular
// (w 0), the half extents >= 0 (w 0). Pure value type: no routine fails or
// allocates.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {

struct CCollisionAabb;
struct CCollisionPlane;
struct CCollisionTriangle;
struct CCollisionRay;
struct S_RAY_OPTIONS;
struct S_SLAB_HIT;
struct S_SUPPORT_FEATURE;

struct CCollisionBox {
    Math::Vector4 centre;
    Math::Vector4 axes[3];
    Math::Vector4 halfExtents;

    // Bounds and point queries.
    void GetAabb(CCollisionAabb* out) const;
    // Strictly inside the box widened by the tolerance.
    bool ContainsPoint(const Math::Vector4& p) const;
    // The nearest surface point; a point inside goes to the nearest face.
    Math::Vector4 ClosestPoint(const Math::Vector4& p) const;
    Math::Vector4 SupportPoint(const Math::Vector4& direction) const;
    void GetSupportFace(S_SUPPORT_FEATURE* out, const Math::Vector4& direction) const;
    void GetFaceCorners(Math::Vector4 corners[4], int axis, float sign) const;

    // Ray casts: the entry point (the exit from inside) and outward normal.
    bool RayCast(Math::Vector4* point, Math::Vector4* normal, const CCollisionRay& ray,
                 const S_RAY_OPTIONS* options) const;
    bool IntersectRay(S_SLAB_HIT* out, const CCollisionRay& ray) const;
    bool IntersectsRay(const CCollisionRay& ray) const;
    void ClosestPointsToRay(Math::Vector4* boxPoint, float* t, const CCollisionRay& ray) const;

    // Set-ups (w lanes of centre and extents written 0).
    void Set(const Math::Vector4& c, const Math::Vector4& a0, const Math::Vector4& a1,
             const Math::Vector4& a2, const Math::Vector4& h);
    void SetFromAxes(const Math::Vector4& c, const Math::Vector4 axesIn[3], const Math::Vector4& h);
    void SetFromAabb(const CCollisionAabb& bounds);
    void SetFromTransform(const Math::Vector4& c, const Math::Quaternion& q, const Math::Vector4& h);
    void Rotate(const Math::Quaternion& q);
    Math::Quaternion GetOrientation() const;
    // Moved by a rotation times uniform scale: extents scaled, axes kept unit.
    void Transform(const Math::Matrix44& m);

    Math::Vector4 LocalToWorld(const Math::Vector4& q) const;
    Math::Vector4 WorldToLocal(const Math::Vector4& p) const;
    Math::Vector4 LocalToWorldVector(const Math::Vector4& v) const;
    Math::Vector4 WorldToLocalVector(const Math::Vector4& v) const;
    // Faces 0-2 are +axes[0..2], 3-5 the negative sides.
    CCollisionPlane GetFacePlane(int face) const;
    // In the order +axes[0], -axes[0], +axes[1], -axes[1], +axes[2], -axes[2].
    void GetFacePlanes(CCollisionPlane planes[6]) const;
    bool IsValid() const;
    // Separating axes with the triangle moved into the box's frame
    // (triangle_overlap.cpp); touching counts.
    bool IntersectsTriangle(const CCollisionTriangle& triangle) const;

    // Contact features (codes of contact_features.h).
    void GetContactFeature(uint64_t* code, const Math::Vector4& point, const Math::Vector4& normal) const;
    // The face (4), edge (2) or vertex (1) most aligned with the direction,
    // with its world points and vertex codes; 0 when no axis is decisive.
    int GetSupportFeature(Math::Vector4 points[4], uint32_t codes[4], const Math::Vector4& direction) const;
    int GetFeaturePoints(Math::Vector4 points[4], uint16_t indices[4], Math::Vector4* normal, float* radius,
                         uint64_t code) const;
    // The box-space position of a vertex code (a flat axis widened on its
    // negative side).
    Math::Vector4 VertexLocalPosition(uint32_t vertexCode) const;
};

static_assert(sizeof(CCollisionBox) == 80, "centre, three axes, half extents");

}  // namespace qmgl
