// A sphere against every other shape kind through one idea: the other
// shape's point nearest to the sphere's centre against the radius. Other-
// first forms take (other, sphere); sphere-first forms (sphere, other)
// exchange the point outputs and, for contact, negate the normal.
//
//   Overlap        true when they intersect (touching does not count).
//   ClosestPoints  true when apart, with the nearest points (w 1); false,
//                  outputs untouched, when the centre lies in the other shape
//                  or the sphere touches or cuts it.
//   Contact        true when they intersect, with the point of the other
//                  shape, the deepest sphere point (w 1) and, when asked, the
//                  unit normal pointing from the other shape to the sphere's
//                  centre (w 0); false, outputs untouched, when apart.
//   Manifold       the contact as record 0 with feature codes; 1 or 0.
//
// Pure functions; no iteration, no allocation; any thread.
#pragma once
#include "qmgl/core/math/math_types.h"

namespace qmgl {

struct CCollisionAabb;
struct CCollisionBox;
struct CCollisionCapsule;
struct CCollisionCylinder;
struct CCollisionPolyhedron;
struct CCollisionSegment;
struct CCollisionSphere;
struct CCollisionTriangle;
struct S_CONTACT_RESULT;

namespace collision {

using Math::Vector4;

// Other-first forms.
bool AabbSphereOverlap(const CCollisionAabb& box, const CCollisionSphere& sphere);
bool AabbSphereClosestPoints(Vector4* onBox, Vector4* onSphere, const CCollisionAabb& box,
                             const CCollisionSphere& sphere);
bool AabbSphereContact(Vector4* onBox, Vector4* onSphere, const CCollisionAabb& box, const CCollisionSphere& sphere,
                       Vector4* normal);
bool BoxSphereOverlap(const CCollisionBox& box, const CCollisionSphere& sphere);
bool BoxSphereClosestPoints(Vector4* onBox, Vector4* onSphere, const CCollisionBox& box,
                            const CCollisionSphere& sphere);
bool BoxSphereContact(Vector4* onBox, Vector4* onSphere, const CCollisionBox& box, const CCollisionSphere& sphere,
                      Vector4* normal);
bool CapsuleSphereOverlap(const CCollisionCapsule& capsule, const CCollisionSphere& sphere);
bool CapsuleSphereClosestPoints(Vector4* onCapsule, Vector4* onSphere, const CCollisionCapsule& capsule,
                                const CCollisionSphere& sphere);
bool CapsuleSphereContact(Vector4* onCapsule, Vector4* onSphere, const CCollisionCapsule& capsule,
                          const CCollisionSphere& sphere, Vector4* normal);
bool CylinderSphereOverlap(const CCollisionCylinder& cylinder, const CCollisionSphere& sphere);
bool CylinderSphereClosestPoints(Vector4* onCylinder, Vector4* onSphere, const CCollisionCylinder& cylinder,
                                 const CCollisionSphere& sphere);
bool CylinderSphereContact(Vector4* onCylinder, Vector4* onSphere, const CCollisionCylinder& cylinder,
                           const CCollisionSphere& sphere, Vector4* normal);
bool PolyhedronSphereOverlap(const CCollisionPolyhedron& polyhedron, const CCollisionSphere& sphere);
bool PolyhedronSphereClosestPoints(Vector4* onPolyhedron, Vector4* onSphere, const CCollisionPolyhedron& polyhedron,
                                   const CCollisionSphere& sphere);
bool PolyhedronSphereContact(Vector4* onPolyhedron, Vector4* onSphere, const CCollisionPolyhedron& polyhedron,
                             const CCollisionSphere& sphere, Vector4* normal);
bool SegmentSphereOverlap(const CCollisionSegment& segment, const CCollisionSphere& sphere);
bool SegmentSphereClosestPoints(Vector4* onSegment, Vector4* onSphere, const CCollisionSegment& segment,
                                const CCollisionSphere& sphere);
bool SegmentSphereContact(Vector4* onSegment, Vector4* onSphere, const CCollisionSegment& segment,
                          const CCollisionSphere& sphere, Vector4* normal);
bool TriangleSphereOverlap(const CCollisionTriangle& triangle, const CCollisionSphere& sphere);
bool TriangleSphereClosestPoints(Vector4* onTriangle, Vector4* onSphere, const CCollisionTriangle& triangle,
                                 const CCollisionSphere& sphere);
// The other-first triangle contact (triangle point first).
bool TriangleSphereContactFromTriangle(Vector4* onTriangle, Vector4* onSphere, const CCollisionTriangle& triangle,
                                       const CCollisionSphere& sphere, Vector4* normal);

// Two spheres: the first plays the other shape.
bool SphereSphereOverlap(const CCollisionSphere& first, const CCollisionSphere& second);
bool SphereSphereClosestPoints(Vector4* onFirst, Vector4* onSecond, const CCollisionSphere& first,
                               const CCollisionSphere& second);
bool SphereSphereContact(Vector4* onFirst, Vector4* onSecond, const CCollisionSphere& first,
                         const CCollisionSphere& second, Vector4* normal);

// Sphere-first forms.
bool SphereAabbOverlap(const CCollisionSphere& sphere, const CCollisionAabb& box);
bool SphereAabbClosestPoints(Vector4* onSphere, Vector4* onBox, const CCollisionSphere& sphere,
                             const CCollisionAabb& box);
bool SphereAabbContact(Vector4* onSphere, Vector4* onBox, const CCollisionSphere& sphere, const CCollisionAabb& box,
                       Vector4* normal);
bool SphereBoxOverlap(const CCollisionSphere& sphere, const CCollisionBox& box);
bool SphereBoxClosestPoints(Vector4* onSphere, Vector4* onBox, const CCollisionSphere& sphere,
                            const CCollisionBox& box);
bool SphereBoxContact(Vector4* onSphere, Vector4* onBox, const CCollisionSphere& sphere, const CCollisionBox& box,
                      Vector4* normal);
bool SphereCapsuleOverlap(const CCollisionSphere& sphere, const CCollisionCapsule& capsule);
bool SphereCapsuleClosestPoints(Vector4* onSphere, Vector4* onCapsule, const CCollisionSphere& sphere,
                                const CCollisionCapsule& capsule);
bool SphereCapsuleContact(Vector4* onSphere, Vector4* onCapsule, const CCollisionSphere& sphere,
                          const CCollisionCapsule& capsule, Vector4* normal);
bool SphereCylinderOverlap(const CCollisionSphere& sphere, const CCollisionCylinder& cylinder);
bool SphereCylinderClosestPoints(Vector4* onSphere, Vector4* onCylinder, const CCollisionSphere& sphere,
                                 const CCollisionCylinder& cylinder);
bool SphereCylinderContact(Vector4* onSphere, Vector4* onCylinder, const CCollisionSphere& sphere,
                           const CCollisionCylinder& cylinder, Vector4* normal);
bool SpherePolyhedronOverlap(const CCollisionSphere& sphere, const CCollisionPolyhedron& polyhedron);
bool SpherePolyhedronClosestPoints(Vector4* onSphere, Vector4* onPolyhedron, const CCollisionSphere& sphere,
                                   const CCollisionPolyhedron& polyhedron);
bool SpherePolyhedronContact(Vector4* onSphere, Vector4* onPolyhedron, const CCollisionSphere& sphere,
                             const CCollisionPolyhedron& polyhedron, Vector4* normal);
bool SphereSegmentOverlap(const CCollisionSphere& sphere, const CCollisionSegment& segment);
bool SphereSegmentClosestPoints(Vector4* onSphere, Vector4* onSegment, const CCollisionSphere& sphere,
                                const CCollisionSegment& segment);
bool SphereSegmentContact(Vector4* onSphere, Vector4* onSegment, const CCollisionSphere& sphere,
                          const CCollisionSegment& segment, Vector4* normal);
bool SphereTriangleOverlap(const CCollisionSphere& sphere, const CCollisionTriangle& triangle);
bool SphereTriangleClosestPoints(Vector4* onSphere, Vector4* onTriangle, const CCollisionSphere& sphere,
                                 const CCollisionTriangle& triangle);
// Sphere first, triangle second: the normal points from the sphere to the triangle.
bool TriangleSphereContact(Vector4* onSphere, Vector4* onTriangle, const CCollisionSphere& sphere,
                           const CCollisionTriangle& triangle, Vector4* normal);

int BoxSphereManifold(S_CONTACT_RESULT* result, const CCollisionBox& box, const CCollisionSphere& sphere);
int SphereSphereManifold(S_CONTACT_RESULT* result, const CCollisionSphere& first, const CCollisionSphere& second);
int SphereCapsuleManifold(S_CONTACT_RESULT* result, const CCollisionSphere& sphere, const CCollisionCapsule& capsule);
int SphereCylinderManifold(S_CONTACT_RESULT* result, const CCollisionSphere& sphere,
                           const CCollisionCylinder& cylinder);

}  // namespace collision
}  // namespace qmgl
