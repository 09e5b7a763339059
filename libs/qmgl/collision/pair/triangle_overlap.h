// Separating-axis tests of a box against a triangle: the three box axes,
// the triangle's normal and the nine cross products of box axes and
// triangle edges. Touching counts as overlapping. Pure functions.
#pragma once

namespace qmgl {

struct CCollisionAabb;
struct CCollisionTriangle;

namespace collision {

// The axis-aligned box {max, min} against a triangle.
bool AabbTriangleOverlap(const CCollisionAabb& box, const CCollisionTriangle& triangle);

}  // namespace collision
}  // namespace qmgl
