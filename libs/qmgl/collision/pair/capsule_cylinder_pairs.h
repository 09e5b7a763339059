// The pair routines of boxes, capsules, cylinders and triangles that the
// shape-pair tables call with the lower shape type first (box 0, cylinder 2,
// capsule 3, triangle 4), plus the capsule-first forms other routines use.
//
//   Overlap        true when the shapes intersect or touch.
//   ClosestPoints  true when apart, with the nearest surface points (w 1);
//                  false when they touch or intersect.
//   Contact        true when they touch or intersect, with the two deepest
//                  points (w 1) and, when asked, the unit normal from the
//                  first shape towards the second.
//   Manifold       the contact as one record of a contact result with the
//                  feature codes of both shapes; 1, or 0 when apart. The
//                  count and flags of the result are the dispatcher's.
//
// Pure functions on the caller's stack; callable from any thread.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {

struct CCollisionAabb;
struct CCollisionBox;
struct CCollisionCapsule;
struct CCollisionCylinder;
struct CCollisionTriangle;
struct S_CONTACT_RESULT;

namespace collision {

using Math::Vector4;

bool BoxCylinderOverlap(const CCollisionBox& box, const CCollisionCylinder& cylinder);
bool BoxCylinderClosestPoints(Vector4* onBox, Vector4* onCylinder, const CCollisionBox& box,
                              const CCollisionCylinder& cylinder);
bool BoxCylinderContact(Vector4* onBox, Vector4* onCylinder, const CCollisionBox& box,
                        const CCollisionCylinder& cylinder, Vector4* normal);
int BoxCylinderManifold(S_CONTACT_RESULT* result, const CCollisionBox& box, const CCollisionCylinder& cylinder);

bool BoxCapsuleOverlap(const CCollisionBox& box, const CCollisionCapsule& capsule);
bool BoxCapsuleClosestPoints(Vector4* onBox, Vector4* onCapsule, const CCollisionBox& box,
                             const CCollisionCapsule& capsule);
bool BoxCapsuleContact(Vector4* onBox, Vector4* onCapsule, const CCollisionBox& box,
                       const CCollisionCapsule& capsule, Vector4* normal);
int BoxCapsuleManifold(S_CONTACT_RESULT* result, const CCollisionBox& box, const CCollisionCapsule& capsule);

// Whether the shape meets a tree node's box (the box routines over it).
bool CapsuleAabbOverlap(const CCollisionCapsule& capsule, const CCollisionAabb& bounds);
bool CylinderAabbOverlap(const CCollisionCylinder& cylinder, const CCollisionAabb& bounds);

bool CylinderCapsuleOverlap(const CCollisionCylinder& cylinder, const CCollisionCapsule& capsule);
bool CylinderCapsuleClosestPoints(Vector4* onCylinder, Vector4* onCapsule, const CCollisionCylinder& cylinder,
                                  const CCollisionCapsule& capsule);
bool CylinderCapsuleContact(Vector4* onCylinder, Vector4* onCapsule, const CCollisionCylinder& cylinder,
                            const CCollisionCapsule& capsule, Vector4* normal);
int CylinderCapsuleManifold(S_CONTACT_RESULT* result, const CCollisionCylinder& cylinder,
                            const CCollisionCapsule& capsule);

int CylinderCylinderManifold(S_CONTACT_RESULT* result, const CCollisionCylinder& a, const CCollisionCylinder& b);

bool CapsuleCapsuleOverlap(const CCollisionCapsule& a, const CCollisionCapsule& b);
bool CapsuleCapsuleClosestPoints(Vector4* onA, Vector4* onB, const CCollisionCapsule& a, const CCollisionCapsule& b);
bool CapsuleCapsuleContact(Vector4* onA, Vector4* onB, const CCollisionCapsule& a, const CCollisionCapsule& b,
                           Vector4* normal);
int CapsuleCapsuleManifold(S_CONTACT_RESULT* result, const CCollisionCapsule& a, const CCollisionCapsule& b);

bool CapsuleTriangleOverlap(const CCollisionCapsule& capsule, const CCollisionTriangle& triangle);
bool CapsuleTriangleClosestPoints(Vector4* onCapsule, Vector4* onTriangle, const CCollisionCapsule& capsule,
                                  const CCollisionTriangle& triangle);
bool CapsuleTriangleContact(Vector4* onCapsule, Vector4* onTriangle, const CCollisionCapsule& capsule,
                            const CCollisionTriangle& triangle, Vector4* normal);
// The contact of a capsule and a triangle taken again from the closest
// points of the capsule's core segment and the triangle, for a penetration
// whose capsule point came out above the triangle's point (the capsule meets
// the triangle from beside, not through its face): the capsule's point is
// the core point moved by the radius toward the triangle. False when the
// core lies farther than the radius from the triangle. Where the core meets
// the triangle the penetration's own points stand. `flags` is reserved (0).
bool RefineCapsuleContact(Vector4* onCapsule, Vector4* onTriangle, const CCollisionCapsule& capsule,
                          const CCollisionTriangle& triangle, uint32_t flags);

}  // namespace collision
}  // namespace qmgl
