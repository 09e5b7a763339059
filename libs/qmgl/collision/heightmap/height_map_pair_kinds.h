// The per-kind pieces of the height-map pair routines: the support point
// of the plane pre-test and the shape-versus-triangle routines, each with
// the shape first and a gathered terrain triangle second. Included only by
// the height-map pair sources.
#pragma once
#include "qmgl/collision/pair/aabb_triangle_sat.h"
#include "qmgl/collision/pair/capsule_cylinder_pairs.h"
#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/collision/shape/collision_capsule.h"
#include "qmgl/collision/shape/collision_lines.h"
#include "qmgl/collision/mesh/collision_mesh_shape.h"
#include "qmgl/collision/shape/collision_sphere.h"
#include "qmgl/collision/shape/collision_triangle.h"
#include "qmgl/collision/pair/convex_solver_pairs.h"
#include "qmgl/collision/mesh/mesh_shape_queries.h"
#include "qmgl/collision/mesh/polyhedron_pair_tests.h"
#include "qmgl/collision/pair/segment_tests.h"
#include "qmgl/collision/pair/sphere_pair_tests.h"
#include "qmgl/collision/pair/triangle_pair_tests.h"
#include "qmgl/core/math/vector_arithmetic.h"

namespace qmgl::collision {

template <typename Shape>
struct HeightMapPairKind;

// The kinds whose support point always exists.
template <typename Shape>
struct HeightMapPlainSupport {
    static bool Support(Math::Vector4* out, const Shape& s, const Math::Vector4& d)
    {
        *out = s.SupportPoint(d);
        return true;
    }
};

template <>
struct HeightMapPairKind<CCollisionAabb> : HeightMapPlainSupport<CCollisionAabb> {
    static bool Overlap(const CCollisionAabb& s, const CCollisionTriangle& t) { return TriangleAabbOverlap(t, s); }
    static bool Closest(Math::Vector4* a, Math::Vector4* b, const CCollisionAabb& s, const CCollisionTriangle& t)
    {
        return AabbTriangleClosestPointsIfApart(a, b, s, t);
    }
    static bool Contact(Math::Vector4* a, Math::Vector4* b, const CCollisionAabb& s, const CCollisionTriangle& t)
    {
        return AabbTriangleContact(a, b, s, t, nullptr);
    }
};

template <>
struct HeightMapPairKind<CCollisionBox> : HeightMapPlainSupport<CCollisionBox> {
    static bool Overlap(const CCollisionBox& s, const CCollisionTriangle& t) { return s.IntersectsTriangle(t); }
    static bool Closest(Math::Vector4* a, Math::Vector4* b, const CCollisionBox& s, const CCollisionTriangle& t)
    {
        return BoxTriangleClosestPoints(a, b, s, t);
    }
    static bool Contact(Math::Vector4* a, Math::Vector4* b, const CCollisionBox& s, const CCollisionTriangle& t)
    {
        return BoxTriangleContact(a, b, s, t, nullptr);
    }
};

template <>
struct HeightMapPairKind<CCollisionMesh> {
    static bool Support(Math::Vector4* out, const CCollisionMesh& s, const Math::Vector4& d)
    {
        return s.SupportPoint(out, d);
    }
    static bool Overlap(const CCollisionMesh& s, const CCollisionTriangle& t) { return MeshOverlap(s, t); }
    static bool Closest(Math::Vector4* a, Math::Vector4* b, const CCollisionMesh& s, const CCollisionTriangle& t)
    {
        return MeshClosestPoints(a, b, s, t);
    }
    static bool Contact(Math::Vector4* a, Math::Vector4* b, const CCollisionMesh& s, const CCollisionTriangle& t)
    {
        return MeshContact(a, b, s, t, nullptr);
    }
};

template <>
struct HeightMapPairKind<CCollisionCapsule> : HeightMapPlainSupport<CCollisionCapsule> {
    static bool Overlap(const CCollisionCapsule& s, const CCollisionTriangle& t)
    {
        return CapsuleTriangleOverlap(s, t);
    }
    static bool Closest(Math::Vector4* a, Math::Vector4* b, const CCollisionCapsule& s, const CCollisionTriangle& t)
    {
        return CapsuleTriangleClosestPoints(a, b, s, t);
    }
    static bool Contact(Math::Vector4* a, Math::Vector4* b, const CCollisionCapsule& s, const CCollisionTriangle& t)
    {
        return CapsuleTriangleContact(a, b, s, t, nullptr);
    }
};

template <>
struct HeightMapPairKind<CCollisionCylinder> : HeightMapPlainSupport<CCollisionCylinder> {
    static bool Overlap(const CCollisionCylinder& s, const CCollisionTriangle& t)
    {
        return CylinderTriangleOverlap(s, t);
    }
    static bool Closest(Math::Vector4* a, Math::Vector4* b, const CCollisionCylinder& s, const CCollisionTriangle& t)
    {
        return CylinderTriangleClosestPoints(a, b, s, t);
    }
    static bool Contact(Math::Vector4* a, Math::Vector4* b, const CCollisionCylinder& s, const CCollisionTriangle& t)
    {
        return CylinderTrianglePenetration(a, b, s, t, nullptr);
    }
};

template <>
struct HeightMapPairKind<CCollisionPolyhedron> : HeightMapPlainSupport<CCollisionPolyhedron> {
    static bool Overlap(const CCollisionPolyhedron& s, const CCollisionTriangle& t)
    {
        return PolyhedronTriangleOverlap(s, t);
    }
    static bool Closest(Math::Vector4* a, Math::Vector4* b, const CCollisionPolyhedron& s,
                        const CCollisionTriangle& t)
    {
        return PolyhedronTriangleClosestPoints(a, b, s, t);
    }
    static bool Contact(Math::Vector4* a, Math::Vector4* b, const CCollisionPolyhedron& s,
                        const CCollisionTriangle& t)
    {
        return PolyhedronTriangleContact(a, b, s, t, nullptr);
    }
};

template <>
struct HeightMapPairKind<CCollisionSegment> : HeightMapPlainSupport<CCollisionSegment> {
    static bool Overlap(const CCollisionSegment& s, const CCollisionTriangle& t)
    {
        CSegmentTriangleTest test;
        test.segment = &s;
        test.triangle = &t;
        return test.Intersects();
    }
    static bool Closest(Math::Vector4* a, Math::Vector4* b, const CCollisionSegment& s, const CCollisionTriangle& t)
    {
        CSegmentTriangleTest test;
        test.segment = &s;
        test.triangle = &t;
        return test.ClosestPoints(b, a, nullptr);
    }
    // A crossing segment touches the triangle at one point.
    static bool Contact(Math::Vector4* a, Math::Vector4* b, const CCollisionSegment& s, const CCollisionTriangle& t)
    {
        CSegmentTriangleTest test;
        test.segment = &s;
        test.triangle = &t;
        if (!test.Intersects())
            return false;
        *a = Math::WithW(test.hitPoint, 1.0f);
        *b = *a;
        return true;
    }
};

template <>
struct HeightMapPairKind<CCollisionSphere> : HeightMapPlainSupport<CCollisionSphere> {
    static bool Overlap(const CCollisionSphere& s, const CCollisionTriangle& t) { return SphereTriangleOverlap(s, t); }
    static bool Closest(Math::Vector4* a, Math::Vector4* b, const CCollisionSphere& s, const CCollisionTriangle& t)
    {
        return SphereTriangleClosestPoints(a, b, s, t);
    }
    static bool Contact(Math::Vector4* a, Math::Vector4* b, const CCollisionSphere& s, const CCollisionTriangle& t)
    {
        return TriangleSphereContact(a, b, s, t, nullptr);
    }
};

template <>
struct HeightMapPairKind<CCollisionTriangle> : HeightMapPlainSupport<CCollisionTriangle> {
    static bool Overlap(const CCollisionTriangle& s, const CCollisionTriangle& t)
    {
        return TriangleTriangleOverlap(s, t);
    }
    static bool Closest(Math::Vector4* a, Math::Vector4* b, const CCollisionTriangle& s,
                        const CCollisionTriangle& t)
    {
        return TriangleTriangleClosestPoints(a, b, s, t);
    }
    static bool Contact(Math::Vector4* a, Math::Vector4* b, const CCollisionTriangle& s,
                        const CCollisionTriangle& t)
    {
        return TriangleTriangleContact(a, b, s, t, nullptr);
    }
};

}  // namespace qmgl::collision
