// What the mesh queries need of each convex kind that meets a triangle mesh:
// the shape-versus-triangle routines the leaf walkers run, the tests of the
// shape against a tree node's box, the move into mesh space, the margin the
// gatherers read and the support and closest points the contact reducer
// uses. One traits record per kind, so that the walkers, traversals and
// entries are written once. Internal to the collision module; included only
// by the mesh query sources.
#pragma once
#include <algorithm>
#include <cmath>

#include "qmgl/collision/pair/box_pair_tests.h"
#include "qmgl/collision/pair/capsule_cylinder_pairs.h"
#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/collision/shape/collision_capsule.h"
#include "qmgl/collision/shape/collision_lines.h"
#include "qmgl/collision/mesh/collision_mesh_shape.h"
#include "qmgl/collision/shape/collision_sphere.h"
#include "qmgl/collision/shape/collision_triangle.h"
#include "qmgl/collision/pair/aabb_triangle_sat.h"
#include "qmgl/collision/pair/convex_solver_pairs.h"
#include "qmgl/collision/pair/plane_queries.h"
#include "qmgl/collision/mesh/polyhedron_pair_tests.h"
#include "qmgl/collision/pair/segment_box_pairs.h"
#include "qmgl/collision/pair/segment_tests.h"
#include "qmgl/collision/pair/sphere_pair_tests.h"
#include "qmgl/collision/pair/triangle_pair_tests.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_arithmetic.h"

