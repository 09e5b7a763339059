#include "qmgl/collision/pair/sphere_pair_tests.h"

#include <cmath>

#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/collision/shape/collision_capsule.h"
#include "qmgl/collision/shape/collision_contact.h"
#include "qmgl/collision/shape/collision_lines.h"
#include "qmgl/collision/mesh/collision_mesh_shape.h"
#include "qmgl/collision/shape/collision_sphere.h"
#include "qmgl/collision/shape/collision_tolerances.h"
#include "qmgl/collision/shape/collision_triangle.h"
#include "qmgl/collision/shape/contact_features.h"
#include "qmgl/collision/shape/shape_math.h"

namespace qmgl::collision {

namespace {

// What each kind contributes: whether it holds the centre, its point
// nearest the centre, and the point used when that nearest point is the
// centre itself.
bool Holds(const CCollisionAabb& s, const Vector4& c)
{
    for (int i = 0; i < 3; ++i) {
        const float v = Math::Lane(c, i);
        if (!(Math::Lane(s.min, i) - kCollisionTolerance < v && v < Math::Lane(s.max, i) + kCollisionTolerance))
            return false;
    }
    return true;
}
Vector4 Nearest(const CCollisionAabb& s, const Vector4& c) { return s.ClosestSurfacePoint(c); }
Vector4 Reference(const CCollisionAabb& s) { return (s.max + s.min) * 0.5f; }

bool Holds(const CCollisionBox& s, const Vector4& c) { return s.ContainsPoint(c); }
Vector4 Nearest(const CCollisionBox& s, const Vector4& c) { return s.ClosestPoint(c); }
Vector4 Reference(const CCollisionBox& s) { return s.centre; }

bool Holds(const CCollisionCapsule& s, const Vector4& c) { return s.ContainsPoint(c); }
Vector4 Nearest(const CCollisionCapsule& s, const Vector4& c) { return s.ClosestPoint(c); }
Vector4 Reference(const CCollisionCapsule& s) { return s.centre; }

bool Holds(const CCollisionCylinder& s, const Vector4& c) { return s.ContainsPoint(c); }
Vector4 Nearest(const CCollisionCylinder& s, const Vector4& c) { return s.ClosestPoint(c); }
Vector4 Reference(const CCollisionCylinder& s) { return s.centre; }

bool Holds(const CCollisionPolyhedron& s, const Vector4& c) { return s.ContainsPoint(c); }
Vector4 Nearest(const CCollisionPolyhedron& s, const Vector4& c) { return s.ClosestPoint(c); }
Vector4 Reference(const CCollisionPolyhedron& s) { return s.matrix.r[3]; }

bool Holds(const CCollisionSegment&, const Vector4&) { return false; }
Vector4 Nearest(const CCollisionSegment& s, const Vector4& c) { return s.ClosestPoint(c); }
Vector4 Reference(const CCollisionSegment& s) { return (s.p0 + s.p1) * 0.5f; }

bool Holds(const CCollisionSphere& s, const Vector4& c)
{
    return Math::Vector3LengthSquared(c - s.centre) <= s.radius * s.radius;
}
Vector4 Nearest(const CCollisionSphere& s, const Vector4& c) { return s.ClosestPoint(c); }
Vector4 Reference(const CCollisionSphere& s) { return s.centre; }

bool Holds(const CCollisionTriangle& s, const Vector4& c) { return s.ContainsPoint(c); }
Vector4 Nearest(const CCollisionTriangle& s, const Vector4& c) { return s.ClosestPoint(c); }
Vector4 Reference(const CCollisionTriangle& s) { return (s.v[0] + s.v[1] + s.v[2]) * 0.33333334f; }

Vector4 AsSpherePoint(const Vector4& v) { return Math::WithW(v, 1.0f); }

template <typename X>
bool OverlapOf(const X& x, const CCollisionSphere& sphere)
{
    const Vector4 c = Math::WithW(sphere.centre, 0.0f);
    if (Holds(x, c))
        return true;
    const Vector4 d = Math::WithW(Nearest(x, c) - c, 0.0f);
    return sphere.radius * sphere.radius > Dot3(d, d);
}

template <typename X>
bool ClosestOf(Vector4* onX, Vector4* onSphere, const X& x, const CCollisionSphere& sphere)
{
    const Vector4 c = Math::WithW(sphere.centre, 0.0f);
    if (Holds(x, c))
        return false;
    const Vector4 p = Math::WithW(Nearest(x, c), 0.0f);
    const Vector4 d = p - c;
    const float r = sphere.radius;
    Vector4 q;
    if (!AllWithin(d, kCollisionTolerance)) {
        q = c + d * (r / std::sqrt(Dot3(d, d)));
    } else {
        const Vector4 e = Math::WithW(Reference(x), 0.0f) - c;
        q = c + e * (r / std::sqrt(Dot3(e, e)));
    }
    *onX = AsSpherePoint(p);
    *onSphere = AsSpherePoint(q);
    return Dot3(d, d) > r * r;
}

// The fallback direction when the centre lies on the other shape's surface.
template <typename X>
Vector4 SurfaceDirection(const X& x, const Vector4& c)
{
    Vector4 d = Math::WithW(Reference(x), 0.0f) - c;
    if (AllWithin(d, kCollisionTolerance))
        d = Vector4{0.0f, 1.0f, 0.0f, 0.0f};
    return d;
}

Vector4 SurfaceDirection(const CCollisionTriangle& x, const Vector4&)
{
    return Math::WithW(-x.plane.plane, 0.0f);
}

template <typename X>
bool ContactOf(Vector4* onX, Vector4* onSphere, const X& x, const CCollisionSphere& sphere, Vector4* normal)
{
    const Vector4 c = Math::WithW(sphere.centre, 0.0f);
    const float r = sphere.radius;
    const Vector4 p = Math::WithW(Nearest(x, c), 0.0f);
    Vector4 d = p - c;
    if (Holds(x, c))
        d = -d;
    else if (Dot3(d, d) >= r * r)
        return false;
    if (AllWithin(d, kCollisionTolerance))
        d = SurfaceDirection(x, c);
    const Vector4 u = Normalized3(d);
    *onX = AsSpherePoint(p);
    *onSphere = AsSpherePoint(c + u * r);
    if (normal != nullptr)
        *normal = Math::WithW(-u, 0.0f);
    return true;
}

// A triangle and a segment never hold the centre for a contact.
bool ContactOf(Vector4* onX, Vector4* onSphere, const CCollisionTriangle& x, const CCollisionSphere& sphere,
               Vector4* normal)
{
    const Vector4 c = Math::WithW(sphere.centre, 0.0f);
    const float r = sphere.radius;
    const float s = Dot3(x.plane.plane, c) + x.plane.plane.w;
    if (s * s > r * r)
        return false;
    const Vector4 p = Math::WithW(Nearest(x, c), 0.0f);
    Vector4 d = p - c;
    if (Dot3(d, d) >= r * r)
        return false;
    if (AllWithin(d, kCollisionTolerance))
        d = SurfaceDirection(x, c);
    const Vector4 u = Normalized3(d);
    *onX = AsSpherePoint(p);
    *onSphere = AsSpherePoint(c + u * r);
    if (normal != nullptr)
        *normal = Math::WithW(-u, 0.0f);
    return true;
}

bool ContactOf(Vector4* onX, Vector4* onSphere, const CCollisionSegment& x, const CCollisionSphere& sphere,
               Vector4* normal)
{
    const Vector4 c = Math::WithW(sphere.centre, 0.0f);
    const float r = sphere.radius;
    const Vector4 p = Math::WithW(Nearest(x, c), 0.0f);
    Vector4 d = p - c;
    if (Dot3(d, d) >= r * r)
        return false;
    if (AllWithin(d, kCollisionTolerance))
        d = SurfaceDirection(x, c);
    const Vector4 u = Normalized3(d);
    *onX = AsSpherePoint(p);
    *onSphere = AsSpherePoint(c + u * r);
    if (normal != nullptr)
        *normal = Math::WithW(-u, 0.0f);
    return true;
}

template <typename X>
bool ReversedContact(Vector4* onSphere, Vector4* onX, const CCollisionSphere& sphere, const X& x, Vector4* normal)
{
    const bool hit = ContactOf(onX, onSphere, x, sphere, normal);
    if (hit && normal != nullptr)
        *normal = Math::WithW(-*normal, 0.0f);
    return hit;
}

void TrimVertex(uint64_t* code)
{
    if (FeatureKindOf(*code) == kFeatureVertex)
        *code &= (uint64_t{1} << kSecondIndexShift) - 1;
}

uint64_t SphereFeature(const CCollisionSphere& sphere)
{
    uint64_t code = 0;
    sphere.GetContactFeature(&code);
    return code;
}

// Sphere first, then a capsule or a cylinder: the other-first contact with
// its normal reversed in the record.
template <typename X>
int SphereFirstManifold(S_CONTACT_RESULT* result, const CCollisionSphere& sphere, const X& x)
{
    S_CONTACT& record = result->contacts[0];
    Vector4 p;
    Vector4 q;
    if (!ContactOf(&p, &q, x, sphere, &record.normal))
        return 0;
    record.normal = Math::WithW(-record.normal, 0.0f);
    record.pointOnFirst = q;
    record.pointOnSecond = p;
    record.firstFeature = SphereFeature(sphere);
    x.GetContactFeature(&record.secondFeature, Math::WithW(p, 0.0f), Math::WithW(-record.normal, 0.0f));
    TrimVertex(&record.firstFeature);
    TrimVertex(&record.secondFeature);
    return 1;
}

}  // namespace

bool AabbSphereOverlap(const CCollisionAabb& box, const CCollisionSphere& sphere) { return OverlapOf(box, sphere); }
bool AabbSphereClosestPoints(Vector4* onBox, Vector4* onSphere, const CCollisionAabb& box,
                             const CCollisionSphere& sphere)
{
    return ClosestOf(onBox, onSphere, box, sphere);
}
bool AabbSphereContact(Vector4* onBox, Vector4* onSphere, const CCollisionAabb& box, const CCollisionSphere& sphere,
                       Vector4* normal)
{
    return ContactOf(onBox, onSphere, box, sphere, normal);
}
bool BoxSphereOverlap(const CCollisionBox& box, const CCollisionSphere& sphere) { return OverlapOf(box, sphere); }
bool BoxSphereClosestPoints(Vector4* onBox, Vector4* onSphere, const CCollisionBox& box,
                            const CCollisionSphere& sphere)
{
    return ClosestOf(onBox, onSphere, box, sphere);
}
bool BoxSphereContact(Vector4* onBox, Vector4* onSphere, const CCollisionBox& box, const CCollisionSphere& sphere,
                      Vector4* normal)
{
    return ContactOf(onBox, onSphere, box, sphere, normal);
}
bool CapsuleSphereOverlap(const CCollisionCapsule& capsule, const CCollisionSphere& sphere)
{
    return OverlapOf(capsule, sphere);
}
bool CapsuleSphereClosestPoints(Vector4* onCapsule, Vector4* onSphere, const CCollisionCapsule& capsule,
                                const CCollisionSphere& sphere)
{
    return ClosestOf(onCapsule, onSphere, capsule, sphere);
}
bool CapsuleSphereContact(Vector4* onCapsule, Vector4* onSphere, const CCollisionCapsule& capsule,
                          const CCollisionSphere& sphere, Vector4* normal)
{
    return ContactOf(onCapsule, onSphere, capsule, sphere, normal);
}
bool CylinderSphereOverlap(const CCollisionCylinder& cylinder, const CCollisionSphere& sphere)
{
    return OverlapOf(cylinder, sphere);
}
bool CylinderSphereClosestPoints(Vector4* onCylinder, Vector4* onSphere, const CCollisionCylinder& cylinder,
                                 const CCollisionSphere& sphere)
{
    return ClosestOf(onCylinder, onSphere, cylinder, sphere);
}
bool CylinderSphereContact(Vector4* onCylinder, Vector4* onSphere, const CCollisionCylinder& cylinder,
                           const CCollisionSphere& sphere, Vector4* normal)
{
    return ContactOf(onCylinder, onSphere, cylinder, sphere, normal);
}
bool PolyhedronSphereOverlap(const CCollisionPolyhedron& polyhedron, const CCollisionSphere& sphere)
{
    return OverlapOf(polyhedron, sphere);
}
bool PolyhedronSphereClosestPoints(Vector4* onPolyhedron, Vector4* onSphere, const CCollisionPolyhedron& polyhedron,
                                   const CCollisionSphere& sphere)
{
    return ClosestOf(onPolyhedron, onSphere, polyhedron, sphere);
}
bool PolyhedronSphereContact(Vector4* onPolyhedron, Vector4* onSphere, const CCollisionPolyhedron& polyhedron,
                             const CCollisionSphere& sphere, Vector4* normal)
{
    return ContactOf(onPolyhedron, onSphere, polyhedron, sphere, normal);
}
bool SegmentSphereOverlap(const CCollisionSegment& segment, const CCollisionSphere& sphere)
{
    return OverlapOf(segment, sphere);
}
bool SegmentSphereClosestPoints(Vector4* onSegment, Vector4* onSphere, const CCollisionSegment& segment,
                                const CCollisionSphere& sphere)
{
    return ClosestOf(onSegment, onSphere, segment, sphere);
}
bool SegmentSphereContact(Vector4* onSegment, Vector4* onSphere, const CCollisionSegment& segment,
                          const CCollisionSphere& sphere, Vector4* normal)
{
    return ContactOf(onSegment, onSphere, segment, sphere, normal);
}
bool TriangleSphereOverlap(const CCollisionTriangle& triangle, const CCollisionSphere& sphere)
{
    return OverlapOf(triangle, sphere);
}
bool TriangleSphereClosestPoints(Vector4* onTriangle, Vector4* onSphere, const CCollisionTriangle& triangle,
                                 const CCollisionSphere& sphere)
{
    return ClosestOf(onTriangle, onSphere, triangle, sphere);
}
bool TriangleSphereContactFromTriangle(Vector4* onTriangle, Vector4* onSphere, const CCollisionTriangle& triangle,
                                       const CCollisionSphere& sphere, Vector4* normal)
{
    return ContactOf(onTriangle, onSphere, triangle, sphere, normal);
}

bool SphereSphereOverlap(const CCollisionSphere& first, const CCollisionSphere& second)
{
    return OverlapOf(first, second);
}
bool SphereSphereClosestPoints(Vector4* onFirst, Vector4* onSecond, const CCollisionSphere& first,
                               const CCollisionSphere& second)
{
    return ClosestOf(onFirst, onSecond, first, second);
}
bool SphereSphereContact(Vector4* onFirst, Vector4* onSecond, const CCollisionSphere& first,
                         const CCollisionSphere& second, Vector4* normal)
{
    return ContactOf(onFirst, onSecond, first, second, normal);
}

bool SphereAabbOverlap(const CCollisionSphere& sphere, const CCollisionAabb& box) { return OverlapOf(box, sphere); }
bool SphereAabbClosestPoints(Vector4* onSphere, Vector4* onBox, const CCollisionSphere& sphere,
                             const CCollisionAabb& box)
{
    return ClosestOf(onBox, onSphere, box, sphere);
}
bool SphereAabbContact(Vector4* onSphere, Vector4* onBox, const CCollisionSphere& sphere, const CCollisionAabb& box,
                       Vector4* normal)
{
    return ReversedContact(onSphere, onBox, sphere, box, normal);
}
bool SphereBoxOverlap(const CCollisionSphere& sphere, const CCollisionBox& box) { return OverlapOf(box, sphere); }
bool SphereBoxClosestPoints(Vector4* onSphere, Vector4* onBox, const CCollisionSphere& sphere,
                            const CCollisionBox& box)
{
    return ClosestOf(onBox, onSphere, box, sphere);
}
bool SphereBoxContact(Vector4* onSphere, Vector4* onBox, const CCollisionSphere& sphere, const CCollisionBox& box,
                      Vector4* normal)
{
    return ReversedContact(onSphere, onBox, sphere, box, normal);
}
bool SphereCapsuleOverlap(const CCollisionSphere& sphere, const CCollisionCapsule& capsule)
{
    return OverlapOf(capsule, sphere);
}
bool SphereCapsuleClosestPoints(Vector4* onSphere, Vector4* onCapsule, const CCollisionSphere& sphere,
                                const CCollisionCapsule& capsule)
{
    return ClosestOf(onCapsule, onSphere, capsule, sphere);
}
bool SphereCapsuleContact(Vector4* onSphere, Vector4* onCapsule, const CCollisionSphere& sphere,
                          const CCollisionCapsule& capsule, Vector4* normal)
{
    return ReversedContact(onSphere, onCapsule, sphere, capsule, normal);
}
bool SphereCylinderOverlap(const CCollisionSphere& sphere, const CCollisionCylinder& cylinder)
{
    return OverlapOf(cylinder, sphere);
}
bool SphereCylinderClosestPoints(Vector4* onSphere, Vector4* onCylinder, const CCollisionSphere& sphere,
                                 const CCollisionCylinder& cylinder)
{
    return ClosestOf(onCylinder, onSphere, cylinder, sphere);
}
bool SphereCylinderContact(Vector4* onSphere, Vector4* onCylinder, const CCollisionSphere& sphere,
                           const CCollisionCylinder& cylinder, Vector4* normal)
{
    return ReversedContact(onSphere, onCylinder, sphere, cylinder, normal);
}
bool SpherePolyhedronOverlap(const CCollisionSphere& sphere, const CCollisionPolyhedron& polyhedron)
{
    return OverlapOf(polyhedron, sphere);
}
bool SpherePolyhedronClosestPoints(Vector4* onSphere, Vector4* onPolyhedron, const CCollisionSphere& sphere,
                                   const CCollisionPolyhedron& polyhedron)
{
    return ClosestOf(onPolyhedron, onSphere, polyhedron, sphere);
}
bool SpherePolyhedronContact(Vector4* onSphere, Vector4* onPolyhedron, const CCollisionSphere& sphere,
                             const CCollisionPolyhedron& polyhedron, Vector4* normal)
{
    return ReversedContact(onSphere, onPolyhedron, sphere, polyhedron, normal);
}
bool SphereSegmentOverlap(const CCollisionSphere& sphere, const CCollisionSegment& segment)
{
    return OverlapOf(segment, sphere);
}
bool SphereSegmentClosestPoints(Vector4* onSphere, Vector4* onSegment, const CCollisionSphere& sphere,
                                const CCollisionSegment& segment)
{
    return ClosestOf(onSegment, onSphere, segment, sphere);
}
bool SphereSegmentContact(Vector4* onSphere, Vector4* onSegment, const CCollisionSphere& sphere,
                          const CCollisionSegment& segment, Vector4* normal)
{
    return ReversedContact(onSphere, onSegment, sphere, segment, normal);
}
bool SphereTriangleOverlap(const CCollisionSphere& sphere, const CCollisionTriangle& triangle)
{
    return OverlapOf(triangle, sphere);
}
bool SphereTriangleClosestPoints(Vector4* onSphere, Vector4* onTriangle, const CCollisionSphere& sphere,
                                 const CCollisionTriangle& triangle)
{
    return ClosestOf(onTriangle, onSphere, triangle, sphere);
}
bool TriangleSphereContact(Vector4* onSphere, Vector4* onTriangle, const CCollisionSphere& sphere,
                           const CCollisionTriangle& triangle, Vector4* normal)
{
    return ReversedContact(onSphere, onTriangle, sphere, triangle, normal);
}

int BoxSphereManifold(S_CONTACT_RESULT* result, const CCollisionBox& box, const CCollisionSphere& sphere)
{
    S_CONTACT& record = result->contacts[0];
    Vector4 p;
    Vector4 q;
    if (!ContactOf(&p, &q, box, sphere, &record.normal))
        return 0;
    record.pointOnFirst = p;
    record.pointOnSecond = q;
    box.GetContactFeature(&record.firstFeature, Math::WithW(p, 0.0f), record.normal);
    record.secondFeature = SphereFeature(sphere);
    TrimVertex(&record.firstFeature);
    TrimVertex(&record.secondFeature);
    return 1;
}

int SphereSphereManifold(S_CONTACT_RESULT* result, const CCollisionSphere& first, const CCollisionSphere& second)
{
    S_CONTACT& record = result->contacts[0];
    Vector4 p;
    Vector4 q;
    if (!ContactOf(&p, &q, first, second, &record.normal))
        return 0;
    record.pointOnFirst = p;
    record.pointOnSecond = q;
    record.firstFeature = SphereFeature(first);
    record.secondFeature = SphereFeature(second);
    TrimVertex(&record.firstFeature);
    TrimVertex(&record.secondFeature);
    return 1;
}

int SphereCapsuleManifold(S_CONTACT_RESULT* result, const CCollisionSphere& sphere, const CCollisionCapsule& capsule)
{
    return SphereFirstManifold(result, sphere, capsule);
}

int SphereCylinderManifold(S_CONTACT_RESULT* result, const CCollisionSphere& sphere,
                           const CCollisionCylinder& cylinder)
{
    return SphereFirstManifold(result, sphere, cylinder);
}

}  // namespace qmgl::collision
