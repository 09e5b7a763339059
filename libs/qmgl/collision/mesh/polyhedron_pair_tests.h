// Pair tests of a convex polyhedron with a box, cylinder, capsule, segment,
// sphere (manifold only), triangle, axis-aligned box or another polyhedron.
// Each moves a copy of the other shape into the polyhedron's own space,
// runs one query of the convex solver (mpr_solver.h) and carries the
// results back: overlap; closest points (true when apart, both points
// written with w 1); contact (true when intersecting, the normal unit and
// pointing from the first shape toward the second); manifold (0 or 1
// contact record with both feature codes).
//
// The "forward" forms take the polyhedron second; the reversed forms
// (polyhedron first) exchange the points and negate the normal.
//
// Thread rules: reentrant; the shapes and the polyhedron resource are only
// read, so the world's parallel pair loop calls them from any thread.
#pragma once
#include <cstdint>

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

using Vector4 = Math::Vector4;

bool BoxPolyhedronOverlap(const CCollisionBox& box, const CCollisionPolyhedron& polyhedron);
bool CylinderPolyhedronOverlap(const CCollisionCylinder& cylinder, const CCollisionPolyhedron& polyhedron);
bool CapsulePolyhedronOverlap(const CCollisionCapsule& capsule, const CCollisionPolyhedron& polyhedron);
bool TrianglePolyhedronOverlap(const CCollisionTriangle& triangle, const CCollisionPolyhedron& polyhedron);
bool PolyhedronPolyhedronOverlap(const CCollisionPolyhedron& first, const CCollisionPolyhedron& second);
bool PolyhedronTriangleOverlap(const CCollisionPolyhedron& polyhedron, const CCollisionTriangle& triangle);
bool PolyhedronAabbOverlap(const CCollisionPolyhedron& polyhedron, const CCollisionAabb& bounds);
bool SegmentPolyhedronOverlap(const CCollisionSegment& segment, const CCollisionPolyhedron& polyhedron);

bool BoxPolyhedronClosestPoints(Vector4* onFirst, Vector4* onSecond, const CCollisionBox& box,
                                const CCollisionPolyhedron& polyhedron);
bool CylinderPolyhedronClosestPoints(Vector4* onFirst, Vector4* onSecond, const CCollisionCylinder& cylinder,
                                     const CCollisionPolyhedron& polyhedron);
bool CapsulePolyhedronClosestPoints(Vector4* onFirst, Vector4* onSecond, const CCollisionCapsule& capsule,
                                    const CCollisionPolyhedron& polyhedron);
bool SegmentPolyhedronClosestPoints(Vector4* onFirst, Vector4* onSecond, const CCollisionSegment& segment,
                                    const CCollisionPolyhedron& polyhedron);
bool TrianglePolyhedronClosestPoints(Vector4* onFirst, Vector4* onSecond, const CCollisionTriangle& triangle,
                                     const CCollisionPolyhedron& polyhedron);
bool PolyhedronPolyhedronClosestPoints(Vector4* onFirst, Vector4* onSecond, const CCollisionPolyhedron& first,
                                       const CCollisionPolyhedron& second);
bool PolyhedronTriangleClosestPoints(Vector4* onFirst, Vector4* onSecond, const CCollisionPolyhedron& polyhedron,
                                     const CCollisionTriangle& triangle);
bool PolyhedronAabbClosestPoints(Vector4* onFirst, Vector4* onSecond, const CCollisionPolyhedron& polyhedron,
                                 const CCollisionAabb& bounds);

bool BoxPolyhedronContact(Vector4* onFirst, Vector4* onSecond, const CCollisionBox& box,
                          const CCollisionPolyhedron& polyhedron, Vector4* normal);
bool CylinderPolyhedronContact(Vector4* onFirst, Vector4* onSecond, const CCollisionCylinder& cylinder,
                               const CCollisionPolyhedron& polyhedron, Vector4* normal);
bool CapsulePolyhedronContact(Vector4* onFirst, Vector4* onSecond, const CCollisionCapsule& capsule,
                              const CCollisionPolyhedron& polyhedron, Vector4* normal);
bool TrianglePolyhedronContact(Vector4* onFirst, Vector4* onSecond, const CCollisionTriangle& triangle,
                               const CCollisionPolyhedron& polyhedron, Vector4* normal);
bool PolyhedronPolyhedronContact(Vector4* onFirst, Vector4* onSecond, const CCollisionPolyhedron& first,
                                 const CCollisionPolyhedron& second, Vector4* normal);
bool PolyhedronTriangleContact(Vector4* onFirst, Vector4* onSecond, const CCollisionPolyhedron& polyhedron,
                               const CCollisionTriangle& triangle, Vector4* normal);

bool SegmentPolyhedronContact(Vector4* onFirst, Vector4* onSecond, const CCollisionSegment& segment,
                              const CCollisionPolyhedron& polyhedron, Vector4* normal);
// The segment contact without a normal: true with the two penetration
// points, or false with the closest points written all the same.
bool SegmentPolyhedronWitnessPoints(Vector4* onFirst, Vector4* onSecond, const CCollisionSegment& segment,
                                    const CCollisionPolyhedron& polyhedron);

