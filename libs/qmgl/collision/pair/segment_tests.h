// The segment routines that capsules and cylinders reduce to: closest points
// of two segments and of a segment and a triangle, whether a segment crosses
// a triangle, and the penetration points of a segment inside an axis-aligned
// box. Records are built on the caller's stack and own nothing.
#pragma once
#include <cmath>

#include "qmgl/core/math/math_types.h"
#include "qmgl/core/math/vector_arithmetic.h"

namespace qmgl {

struct CCollisionAabb;
struct CCollisionSegment;
struct CCollisionTriangle;

namespace collision {

struct CSegmentPairTest {
    const CCollisionSegment* a = nullptr;
    const CCollisionSegment* b = nullptr;

    // True when the segments are apart (their nearest points differ by more
    // than |B| x the fine tolerance on some axis). Outputs w 1. When they
    // cross, the optional normal is the unit A x B (any unit vector
    // perpendicular to B for parallel segments). A segment B shorter than
    // the fine tolerance is taken as its first end point.
    bool ClosestPoints(Math::Vector4* pointA, Math::Vector4* pointB, Math::Vector4* normal) const;
};

// A segment with its direction measured once: p0 to p1, the unit direction
// p0 -> p1 (w 0) and the length.
struct S_MEASURED_SEGMENT {
    Math::Vector4 p0;
    Math::Vector4 p1;
    Math::Vector4 unit;
    float length = 0.0f;
};

// p0 -> p1 measured; a segment of length 0 gets a zero direction. Inline:
// the capsule pair measures both cores on every test.
inline S_MEASURED_SEGMENT MeasureSegment(const Math::Vector4& p0, const Math::Vector4& p1)
{
    const Math::Vector4 edge = Math::WithW(p1 - p0, 0.0f);
    const float length = std::sqrt(Math::Vector3LengthSquared(edge));
    return S_MEASURED_SEGMENT{p0, p1, length > 0.0f ? edge * (1.0f / length) : Math::Vector4{}, length};
}

// The nearest points CSegmentPairTest::ClosestPoints finds (w 1), for A of
// any length and B at least the fine tolerance long.
void MeasuredSegmentPoints(Math::Vector4* pointA, Math::Vector4* pointB, const S_MEASURED_SEGMENT& a,
                           const S_MEASURED_SEGMENT& b);

struct CSegmentTriangleTest {
    Math::Vector4 hitPoint;  // written by Intersects
    const CCollisionTriangle* triangle = nullptr;
    const CCollisionSegment* segment = nullptr;

    // True when the segment does not cross the triangle. When it crosses,
    // the optional normal is the triangle's unit normal turned towards the
    // segment's midpoint.
    bool ClosestPoints(Math::Vector4* trianglePoint, Math::Vector4* segmentPoint, Math::Vector4* normal) const;
    // True when the segment crosses the triangle; the crossing in hitPoint.
    bool Intersects();
};

// The separating-axis record of a segment and an axis-aligned box.
struct CSegmentAabbTest {
    Math::Vector4 offset;       // segment midpoint - box centre
    Math::Vector4 halfSegment;  // (p1 - p0) / 2
    const CCollisionAabb* box = nullptr;
    const CCollisionSegment* segment = nullptr;
    // Face axes x, y, z, then the cross axes halfSegment x x, y, z (not yet
    // divided by their length); negative when the projections overlap.
    float separations[6] = {};
    float depth = 0.0f;

    // Fills offset, halfSegment and the six separations.
    void TestAxes();
    // The same axes, stopping at the first that separates; true when none
    // does (a separation of 0 touches).
    bool Overlaps();
    // After TestAxes: no separation is positive.
    bool Intersecting() const;
    // For an overlapping pair: the points on the box and on the segment that
    // separate them along the axis of least penetration (w 1), and the axis.
    void ResolvePenetration(Math::Vector4* boxPoint, Math::Vector4* segmentPoint, Math::Vector4* normal);
    // Axis 0-5 pointing from the box towards the segment.
    void GetAxis(Math::Vector4* out, int index) const;
};

// b - t <= a <= b + t on x, y and z.
bool NearlyEqual(const Math::Vector4& a, const Math::Vector4& b, float tolerance);

// The nearest points of a segment and a box known to be apart.
void SegmentAabbApartPoints(Math::Vector4* boxPoint, Math::Vector4* segmentPoint, const CCollisionAabb& box,
                            const CCollisionSegment& segment);

}  // namespace collision
}  // namespace qmgl
