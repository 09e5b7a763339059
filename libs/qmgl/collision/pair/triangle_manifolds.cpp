// The one-record contact sets of every shape against a triangle: the pair's
// contact query, then the feature codes of both sides.
#include "qmgl/collision/pair/capsule_cylinder_pairs.h"
#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/collision/shape/collision_capsule.h"
#include "qmgl/collision/shape/collision_contact.h"
#include "qmgl/collision/shape/collision_sphere.h"
#include "qmgl/collision/shape/collision_triangle.h"
#include "qmgl/collision/shape/contact_features.h"
#include "qmgl/collision/pair/convex_solver_pairs.h"
#include "qmgl/collision/pair/sphere_pair_tests.h"
#include "qmgl/collision/pair/triangle_pair_tests.h"
#include "qmgl/core/math/vector_arithmetic.h"

namespace qmgl::collision {

namespace {

// A vertex code keeps its kind and vertex number only.
uint64_t KeepVertexBits(uint64_t code)
{
    return FeatureKindOf(code) == kFeatureVertex ? code & ((uint64_t{1} << kSecondIndexShift) - 1) : code;
}

// Fills the record from the contact's points; the first feature is already
// in the record.
int FinishTriangleRecord(S_CONTACT& record, const Vector4& onShape, const Vector4& onTriangle,
                         const CCollisionTriangle& triangle)
{
    record.pointOnFirst = Math::WithW(onShape, 1.0f);
    record.pointOnSecond = Math::WithW(onTriangle, 1.0f);
    triangle.GetContactFeature(&record.secondFeature);
    record.firstFeature = KeepVertexBits(record.firstFeature);
    record.secondFeature = KeepVertexBits(record.secondFeature);
    return 1;
}

}  // namespace

int BoxTriangleManifold(S_CONTACT_RESULT* result, const CCollisionBox& box, const CCollisionTriangle& triangle)
{
    S_CONTACT& record = result->contacts[0];
    Vector4 p;
    Vector4 q;
    if (!BoxTriangleContact(&p, &q, box, triangle, &record.normal))
        return 0;
    box.GetContactFeature(&record.firstFeature, Math::WithW(p, 0.0f), record.normal);
    return FinishTriangleRecord(record, p, q, triangle);
}

int CapsuleTriangleManifold(S_CONTACT_RESULT* result, const CCollisionCapsule& capsule,
                            const CCollisionTriangle& triangle)
{
    S_CONTACT& record = result->contacts[0];
    Vector4 p;
    Vector4 q;
    if (!CapsuleTriangleContact(&p, &q, capsule, triangle, &record.normal))
        return 0;
    capsule.GetContactFeature(&record.firstFeature, Math::WithW(p, 0.0f), record.normal);
    return FinishTriangleRecord(record, p, q, triangle);
}

int CylinderTriangleManifold(S_CONTACT_RESULT* result, const CCollisionCylinder& cylinder,
                             const CCollisionTriangle& triangle)
{
    S_CONTACT& record = result->contacts[0];
    Vector4 p;
    Vector4 q;
    if (!CylinderTrianglePenetration(&p, &q, cylinder, triangle, &record.normal))
        return 0;
    cylinder.GetContactFeature(&record.firstFeature, Math::WithW(p, 0.0f), record.normal);
    return FinishTriangleRecord(record, p, q, triangle);
}

int SphereTriangleManifold(S_CONTACT_RESULT* result, const CCollisionSphere& sphere,
                           const CCollisionTriangle& triangle)
{
    S_CONTACT& record = result->contacts[0];
    Vector4 p;
    Vector4 q;
    if (!TriangleSphereContact(&p, &q, sphere, triangle, &record.normal))
        return 0;
    sphere.GetContactFeature(&record.firstFeature);
    return FinishTriangleRecord(record, p, q, triangle);
}

int TriangleTriangleManifold(S_CONTACT_RESULT* result, const CCollisionTriangle& first,
                             const CCollisionTriangle& second)
{
    S_CONTACT& record = result->contacts[0];
    Vector4 p;
    Vector4 q;
    if (!TriangleTriangleContact(&p, &q, first, second, &record.normal))
        return 0;
    first.GetContactFeature(&record.firstFeature);
    return FinishTriangleRecord(record, p, q, second);
}

}  // namespace qmgl::collision
