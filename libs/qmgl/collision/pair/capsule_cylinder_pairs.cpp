#include "qmgl/collision/pair/capsule_cylinder_pairs.h"

#include <cmath>

#include "qmgl/collision/pair/capsule_pair_tests.h"
#include "qmgl/collision/pair/capsule_shape_tests.h"
#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/collision/shape/collision_capsule.h"
#include "qmgl/collision/shape/collision_contact.h"
#include "qmgl/collision/shape/collision_tolerances.h"
#include "qmgl/collision/shape/collision_triangle.h"
#include "qmgl/collision/shape/contact_features.h"
#include "qmgl/collision/pair/convex_solver_pairs.h"
#include "qmgl/collision/pair/segment_box_pairs.h"
#include "qmgl/collision/pair/segment_tests.h"
#include "qmgl/collision/shape/shape_math.h"
#include "qmgl/collision/pair/support_adaptors.h"

namespace qmgl::collision {

namespace {

// A vertex code names only its kind and first index in a contact record.
void TrimVertexFeature(uint64_t* code)
{
    if (FeatureKindOf(*code) == kFeatureVertex)
        *code &= (uint64_t{1} << kSecondIndexShift) - 1;
}

// Record 0 of a manifold from penetration points and the normal already in
// it; each shape classifies its own point (B's along the negated normal).
template <typename A, typename B>
int FinishManifold(S_CONTACT_RESULT* result, const A& a, const B& b, const Vector4& onA, const Vector4& onB)
{
    S_CONTACT& c = result->contacts[0];
    c.pointOnFirst = Math::WithW(onA, 1.0f);
    c.pointOnSecond = Math::WithW(onB, 1.0f);
    c.normal.w = 0.0f;
    const Vector4 reversed = Math::WithW(-c.normal, 0.0f);
    a.GetContactFeature(&c.firstFeature, Math::WithW(onA, 0.0f), c.normal);
    b.GetContactFeature(&c.secondFeature, Math::WithW(onB, 0.0f), reversed);
    TrimVertexFeature(&c.firstFeature);
    TrimVertexFeature(&c.secondFeature);
    return 1;
}

// The capsule's point at its radius from the core point p towards q (all
// four lanes scaled alike).
Vector4 TowardsAtRadius(const Vector4& p, const Vector4& q, float radius)
{
    const Vector4 d = q - p;
    return p + d * (radius / std::sqrt(Dot3(d, d)));
}

// Cylinder and capsule: the core segment against the cylinder. Returns
// true when apart and fills the points.
bool CylinderCore(Vector4* onCylinder, Vector4* onCapsule, const CCollisionCylinder& cylinder,
                  const CCollisionCapsule& capsule)
{
    const CCollisionSegment core = capsule.GetSegment();
    Vector4 c;
    Vector4 p;
    if (!CylinderSegmentClosestPoints(&c, &p, cylinder, core))
        return false;
    const Vector4 d = Math::WithW(c - p, 0.0f);
    const float g = Dot3(d, d);
    const float r = capsule.radius;
    if (g - r * r < kCollisionFineTolerance)
        return false;
    *onCylinder = c;
    *onCapsule = Math::WithW(p + d * (r / std::sqrt(g)), 1.0f);
    return true;
}

}  // namespace

bool BoxCylinderOverlap(const CCollisionBox& box, const CCollisionCylinder& cylinder)
{
    Vector4 a;
    Vector4 b;
    return !CBoxCylinderPairTest{&box, &cylinder}.ClosestPoints(&a, &b, nullptr);
}

bool BoxCylinderClosestPoints(Vector4* onBox, Vector4* onCylinder, const CCollisionBox& box,
                              const CCollisionCylinder& cylinder)
{
    return CBoxCylinderPairTest{&box, &cylinder}.ClosestPoints(onBox, onCylinder, nullptr);
}

bool BoxCylinderContact(Vector4* onBox, Vector4* onCylinder, const CCollisionBox& box,
                        const CCollisionCylinder& cylinder, Vector4* normal)
{
    return !CBoxCylinderPairTest{&box, &cylinder}.ClosestPoints(onBox, onCylinder, normal);
}

int BoxCylinderManifold(S_CONTACT_RESULT* result, const CCollisionBox& box, const CCollisionCylinder& cylinder)
{
    Vector4 a;
    Vector4 b;
    if (CBoxCylinderPairTest{&box, &cylinder}.ClosestPoints(&a, &b, &result->contacts[0].normal))
        return 0;
    return FinishManifold(result, box, cylinder, a, b);
}

bool BoxCapsuleOverlap(const CCollisionBox& box, const CCollisionCapsule& capsule)
{
    Vector4 q;
    Vector4 p;
    if (BoxSegmentClosestPoints(&q, &p, box, capsule.GetSegment()))
        return capsule.ContainsPoint(q);
    return true;
}

bool CapsuleAabbOverlap(const CCollisionCapsule& capsule, const CCollisionAabb& bounds)
{
    CCollisionBox box;
    box.SetFromAabb(bounds);
    return BoxCapsuleOverlap(box, capsule);
}

bool CylinderAabbOverlap(const CCollisionCylinder& cylinder, const CCollisionAabb& bounds)
{
    CCollisionBox box;
    box.SetFromAabb(bounds);
    return BoxCylinderOverlap(box, cylinder);
}

bool BoxCapsuleClosestPoints(Vector4* onBox, Vector4* onCapsule, const CCollisionBox& box,
                             const CCollisionCapsule& capsule)
{
    Vector4 q;
    Vector4 p;
    if (!BoxSegmentClosestPoints(&q, &p, box, capsule.GetSegment()) || capsule.ContainsPoint(q))
        return false;
    *onBox = q;
    *onCapsule = TowardsAtRadius(p, q, capsule.radius);
    return true;
}

bool BoxCapsuleContact(Vector4* onBox, Vector4* onCapsule, const CCollisionBox& box,
                       const CCollisionCapsule& capsule, Vector4* normal)
{
    CCapsuleShapeTest test;
    test.shape = &box;
    test.SetCapsule(&capsule);
    return test.BoxPenetration(onBox, onCapsule, normal);
}

int BoxCapsuleManifold(S_CONTACT_RESULT* result, const CCollisionBox& box, const CCollisionCapsule& capsule)
{
    Vector4 a;
    Vector4 b;
    if (!BoxCapsuleContact(&a, &b, box, capsule, &result->contacts[0].normal))
        return 0;
    return FinishManifold(result, box, capsule, a, b);
}

bool CylinderCapsuleOverlap(const CCollisionCylinder& cylinder, const CCollisionCapsule& capsule)
{
    Vector4 a;
    Vector4 b;
    return !CylinderCore(&a, &b, cylinder, capsule);
}

bool CylinderCapsuleClosestPoints(Vector4* onCylinder, Vector4* onCapsule, const CCollisionCylinder& cylinder,
                                  const CCollisionCapsule& capsule)
{
    return CylinderCore(onCylinder, onCapsule, cylinder, capsule);
}

bool CylinderCapsuleContact(Vector4* onCylinder, Vector4* onCapsule, const CCollisionCylinder& cylinder,
                            const CCollisionCapsule& capsule, Vector4* normal)
{
    CCapsuleShapeTest test;
    test.shape = &cylinder;
    test.SetCapsule(&capsule);
    return test.CylinderPenetration(onCylinder, onCapsule, normal);
}

int CylinderCapsuleManifold(S_CONTACT_RESULT* result, const CCollisionCylinder& cylinder,
                            const CCollisionCapsule& capsule)
{
    Vector4 a;
    Vector4 b;
    if (!CylinderCapsuleContact(&a, &b, cylinder, capsule, &result->contacts[0].normal))
        return 0;
    return FinishManifold(result, cylinder, capsule, a, b);
}

int CylinderCylinderManifold(S_CONTACT_RESULT* result, const CCollisionCylinder& a, const CCollisionCylinder& b)
{
    Vector4 pa;
    Vector4 pb;
    if (!CylinderCylinderPenetration(&pa, &pb, a, b, &result->contacts[0].normal))
        return 0;
    return FinishManifold(result, a, b, pa, pb);
}

bool CapsuleCapsuleOverlap(const CCollisionCapsule& a, const CCollisionCapsule& b)
{
    Vector4 pa;
    Vector4 pb;
    return !CCapsulePairTest{&a, &b}.ClosestPoints(&pa, &pb, nullptr);
}

bool CapsuleCapsuleClosestPoints(Vector4* onA, Vector4* onB, const CCollisionCapsule& a, const CCollisionCapsule& b)
{
    return CCapsulePairTest{&a, &b}.ClosestPoints(onA, onB, nullptr);
}

bool CapsuleCapsuleContact(Vector4* onA, Vector4* onB, const CCollisionCapsule& a, const CCollisionCapsule& b,
                           Vector4* normal)
{
    return !CCapsulePairTest{&a, &b}.ClosestPoints(onA, onB, normal);
}

int CapsuleCapsuleManifold(S_CONTACT_RESULT* result, const CCollisionCapsule& a, const CCollisionCapsule& b)
{
    Vector4 pa;
    Vector4 pb;
    if (CCapsulePairTest{&a, &b}.ClosestPoints(&pa, &pb, &result->contacts[0].normal))
        return 0;
    return FinishManifold(result, a, b, pa, pb);
}

bool CapsuleTriangleOverlap(const CCollisionCapsule& capsule, const CCollisionTriangle& triangle)
{
    const CCollisionSegment core = capsule.GetSegment();
    CSegmentTriangleTest test;
    test.triangle = &triangle;
    test.segment = &core;
    Vector4 q;
    Vector4 p;
    if (test.ClosestPoints(&q, &p, nullptr))
        return capsule.ContainsPoint(q);
    return true;
}

bool CapsuleTriangleClosestPoints(Vector4* onCapsule, Vector4* onTriangle, const CCollisionCapsule& capsule,
                                  const CCollisionTriangle& triangle)
{
    const CCollisionSegment core = capsule.GetSegment();
    CSegmentTriangleTest test;
    test.triangle = &triangle;
    test.segment = &core;
    Vector4 q;
    Vector4 p;
    if (!test.ClosestPoints(&q, &p, nullptr) || capsule.ContainsPoint(q))
        return false;
    *onTriangle = Math::WithW(q, 1.0f);
    *onCapsule = Math::WithW(TowardsAtRadius(p, q, capsule.radius), 1.0f);
    return true;
}

bool CapsuleTriangleContact(Vector4* onCapsule, Vector4* onTriangle, const CCollisionCapsule& capsule,
                            const CCollisionTriangle& triangle, Vector4* normal)
{
    CCapsuleShapeTest test;
    test.shape = &triangle;
    test.SetCapsule(&capsule);
    if (!test.TrianglePenetration(onTriangle, onCapsule, normal))
        return false;
    if (normal != nullptr)
        *normal = Math::WithW(-*normal, 0.0f);
    return true;
}

}  // namespace qmgl::collision
