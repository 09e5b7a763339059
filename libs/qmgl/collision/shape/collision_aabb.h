// qmgl::CCollisionAabb: the axis-aligned box of the collision code, maximum
// corner first. Every bounds operation of the collision system returns this
// order. Pure value type; nothing here fails or allocates.
#pragma once
#include "qmgl/core/math/math_types.h"

namespace qmgl {

struct CCollisionRay;
struct S_SLAB_HIT;
struct S_SUPPORT_FEATURE;

struct CCollisionAabb {
    Math::Vector4 max;  // largest x, y, z (w ignored)
    Math::Vector4 min;  // smallest x, y, z (w ignored)

    // False when the boxes are apart on x, y or z; touching faces overlap
    // (box_pair_tests.cpp).
    bool Overlaps(const CCollisionAabb& other) const;

    // Per axis: a flat (or NaN) axis gets min lowered by the tolerance.
    void EnsureNonEmpty();
    // Strictly inside the box widened by the tolerance on every side: the
    // pre-test of the tree walks, so that points on a face still pass.
    bool ContainsPoint(const Math::Vector4& p) const;

    // The nearest point of the box's surface (w 0); a point inside goes to
    // the nearest face.
    Math::Vector4 ClosestSurfacePoint(const Math::Vector4& p) const;
    Math::Vector4 SupportPoint(const Math::Vector4& direction) const;  // w 0
    // The face whose outward axis is most aligned with the direction.
    void GetSupportFace(S_SUPPORT_FEATURE* out, const Math::Vector4& direction) const;
    // The four corners of the face of `axis` (0-2) on the side of `sign`.
    void GetFaceCorners(Math::Vector4 corners[4], int axis, float sign) const;

    // The slab test: the entry (or, from inside, the exit) parameter and the
    // face normal there.
    bool RaySlab(S_SLAB_HIT* out, const CCollisionRay& ray) const;
    bool IntersectRay(Math::Vector4* point, Math::Vector4* normal, const CCollisionRay& ray) const;
    bool IntersectsRay(const CCollisionRay& ray) const;
    // The box point nearest the ray and the ray parameter (>= 0).
    void ClosestPointsToRay(Math::Vector4* boxPoint, float* t, const CCollisionRay& ray) const;
};

static_assert(sizeof(CCollisionAabb) == 32, "max then min");

}  // namespace qmgl
