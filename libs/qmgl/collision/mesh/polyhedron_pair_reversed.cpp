// The pair tests with the polyhedron first, and the axis-aligned-box forms:
// each runs its forward form and turns the answer around.
#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/collision/shape/collision_capsule.h"
#include "qmgl/collision/shape/collision_contact.h"
#include "qmgl/collision/shape/collision_lines.h"
#include "qmgl/collision/mesh/collision_mesh_shape.h"
#include "qmgl/collision/shape/collision_sphere.h"
#include "qmgl/collision/shape/contact_features.h"
#include "qmgl/collision/mesh/polyhedron_pair_tests.h"

namespace qmgl::collision {
namespace {

// The forward form wrote the polyhedron's point second; only the normal
// still has to turn (w kept).
bool NegateReversedNormal(bool hit, Vector4* normal)
{
    if (hit && normal != nullptr)
        *normal = Vector4{-normal->x, -normal->y, -normal->z, normal->w};
    return hit;
}

int SwapReversedManifold(S_CONTACT_RESULT* result, int count)
{
    for (int i = 0; i < count; ++i)
        SwapPairResult(&result->contacts[i]);
    return count;
}

CCollisionBox BoxOfAabb(const CCollisionAabb& bounds)
{
    CCollisionBox box;
    box.SetFromAabb(bounds);
    return box;
}

}  // namespace

bool PolyhedronBoxOverlap(const CCollisionPolyhedron& polyhedron, const CCollisionBox& box)
{
    return BoxPolyhedronOverlap(box, polyhedron);
}

bool PolyhedronCylinderOverlap(const CCollisionPolyhedron& polyhedron, const CCollisionCylinder& cylinder)
{
    return CylinderPolyhedronOverlap(cylinder, polyhedron);
}

bool PolyhedronCapsuleOverlap(const CCollisionPolyhedron& polyhedron, const CCollisionCapsule& capsule)
{
    return CapsulePolyhedronOverlap(capsule, polyhedron);
}

bool PolyhedronSegmentOverlap(const CCollisionPolyhedron& polyhedron, const CCollisionSegment& segment)
{
    return SegmentPolyhedronOverlap(segment, polyhedron);
}

bool AabbPolyhedronOverlap(const CCollisionAabb& bounds, const CCollisionPolyhedron& polyhedron)
{
    return BoxPolyhedronOverlap(BoxOfAabb(bounds), polyhedron);
}

bool PolyhedronBoxClosestPoints(Vector4* onFirst, Vector4* onSecond, const CCollisionPolyhedron& polyhedron,
                                const CCollisionBox& box)
{
    return BoxPolyhedronClosestPoints(onSecond, onFirst, box, polyhedron);
}

bool PolyhedronCylinderClosestPoints(Vector4* onFirst, Vector4* onSecond, const CCollisionPolyhedron& polyhedron,
                                     const CCollisionCylinder& cylinder)
{
    return CylinderPolyhedronClosestPoints(onSecond, onFirst, cylinder, polyhedron);
}

bool PolyhedronCapsuleClosestPoints(Vector4* onFirst, Vector4* onSecond, const CCollisionPolyhedron& polyhedron,
                                    const CCollisionCapsule& capsule)
{
    return CapsulePolyhedronClosestPoints(onSecond, onFirst, capsule, polyhedron);
}

bool PolyhedronSegmentClosestPoints(Vector4* onFirst, Vector4* onSecond, const CCollisionPolyhedron& polyhedron,
                                    const CCollisionSegment& segment)
{
    return SegmentPolyhedronClosestPoints(onSecond, onFirst, segment, polyhedron);
}

bool AabbPolyhedronClosestPoints(Vector4* onFirst, Vector4* onSecond, const CCollisionAabb& bounds,
                                 const CCollisionPolyhedron& polyhedron)
{
    return BoxPolyhedronClosestPoints(onFirst, onSecond, BoxOfAabb(bounds), polyhedron);
}

bool PolyhedronBoxContact(Vector4* onFirst, Vector4* onSecond, const CCollisionPolyhedron& polyhedron,
                          const CCollisionBox& box, Vector4* normal)
{
    return NegateReversedNormal(BoxPolyhedronContact(onSecond, onFirst, box, polyhedron, normal), normal);
}

bool PolyhedronCylinderContact(Vector4* onFirst, Vector4* onSecond, const CCollisionPolyhedron& polyhedron,
                               const CCollisionCylinder& cylinder, Vector4* normal)
{
    return NegateReversedNormal(CylinderPolyhedronContact(onSecond, onFirst, cylinder, polyhedron, normal), normal);
}

bool PolyhedronCapsuleContact(Vector4* onFirst, Vector4* onSecond, const CCollisionPolyhedron& polyhedron,
                              const CCollisionCapsule& capsule, Vector4* normal)
{
    return NegateReversedNormal(CapsulePolyhedronContact(onSecond, onFirst, capsule, polyhedron, normal), normal);
}

bool PolyhedronSegmentContact(Vector4* onFirst, Vector4* onSecond, const CCollisionPolyhedron& polyhedron,
                              const CCollisionSegment& segment, Vector4* normal)
{
    return NegateReversedNormal(SegmentPolyhedronContact(onSecond, onFirst, segment, polyhedron, normal), normal);
}

bool AabbPolyhedronContact(Vector4* onFirst, Vector4* onSecond, const CCollisionAabb& bounds,
                           const CCollisionPolyhedron& polyhedron, Vector4* normal)
{
    return BoxPolyhedronContact(onFirst, onSecond, BoxOfAabb(bounds), polyhedron, normal);
}

bool PolyhedronAabbContact(Vector4* onFirst, Vector4* onSecond, const CCollisionPolyhedron& polyhedron,
                           const CCollisionAabb& bounds, Vector4* normal)
{
    return NegateReversedNormal(BoxPolyhedronContact(onSecond, onFirst, BoxOfAabb(bounds), polyhedron, normal),
                                normal);
}

int PolyhedronBoxManifold(S_CONTACT_RESULT* result, const CCollisionPolyhedron& polyhedron, const CCollisionBox& box)
{
    return SwapReversedManifold(result, BoxPolyhedronManifold(result, box, polyhedron));
}

int PolyhedronCylinderManifold(S_CONTACT_RESULT* result, const CCollisionPolyhedron& polyhedron,
                               const CCollisionCylinder& cylinder)
{
    return SwapReversedManifold(result, CylinderPolyhedronManifold(result, cylinder, polyhedron));
}

int PolyhedronCapsuleManifold(S_CONTACT_RESULT* result, const CCollisionPolyhedron& polyhedron,
                              const CCollisionCapsule& capsule)
{
    return SwapReversedManifold(result, CapsulePolyhedronManifold(result, capsule, polyhedron));
}

int PolyhedronSphereManifold(S_CONTACT_RESULT* result, const CCollisionPolyhedron& polyhedron,
                             const CCollisionSphere& sphere)
{
    return SwapReversedManifold(result, SpherePolyhedronManifold(result, sphere, polyhedron));
}

}  // namespace qmgl::collision
