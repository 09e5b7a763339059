// Box-triangle and triangle-triangle pair queries: a quick overlap test of
// two triangles, their contact by separating axes (face normals, then the
// nine edge cross products), their closest points, and the closest points
// and contact of a box (oriented or axis-aligned) and a triangle, the
// triangle moved into the box's space. Contact normals point from the first
// shape towards the second; points have w 1.
//
// Pure functions; any thread.
#pragma once
#include "qmgl/core/math/math_types.h"

namespace qmgl {

struct CCollisionAabb;
struct CCollisionBox;
struct CCollisionCapsule;
struct CCollisionCylinder;
struct CCollisionSphere;
struct CCollisionTriangle;
struct S_CONTACT_RESULT;

namespace collision {

using Math::Vector4;

// Edge axes beat the best so far only when this much deeper than an
// earlier edge axis: a later edge wins when up to 10 % deeper.
constexpr float kEdgeAxisBias = 1.1f;

bool TriangleTriangleOverlap(const CCollisionTriangle& first, const CCollisionTriangle& second);
// The separation of the pair along the axis, turned to point from the
// second triangle towards the first (written back); above 0 means apart.
float TriangleAxisSeparation(const CCollisionTriangle& first, const CCollisionTriangle& second,
                             const Vector4& firstCentroid, const Vector4& secondCentroid, const Vector4& difference,
                             Vector4* axis);
bool TriangleTriangleContact(Vector4* onFirst, Vector4* onSecond, const CCollisionTriangle& first,
                             const CCollisionTriangle& second, Vector4* normal);
// False when they intersect; else three alternating closest-point steps.
bool TriangleTriangleClosestPoints(Vector4* onFirst, Vector4* onSecond, const CCollisionTriangle& first,
                                   const CCollisionTriangle& second);

bool AabbTriangleContact(Vector4* onBox, Vector4* onTriangle, const CCollisionAabb& box,
                         const CCollisionTriangle& triangle, Vector4* normal);
bool AabbTriangleClosestPointsIfApart(Vector4* onBox, Vector4* onTriangle, const CCollisionAabb& box,
                                      const CCollisionTriangle& triangle);
bool BoxTriangleContact(Vector4* onBox, Vector4* onTriangle, const CCollisionBox& box,
                        const CCollisionTriangle& triangle, Vector4* normal);
bool BoxTriangleClosestPoints(Vector4* onBox, Vector4* onTriangle, const CCollisionBox& box,
                              const CCollisionTriangle& triangle);

// One contact record of a shape against a triangle (first slot of the
// result): points w 1, the normal from the shape towards the triangle, the
// shape's and the triangle's feature codes (vertex codes keep their low 22
// bits). 0 when they do not touch.
int BoxTriangleManifold(S_CONTACT_RESULT* result, const CCollisionBox& box, const CCollisionTriangle& triangle);
int CapsuleTriangleManifold(S_CONTACT_RESULT* result, const CCollisionCapsule& capsule,
                            const CCollisionTriangle& triangle);
int CylinderTriangleManifold(S_CONTACT_RESULT* result, const CCollisionCylinder& cylinder,
                             const CCollisionTriangle& triangle);
int SphereTriangleManifold(S_CONTACT_RESULT* result, const CCollisionSphere& sphere,
                           const CCollisionTriangle& triangle);
int TriangleTriangleManifold(S_CONTACT_RESULT* result, const CCollisionTriangle& first,
                             const CCollisionTriangle& second);

}  // namespace collision
}  // namespace qmgl
