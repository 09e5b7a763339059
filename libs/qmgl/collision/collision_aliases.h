// Other names of the collision pair routines and records, for code written
// against them. The dispatch's own names come first (shape_pair_dispatch.h):
//   penetration (points and normal)  = the Contact routines (XContact)
//   contact record set (one record)  = the Manifold routines (XManifold)
// Note: the box, capsule and cylinder contact-record routines are only
// reachable as XManifold; the name XContact is the penetration form.
#pragma once
#include "qmgl/collision/pair/capsule_cylinder_pairs.h"
#include "qmgl/collision/shape/collision_contact.h"
#include "qmgl/collision/shape/contact_features.h"
#include "qmgl/collision/pair/shape_pair_dispatch.h"

namespace qmgl {

using S_COLLISION_CONTACT = S_CONTACT;
using S_COLLISION_CONTACT_SET = S_CONTACT_RESULT;  // meshPair = secondIsStatic

namespace collision {

// Exchanged points and features, negated normal.
inline void FlipContact(S_CONTACT* contact)
{
    SwapPairResult(contact);
}

inline bool Overlap(const CCollisionObject& a, const CCollisionObject& b)
{
    return TestOverlap(a, b);
}

inline bool ClosestPoints(Math::Vector4* onA, Math::Vector4* onB, const CCollisionObject& a, const CCollisionObject& b)
{
    return ComputeClosestPoints(onA, onB, a, b);
}

inline bool Penetration(Math::Vector4* onA, Math::Vector4* onB, const CCollisionObject& a, const CCollisionObject& b,
                        Math::Vector4* normal)
{
    return ComputeContact(onA, onB, a, b, normal);
}

inline int Contact(S_CONTACT_RESULT* set, const CCollisionObject& a, const CCollisionObject& b)
{
    return ComputeManifold(set, a, b);
}

inline bool BoxCylinderPenetration(Math::Vector4* onBox, Math::Vector4* onCylinder, const CCollisionBox& box,
                                   const CCollisionCylinder& cylinder, Math::Vector4* normal)
{
    return BoxCylinderContact(onBox, onCylinder, box, cylinder, normal);
}

inline bool BoxCapsulePenetration(Math::Vector4* onBox, Math::Vector4* onCapsule, const CCollisionBox& box,
                                  const CCollisionCapsule& capsule, Math::Vector4* normal)
{
    return BoxCapsuleContact(onBox, onCapsule, box, capsule, normal);
}

inline bool CylinderCapsulePenetration(Math::Vector4* onCylinder, Math::Vector4* onCapsule,
                                       const CCollisionCylinder& cylinder, const CCollisionCapsule& capsule,
                                       Math::Vector4* normal)
{
    return CylinderCapsuleContact(onCylinder, onCapsule, cylinder, capsule, normal);
}

inline bool CapsuleCapsulePenetration(Math::Vector4* onA, Math::Vector4* onB, const CCollisionCapsule& a,
                                      const CCollisionCapsule& b, Math::Vector4* normal)
{
    return CapsuleCapsuleContact(onA, onB, a, b, normal);
}

inline bool CapsuleTrianglePenetration(Math::Vector4* onCapsule, Math::Vector4* onTriangle,
                                       const CCollisionCapsule& capsule, const CCollisionTriangle& triangle,
                                       Math::Vector4* normal)
{
    return CapsuleTriangleContact(onCapsule, onTriangle, capsule, triangle, normal);
}

}  // namespace collision
}  // namespace qmgl
