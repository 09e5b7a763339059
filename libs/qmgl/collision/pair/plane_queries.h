// Every convex shape kind against an infinite plane {unit normal, d}: the
// shape's deepest point p against the plane is its support point in the
// direction -normal, and s = normal . p + d its signed distance.
//   ClosestPoints: writes p and p - s * normal (w 1); true when s > 0, the
//                  shape lies wholly in front of the plane.
//   Penetration:   false (nothing written) when s > 0; otherwise the two
//                  points and the normal when asked; true.
//   Overlap:       true unless s > 0 (a NaN distance counts as overlap).
// Shape-first forms take (shape outputs first, shape, plane); plane-first
// forms exchange both the outputs and the arguments and hand back the
// negated normal. The routines do not normalise the plane.
#pragma once
#include "qmgl/core/math/math_types.h"

namespace qmgl {
struct CCollisionAabb;
struct CCollisionBox;
struct CCollisionCapsule;
struct CCollisionCylinder;
struct CCollisionMesh;
struct CCollisionPolyhedron;
struct CCollisionSegment;
struct CCollisionSphere;
struct CCollisionTriangle;
struct CCollisionPlane;

namespace collision {

bool AabbPlaneClosestPoints(Math::Vector4* onShape, Math::Vector4* onPlane, const CCollisionAabb* shape,
                            const CCollisionPlane* plane);
bool PlaneAabbClosestPoints(Math::Vector4* onPlane, Math::Vector4* onShape, const CCollisionPlane* plane,
                            const CCollisionAabb* shape);
bool AabbPlanePenetration(Math::Vector4* onShape, Math::Vector4* onPlane, const CCollisionAabb* shape,
                           const CCollisionPlane* plane, Math::Vector4* normal);
bool PlaneAabbPenetration(Math::Vector4* onPlane, Math::Vector4* onShape, const CCollisionPlane* plane,
                           const CCollisionAabb* shape, Math::Vector4* normal);
bool AabbPlaneOverlap(const CCollisionAabb* shape, const CCollisionPlane* plane);
bool PlaneAabbOverlap(const CCollisionPlane* plane, const CCollisionAabb* shape);

bool BoxPlaneClosestPoints(Math::Vector4* onShape, Math::Vector4* onPlane, const CCollisionBox* shape,
                           const CCollisionPlane* plane);
bool PlaneBoxClosestPoints(Math::Vector4* onPlane, Math::Vector4* onShape, const CCollisionPlane* plane,
                           const CCollisionBox* shape);
bool BoxPlanePenetration(Math::Vector4* onShape, Math::Vector4* onPlane, const CCollisionBox* shape,
                          const CCollisionPlane* plane, Math::Vector4* normal);
bool PlaneBoxPenetration(Math::Vector4* onPlane, Math::Vector4* onShape, const CCollisionPlane* plane,
                          const CCollisionBox* shape, Math::Vector4* normal);
bool BoxPlaneOverlap(const CCollisionBox* shape, const CCollisionPlane* plane);
bool PlaneBoxOverlap(const CCollisionPlane* plane, const CCollisionBox* shape);

bool CapsulePlaneClosestPoints(Math::Vector4* onShape, Math::Vector4* onPlane, const CCollisionCapsule* shape,
                               const CCollisionPlane* plane);
bool PlaneCapsuleClosestPoints(Math::Vector4* onPlane, Math::Vector4* onShape, const CCollisionPlane* plane,
                               const CCollisionCapsule* shape);
bool CapsulePlanePenetration(Math::Vector4* onShape, Math::Vector4* onPlane, const CCollisionCapsule* shape,
                              const CCollisionPlane* plane, Math::Vector4* normal);
bool PlaneCapsulePenetration(Math::Vector4* onPlane, Math::Vector4* onShape, const CCollisionPlane* plane,
                              const CCollisionCapsule* shape, Math::Vector4* normal);
bool CapsulePlaneOverlap(const CCollisionCapsule* shape, const CCollisionPlane* plane);
bool PlaneCapsuleOverlap(const CCollisionPlane* plane, const CCollisionCapsule* shape);

bool CylinderPlaneClosestPoints(Math::Vector4* onShape, Math::Vector4* onPlane, const CCollisionCylinder* shape,
                                const CCollisionPlane* plane);
bool PlaneCylinderClosestPoints(Math::Vector4* onPlane, Math::Vector4* onShape, const CCollisionPlane* plane,
                                const CCollisionCylinder* shape);
bool CylinderPlanePenetration(Math::Vector4* onShape, Math::Vector4* onPlane, const CCollisionCylinder* shape,
                               const CCollisionPlane* plane, Math::Vector4* normal);
bool PlaneCylinderPenetration(Math::Vector4* onPlane, Math::Vector4* onShape, const CCollisionPlane* plane,
                               const CCollisionCylinder* shape, Math::Vector4* normal);
bool CylinderPlaneOverlap(const CCollisionCylinder* shape, const CCollisionPlane* plane);
bool PlaneCylinderOverlap(const CCollisionPlane* plane, const CCollisionCylinder* shape);

// The mesh through its support search. A mesh without a support point (no
// triangles, a singular matrix) answers false with nothing written.
bool MeshPlaneClosestPoints(Math::Vector4* onShape, Math::Vector4* onPlane, const CCollisionMesh* shape,
                            const CCollisionPlane* plane);
bool PlaneMeshClosestPoints(Math::Vector4* onPlane, Math::Vector4* onShape, const CCollisionPlane* plane,
                            const CCollisionMesh* shape);
bool MeshPlanePenetration(Math::Vector4* onShape, Math::Vector4* onPlane, const CCollisionMesh* shape,
                          const CCollisionPlane* plane, Math::Vector4* normal);
bool PlaneMeshPenetration(Math::Vector4* onPlane, Math::Vector4* onShape, const CCollisionPlane* plane,
                          const CCollisionMesh* shape, Math::Vector4* normal);
bool MeshPlaneOverlap(const CCollisionMesh* shape, const CCollisionPlane* plane);
bool PlaneMeshOverlap(const CCollisionPlane* plane, const CCollisionMesh* shape);

bool PolyhedronPlaneClosestPoints(Math::Vector4* onShape, Math::Vector4* onPlane, const CCollisionPolyhedron* shape,
                                  const CCollisionPlane* plane);
bool PlanePolyhedronClosestPoints(Math::Vector4* onPlane, Math::Vector4* onShape, const CCollisionPlane* plane,
                                  const CCollisionPolyhedron* shape);
bool PolyhedronPlanePenetration(Math::Vector4* onShape, Math::Vector4* onPlane, const CCollisionPolyhedron* shape,
                                 const CCollisionPlane* plane, Math::Vector4* normal);
bool PlanePolyhedronPenetration(Math::Vector4* onPlane, Math::Vector4* onShape, const CCollisionPlane* plane,
                                 const CCollisionPolyhedron* shape, Math::Vector4* normal);
bool PolyhedronPlaneOverlap(const CCollisionPolyhedron* shape, const CCollisionPlane* plane);
bool PlanePolyhedronOverlap(const CCollisionPlane* plane, const CCollisionPolyhedron* shape);

bool SegmentPlaneClosestPoints(Math::Vector4* onShape, Math::Vector4* onPlane, const CCollisionSegment* shape,
                               const CCollisionPlane* plane);
bool PlaneSegmentClosestPoints(Math::Vector4* onPlane, Math::Vector4* onShape, const CCollisionPlane* plane,
                               const CCollisionSegment* shape);
bool SegmentPlanePenetration(Math::Vector4* onShape, Math::Vector4* onPlane, const CCollisionSegment* shape,
                              const CCollisionPlane* plane, Math::Vector4* normal);
bool PlaneSegmentPenetration(Math::Vector4* onPlane, Math::Vector4* onShape, const CCollisionPlane* plane,
                              const CCollisionSegment* shape, Math::Vector4* normal);
bool SegmentPlaneOverlap(const CCollisionSegment* shape, const CCollisionPlane* plane);
bool PlaneSegmentOverlap(const CCollisionPlane* plane, const CCollisionSegment* shape);

bool SpherePlaneClosestPoints(Math::Vector4* onShape, Math::Vector4* onPlane, const CCollisionSphere* shape,
                              const CCollisionPlane* plane);
bool PlaneSphereClosestPoints(Math::Vector4* onPlane, Math::Vector4* onShape, const CCollisionPlane* plane,
                              const CCollisionSphere* shape);
bool SpherePlanePenetration(Math::Vector4* onShape, Math::Vector4* onPlane, const CCollisionSphere* shape,
                             const CCollisionPlane* plane, Math::Vector4* normal);
bool PlaneSpherePenetration(Math::Vector4* onPlane, Math::Vector4* onShape, const CCollisionPlane* plane,
                             const CCollisionSphere* shape, Math::Vector4* normal);
bool SpherePlaneOverlap(const CCollisionSphere* shape, const CCollisionPlane* plane);
bool PlaneSphereOverlap(const CCollisionPlane* plane, const CCollisionSphere* shape);

bool TrianglePlaneClosestPoints(Math::Vector4* onShape, Math::Vector4* onPlane, const CCollisionTriangle* shape,
                                const CCollisionPlane* plane);
bool PlaneTriangleClosestPoints(Math::Vector4* onPlane, Math::Vector4* onShape, const CCollisionPlane* plane,
                                const CCollisionTriangle* shape);
bool TrianglePlanePenetration(Math::Vector4* onShape, Math::Vector4* onPlane, const CCollisionTriangle* shape,
                               const CCollisionPlane* plane, Math::Vector4* normal);
bool PlaneTrianglePenetration(Math::Vector4* onPlane, Math::Vector4* onShape, const CCollisionPlane* plane,
                               const CCollisionTriangle* shape, Math::Vector4* normal);
bool TrianglePlaneOverlap(const CCollisionTriangle* shape, const CCollisionPlane* plane);
bool PlaneTriangleOverlap(const CCollisionPlane* plane, const CCollisionTriangle* shape);

}  // namespace collision
}  // namespace qmgl