namespace qmgl::collision {

using Math::Vector4;

// The node box as an oriented box, for the pair routines that take one.
inline CCollisionBox NodeBox(const CCollisionAabb& bounds)
{
    CCollisionBox box;
    box.SetFromAabb(bounds);
    return box;
}

// The polyhedron as seen from a space whose matrix inverse is `inverse`:
// its placement rows carried through the inverse, the rest kept (the
// resource's count is not touched).
inline void PolyhedronToSpace(CCollisionPolyhedron* out, const CCollisionPolyhedron& polyhedron,
                              const Math::Matrix44& inverse)
{
    *out = polyhedron;
    out->matrix = Math::MatrixMultiply(polyhedron.matrix, inverse);
}

template <typename Shape>
struct MeshShapeKind;

template <>
struct MeshShapeKind<CCollisionBox> {
    using Shape = CCollisionBox;
    static bool Contact(Vector4* a, Vector4* b, const Shape& s, const CCollisionTriangle& t)
    {
        return BoxTriangleContact(a, b, s, t, nullptr);
    }
    static bool PlaneContact(Vector4* a, Vector4* b, const Shape& s, const CCollisionPlane& p)
    {
        return BoxPlanePenetration(a, b, &s, &p, nullptr);
    }
    static bool Overlap(const Shape& s, const CCollisionTriangle& t) { return s.IntersectsTriangle(t); }
    static bool Closest(Vector4* a, Vector4* b, const Shape& s, const CCollisionTriangle& t)
    {
        return BoxTriangleClosestPoints(a, b, s, t);
    }
    static bool NodeOverlap(const Shape& s, const CCollisionAabb& n) { return BoxAabbOverlap(s, n); }
    static bool NodeClosest(Vector4* a, Vector4* b, const Shape& s, const CCollisionAabb& n)
    {
        return BoxBoxClosestPoints(a, b, s, NodeBox(n));
    }
    static void ToMeshSpace(Shape* s, const Math::Matrix44& inverse) { s->Transform(inverse); }
    static float Margin(const Shape& s) { return std::max({s.halfExtents.x, s.halfExtents.y, s.halfExtents.z}); }
    static Vector4 Support(const Shape& s, const Vector4& d) { return s.SupportPoint(d); }
    static Vector4 Closest(const Shape& s, const Vector4& p) { return s.ClosestPoint(p); }
};

template <>
struct MeshShapeKind<CCollisionSphere> {
    using Shape = CCollisionSphere;
    static bool Contact(Vector4* a, Vector4* b, const Shape& s, const CCollisionTriangle& t)
    {
        return TriangleSphereContact(a, b, s, t, nullptr);
    }
    static bool PlaneContact(Vector4* a, Vector4* b, const Shape& s, const CCollisionPlane& p)
    {
        return SpherePlanePenetration(a, b, &s, &p, nullptr);
    }
    static bool Overlap(const Shape& s, const CCollisionTriangle& t) { return SphereTriangleOverlap(s, t); }
    static bool Closest(Vector4* a, Vector4* b, const Shape& s, const CCollisionTriangle& t)
    {
        return SphereTriangleClosestPoints(a, b, s, t);
    }
    static bool NodeOverlap(const Shape& s, const CCollisionAabb& n) { return SphereAabbOverlap(s, n); }
    static bool NodeClosest(Vector4* a, Vector4* b, const Shape& s, const CCollisionAabb& n)
    {
        return BoxSphereClosestPoints(b, a, NodeBox(n), s);
    }
    static void ToMeshSpace(Shape* s, const Math::Matrix44& inverse) { s->Transform(inverse); }
    static float Margin(const Shape& s) { return s.radius; }
    static Vector4 Support(const Shape& s, const Vector4& d) { return s.SupportPoint(d); }
    static Vector4 Closest(const Shape& s, const Vector4& p) { return s.ClosestPoint(p); }
};

template <>
struct MeshShapeKind<CCollisionCylinder> {
    using Shape = CCollisionCylinder;
    static bool Contact(Vector4* a, Vector4* b, const Shape& s, const CCollisionTriangle& t)
    {
        return CylinderTrianglePenetration(a, b, s, t, nullptr);
    }
    static bool PlaneContact(Vector4* a, Vector4* b, const Shape& s, const CCollisionPlane& p)
    {
        return CylinderPlanePenetration(a, b, &s, &p, nullptr);
    }
    static bool Overlap(const Shape& s, const CCollisionTriangle& t) { return CylinderTriangleOverlap(s, t); }
    static bool Closest(Vector4* a, Vector4* b, const Shape& s, const CCollisionTriangle& t)
    {
        return CylinderTriangleClosestPoints(a, b, s, t);
    }
    static bool NodeOverlap(const Shape& s, const CCollisionAabb& n) { return CylinderAabbOverlap(s, n); }
    static bool NodeClosest(Vector4* a, Vector4* b, const Shape& s, const CCollisionAabb& n)
    {
        return BoxCylinderClosestPoints(b, a, NodeBox(n), s);
    }
    static void ToMeshSpace(Shape* s, const Math::Matrix44& inverse) { s->Transform(inverse); }
    static float Margin(const Shape& s) { return std::max(s.halfLength, s.radius); }
    static Vector4 Support(const Shape& s, const Vector4& d) { return s.SupportPoint(d); }
    static Vector4 Closest(const Shape& s, const Vector4& p) { return s.ClosestPoint(p); }
};

template <>
struct MeshShapeKind<CCollisionCapsule> {
    using Shape = CCollisionCapsule;
    static bool Contact(Vector4* a, Vector4* b, const Shape& s, const CCollisionTriangle& t)
    {
        return CapsuleTriangleContact(a, b, s, t, nullptr);
    }
    static bool PlaneContact(Vector4* a, Vector4* b, const Shape& s, const CCollisionPlane& p)
    {
        return CapsulePlanePenetration(a, b, &s, &p, nullptr);
    }
    static bool Overlap(const Shape& s, const CCollisionTriangle& t) { return CapsuleTriangleOverlap(s, t); }
    static bool Closest(Vector4* a, Vector4* b, const Shape& s, const CCollisionTriangle& t)
    {
        return CapsuleTriangleClosestPoints(a, b, s, t);
    }
    static bool NodeOverlap(const Shape& s, const CCollisionAabb& n) { return CapsuleAabbOverlap(s, n); }
    static bool NodeClosest(Vector4* a, Vector4* b, const Shape& s, const CCollisionAabb& n)
    {
        return BoxCapsuleClosestPoints(b, a, NodeBox(n), s);
    }
    static void ToMeshSpace(Shape* s, const Math::Matrix44& inverse) { s->Transform(inverse); }
    static float Margin(const Shape& s) { return std::max(s.halfLength, s.radius); }
    static Vector4 Support(const Shape& s, const Vector4& d) { return s.SupportPoint(d); }
    static Vector4 Closest(const Shape& s, const Vector4& p) { return s.ClosestPoint(p); }
};

template <>
struct MeshShapeKind<CCollisionTriangle> {
    using Shape = CCollisionTriangle;
    static bool Contact(Vector4* a, Vector4* b, const Shape& s, const CCollisionTriangle& t)
    {
        return TriangleTriangleContact(a, b, s, t, nullptr);
    }
    static bool PlaneContact(Vector4* a, Vector4* b, const Shape& s, const CCollisionPlane& p)
    {
        return TrianglePlanePenetration(a, b, &s, &p, nullptr);
    }
    static bool Overlap(const Shape& s, const CCollisionTriangle& t) { return TriangleTriangleOverlap(s, t); }
    static bool Closest(Vector4* a, Vector4* b, const Shape& s, const CCollisionTriangle& t)
    {
        return TriangleTriangleClosestPoints(a, b, s, t);
    }
    static bool NodeOverlap(const Shape& s, const CCollisionAabb& n) { return TriangleAabbOverlap(s, n); }
    static bool NodeClosest(Vector4* a, Vector4* b, const Shape& s, const CCollisionAabb& n)
    {
        return BoxTriangleClosestPoints(b, a, NodeBox(n), s);
    }
    static void ToMeshSpace(Shape* s, const Math::Matrix44& inverse) { s->Transform(inverse); }
    static float Margin(const Shape&) { return 1.0f; }
    static Vector4 Support(const Shape& s, const Vector4& d) { return s.SupportPoint(d); }
    static Vector4 Closest(const Shape& s, const Vector4& p) { return s.ClosestPoint(p); }
};

template <>
struct MeshShapeKind<CCollisionPolyhedron> {
    using Shape = CCollisionPolyhedron;
    static bool Contact(Vector4* a, Vector4* b, const Shape& s, const CCollisionTriangle& t)
    {
        return PolyhedronTriangleContact(a, b, s, t, nullptr);
    }
    static bool PlaneContact(Vector4* a, Vector4* b, const Shape& s, const CCollisionPlane& p)
    {
        return PolyhedronPlanePenetration(a, b, &s, &p, nullptr);
    }
    static bool Overlap(const Shape& s, const CCollisionTriangle& t) { return PolyhedronTriangleOverlap(s, t); }
    static bool Closest(Vector4* a, Vector4* b, const Shape& s, const CCollisionTriangle& t)
    {
        return PolyhedronTriangleClosestPoints(a, b, s, t);
    }
    static bool NodeOverlap(const Shape& s, const CCollisionAabb& n) { return PolyhedronAabbOverlap(s, n); }
    static bool NodeClosest(Vector4* a, Vector4* b, const Shape& s, const CCollisionAabb& n)
    {
        return BoxPolyhedronClosestPoints(b, a, NodeBox(n), s);
    }
    static void ToMeshSpace(Shape* s, const Math::Matrix44& inverse) { PolyhedronToSpace(s, *s, inverse); }
    static float Margin(const Shape& s)
    {
        Vector4 half;
        s.GetHalfExtents(&half);
        return std::max({half.x, half.y, half.z});
    }
    static Vector4 Support(const Shape& s, const Vector4& d) { return s.SupportPoint(d); }
    static Vector4 Closest(const Shape& s, const Vector4& p) { return s.ClosestPoint(p); }
};

// A segment has no volume: it touches a triangle only where it crosses it,
// and that crossing is both points of its contact.
template <>
struct MeshShapeKind<CCollisionSegment> {
    using Shape = CCollisionSegment;
    static bool Contact(Vector4* a, Vector4* b, const Shape& s, const CCollisionTriangle& t)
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
    static bool PlaneContact(Vector4* a, Vector4* b, const Shape& s, const CCollisionPlane& p)
    {
        return SegmentPlanePenetration(a, b, &s, &p, nullptr);
    }
    static bool Overlap(const Shape& s, const CCollisionTriangle& t)
    {
        CSegmentTriangleTest test;
        test.segment = &s;
        test.triangle = &t;
        return test.Intersects();
    }
    static bool Closest(Vector4* a, Vector4* b, const Shape& s, const CCollisionTriangle& t)
    {
        CSegmentTriangleTest test;
        test.segment = &s;
        test.triangle = &t;
        return test.ClosestPoints(b, a, nullptr);
    }
    static bool NodeOverlap(const Shape& s, const CCollisionAabb& n) { return SegmentAabbOverlap(s, n); }
    static bool NodeClosest(Vector4* a, Vector4* b, const Shape& s, const CCollisionAabb& n)
    {
        return SegmentAabbClosestPoints(a, b, s, n);
    }
    static void ToMeshSpace(Shape* s, const Math::Matrix44& inverse) { s->Transform(inverse); }
    // The larger of 1 and half the segment's length.
    static float Margin(const Shape& s)
    {
        const Vector4 d = s.p1 - s.p0;
        return std::max(1.0f, 0.5f * std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z));
    }
    static Vector4 Support(const Shape& s, const Vector4& d) { return s.SupportPoint(d); }
    static Vector4 Closest(const Shape& s, const Vector4& p) { return s.ClosestPoint(p); }
};

}  // namespace qmgl::collision
