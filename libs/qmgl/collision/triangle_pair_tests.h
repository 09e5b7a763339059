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
struct CCollisionTriangle;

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

}  // namespace collision
}  // namespace qmgl
