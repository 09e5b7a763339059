// Shapes against a camera frustum (collision_frustum.h), at three grades:
//  - plane tests (here): conservative; a shape is rejected only when it lies
//    wholly beyond one plane (its support point against the plane's normal
//    has n.p + d > 0). Planes are visited left, right, near, bottom, top,
//    far, stopping at the first failure. Each kind has a shape-first and a
//    frustum-first form with the same answer.
//  - the axis-aligned box test: the box corner deepest on the inner side of
//    each plane, picked by the frustum's sign bytes; a corner exactly on a
//    plane rejects the box (the renderer's per-drawable cull).
//  - the plane cut test: the plane has frustum corners strictly on both
//    sides.
// The intersection tests with separating checks and the exact face-triangle
// grade are members of CCollisionFrustum.
//
// Pure functions of their arguments; callable from any thread.
#pragma once

namespace qmgl {

struct CCollisionAabb;
struct CCollisionBox;
struct CCollisionCapsule;
struct CCollisionCylinder;
struct CCollisionFrustum;
struct CCollisionMesh;
struct CCollisionPlane;
struct CCollisionPolyhedron;
struct CCollisionSegment;
struct CCollisionSphere;
struct CCollisionTriangle;

namespace collision {

bool BoxFrustumOverlap(const CCollisionBox& box, const CCollisionFrustum& frustum);
bool FrustumBoxOverlap(const CCollisionFrustum& frustum, const CCollisionBox& box);
bool CapsuleFrustumOverlap(const CCollisionCapsule& capsule, const CCollisionFrustum& frustum);
bool FrustumCapsuleOverlap(const CCollisionFrustum& frustum, const CCollisionCapsule& capsule);
bool CylinderFrustumOverlap(const CCollisionCylinder& cylinder, const CCollisionFrustum& frustum);
bool FrustumCylinderOverlap(const CCollisionFrustum& frustum, const CCollisionCylinder& cylinder);
bool MeshFrustumOverlap(const CCollisionMesh& mesh, const CCollisionFrustum& frustum);
bool FrustumMeshOverlap(const CCollisionFrustum& frustum, const CCollisionMesh& mesh);
bool PolyhedronFrustumOverlap(const CCollisionPolyhedron& polyhedron, const CCollisionFrustum& frustum);
bool FrustumPolyhedronOverlap(const CCollisionFrustum& frustum, const CCollisionPolyhedron& polyhedron);
bool SegmentFrustumOverlap(const CCollisionSegment& segment, const CCollisionFrustum& frustum);
bool FrustumSegmentOverlap(const CCollisionFrustum& frustum, const CCollisionSegment& segment);
bool SphereFrustumOverlap(const CCollisionSphere& sphere, const CCollisionFrustum& frustum);
bool FrustumSphereOverlap(const CCollisionFrustum& frustum, const CCollisionSphere& sphere);
bool TriangleFrustumOverlap(const CCollisionTriangle& triangle, const CCollisionFrustum& frustum);
bool FrustumTriangleOverlap(const CCollisionFrustum& frustum, const CCollisionTriangle& triangle);

bool AabbFrustumOverlap(const CCollisionAabb& box, const CCollisionFrustum& frustum);
bool FrustumAabbOverlap(const CCollisionFrustum& frustum, const CCollisionAabb& box);

bool PlaneFrustumOverlap(const CCollisionPlane& plane, const CCollisionFrustum& frustum);
bool FrustumPlaneOverlap(const CCollisionFrustum& frustum, const CCollisionPlane& plane);

}  // namespace collision
}  // namespace qmgl