int BoxPolyhedronManifold(S_CONTACT_RESULT* result, const CCollisionBox& box, const CCollisionPolyhedron& polyhedron);
int CylinderPolyhedronManifold(S_CONTACT_RESULT* result, const CCollisionCylinder& cylinder,
                               const CCollisionPolyhedron& polyhedron);
int CapsulePolyhedronManifold(S_CONTACT_RESULT* result, const CCollisionCapsule& capsule,
                              const CCollisionPolyhedron& polyhedron);
int SpherePolyhedronManifold(S_CONTACT_RESULT* result, const CCollisionSphere& sphere,
                             const CCollisionPolyhedron& polyhedron);
int TrianglePolyhedronManifold(S_CONTACT_RESULT* result, const CCollisionTriangle& triangle,
                               const CCollisionPolyhedron& polyhedron);
int PolyhedronPolyhedronManifold(S_CONTACT_RESULT* result, const CCollisionPolyhedron& first,
                                 const CCollisionPolyhedron& second);
int PolyhedronTriangleManifold(S_CONTACT_RESULT* result, const CCollisionPolyhedron& polyhedron,
                               const CCollisionTriangle& triangle);

// Reversed forms: the polyhedron (or, for the axis-aligned box, the box)
// first. Points change places and the normal is negated; a reversed
// manifold swaps each record's points and codes as well.
bool PolyhedronBoxOverlap(const CCollisionPolyhedron& polyhedron, const CCollisionBox& box);
bool PolyhedronCylinderOverlap(const CCollisionPolyhedron& polyhedron, const CCollisionCylinder& cylinder);
bool PolyhedronCapsuleOverlap(const CCollisionPolyhedron& polyhedron, const CCollisionCapsule& capsule);
bool PolyhedronSegmentOverlap(const CCollisionPolyhedron& polyhedron, const CCollisionSegment& segment);
bool AabbPolyhedronOverlap(const CCollisionAabb& bounds, const CCollisionPolyhedron& polyhedron);

bool PolyhedronBoxClosestPoints(Vector4* onFirst, Vector4* onSecond, const CCollisionPolyhedron& polyhedron,
                                const CCollisionBox& box);
bool PolyhedronCylinderClosestPoints(Vector4* onFirst, Vector4* onSecond, const CCollisionPolyhedron& polyhedron,
                                     const CCollisionCylinder& cylinder);
bool PolyhedronCapsuleClosestPoints(Vector4* onFirst, Vector4* onSecond, const CCollisionPolyhedron& polyhedron,
                                    const CCollisionCapsule& capsule);
bool PolyhedronSegmentClosestPoints(Vector4* onFirst, Vector4* onSecond, const CCollisionPolyhedron& polyhedron,
                                    const CCollisionSegment& segment);
bool AabbPolyhedronClosestPoints(Vector4* onFirst, Vector4* onSecond, const CCollisionAabb& bounds,
                                 const CCollisionPolyhedron& polyhedron);

bool PolyhedronBoxContact(Vector4* onFirst, Vector4* onSecond, const CCollisionPolyhedron& polyhedron,
                          const CCollisionBox& box, Vector4* normal);
bool PolyhedronCylinderContact(Vector4* onFirst, Vector4* onSecond, const CCollisionPolyhedron& polyhedron,
                               const CCollisionCylinder& cylinder, Vector4* normal);
bool PolyhedronCapsuleContact(Vector4* onFirst, Vector4* onSecond, const CCollisionPolyhedron& polyhedron,
                              const CCollisionCapsule& capsule, Vector4* normal);
bool PolyhedronSegmentContact(Vector4* onFirst, Vector4* onSecond, const CCollisionPolyhedron& polyhedron,
                              const CCollisionSegment& segment, Vector4* normal);
bool AabbPolyhedronContact(Vector4* onFirst, Vector4* onSecond, const CCollisionAabb& bounds,
                           const CCollisionPolyhedron& polyhedron, Vector4* normal);
bool PolyhedronAabbContact(Vector4* onFirst, Vector4* onSecond, const CCollisionPolyhedron& polyhedron,
                           const CCollisionAabb& bounds, Vector4* normal);

int PolyhedronBoxManifold(S_CONTACT_RESULT* result, const CCollisionPolyhedron& polyhedron, const CCollisionBox& box);
int PolyhedronCylinderManifold(S_CONTACT_RESULT* result, const CCollisionPolyhedron& polyhedron,
                               const CCollisionCylinder& cylinder);
int PolyhedronCapsuleManifold(S_CONTACT_RESULT* result, const CCollisionPolyhedron& polyhedron,
                              const CCollisionCapsule& capsule);
int PolyhedronSphereManifold(S_CONTACT_RESULT* result, const CCollisionPolyhedron& polyhedron,
                             const CCollisionSphere& sphere);

// The polyhedron's feature code from the solver's vertex numbers behind the
// three portal vertices (below 0: absent): a vertex (kind 2), an edge
// (kind 1) or a triangle (kind 5, its smallest number first, three 16-bit
// fields from bit 8); a triangle of collinear vertices becomes the edge of
// its longest side.
uint64_t PolyhedronFeatureFromIndices(const CCollisionPolyhedron& polyhedron, int32_t i0, int32_t i1, int32_t i2);

}  // namespace collision
}  // namespace qmgl
