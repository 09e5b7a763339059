// The contact query of an axis-aligned box against a triangle by separating
// axes, and their closest points when apart. Thirteen axes: the box axes X,
// Y, Z, the nine cross products box axis x triangle edge, the triangle
// normal. Measure records how far the triangle lies beyond the box on both
// sides of every axis; ComputeContact picks the axis of least penetration
// and builds one contact: a point on each shape and the normal from the box
// towards the triangle.
//
// Pure value types and functions; any thread.
#pragma once
#include "qmgl/core/math/math_types.h"

namespace qmgl {

struct CCollisionAabb;
struct CCollisionTriangle;

class CAabbTriangleSat {
public:
    static constexpr int kAxisCount = 13;
    static constexpr int kNormalAxis = 12;

    CAabbTriangleSat(const CCollisionAabb& box, const CCollisionTriangle& triangle) : box(&box), triangle(&triangle) {}

    // False at the first separating axis, and for a triangle of no area
    // (its normal has no direction to push along).
    bool Measure();
    // After Measure: the chosen axis (0-12), its depth value (<= 0) and its
    // normal, turned from the box towards the triangle for axes 3-12 and
    // snapped to a box axis when it nearly is one.
    int SelectAxis(float* depth, Math::Vector4* normal);
    // The first point where the edges from the vertex (towards the next,
    // towards the previous, then next towards previous) enter the box, or
    // the box's closest point to the vertex.
    Math::Vector4 ClipEdges(int vertex) const;
    // After a true Measure: the points (w 0) and, when asked, the unit normal.
    bool ComputeContact(Math::Vector4* onBox, Math::Vector4* onTriangle, Math::Vector4* normal);

    const CCollisionAabb* box;
    const CCollisionTriangle* triangle;
    // Per axis: the separation beyond the negative side, then the positive
    // side; below 0 overlaps, -FLT_MAX marks an axis not used.
    float separations[2 * kAxisCount] = {};
    Math::Vector4 edges[3];  // p1 - p0, p2 - p1, p0 - p2, about the box centre
};

namespace collision {

// Two rounds of alternating closest points from the box centre; for pairs
// the boolean test found apart. Points w 0.
void AabbTriangleClosestPoints(Math::Vector4* onBox, Math::Vector4* onTriangle, const CCollisionAabb& box,
                               const CCollisionTriangle& triangle);
bool TriangleAabbOverlap(const CCollisionTriangle& triangle, const CCollisionAabb& box);
// The closest points of two segments (w 1).
void SegmentPairClosestPoints(Math::Vector4* onFirst, Math::Vector4* onSecond, const Math::Vector4& a0,
                              const Math::Vector4& a1, const Math::Vector4& b0, const Math::Vector4& b1);

}  // namespace collision
}  // namespace qmgl
