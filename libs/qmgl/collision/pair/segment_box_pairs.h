// Segments against axis-aligned and oriented boxes: the six-axis test of
// segment_tests.h in the box's own space. ClosestPoints answers true with
// the nearest points when apart (w 1) and false when the segment touches or
// crosses the box; Penetration answers true with the separating points and
// the unit normal from the first shape towards the second when they touch
// or cross. The segment-first forms exchange the outputs and negate the
// normal. Records live on the caller's stack; callable from any thread.
#pragma once
#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/core/math/math_types.h"

namespace qmgl {

struct CCollisionBox;
struct CCollisionSegment;

namespace collision {

// The segment moved into a box's space against the box's local bounds.
struct CSegmentInBox {
    CCollisionAabb localBounds;  // {+half extents, -half extents}, made non-empty
    Math::Vector4 p0;            // end points in box space, w 0
    Math::Vector4 p1;
    const CCollisionBox* box = nullptr;
    const CCollisionSegment* segment = nullptr;

    void Set(const CCollisionBox* boxIn, const CCollisionSegment* segmentIn);
};

bool AabbSegmentOverlap(const CCollisionAabb& box, const CCollisionSegment& segment);
bool AabbSegmentClosestPoints(Math::Vector4* onBox, Math::Vector4* onSegment, const CCollisionAabb& box,
                              const CCollisionSegment& segment);
bool AabbSegmentPenetration(Math::Vector4* onBox, Math::Vector4* onSegment, const CCollisionAabb& box,
                            const CCollisionSegment& segment, Math::Vector4* normal);
bool SegmentAabbOverlap(const CCollisionSegment& segment, const CCollisionAabb& box);
bool SegmentAabbClosestPoints(Math::Vector4* onSegment, Math::Vector4* onBox, const CCollisionSegment& segment,
                              const CCollisionAabb& box);
bool SegmentAabbPenetration(Math::Vector4* onSegment, Math::Vector4* onBox, const CCollisionSegment& segment,
                            const CCollisionAabb& box, Math::Vector4* normal);

bool BoxSegmentOverlap(const CCollisionBox& box, const CCollisionSegment& segment);
bool BoxSegmentClosestPoints(Math::Vector4* onBox, Math::Vector4* onSegment, const CCollisionBox& box,
                             const CCollisionSegment& segment);
bool BoxSegmentPenetration(Math::Vector4* onBox, Math::Vector4* onSegment, const CCollisionBox& box,
                           const CCollisionSegment& segment, Math::Vector4* normal);
bool SegmentBoxOverlap(const CCollisionSegment& segment, const CCollisionBox& box);
bool SegmentBoxClosestPoints(Math::Vector4* onSegment, Math::Vector4* onBox, const CCollisionSegment& segment,
                             const CCollisionBox& box);
bool SegmentBoxPenetration(Math::Vector4* onSegment, Math::Vector4* onBox, const CCollisionSegment& segment,
                           const CCollisionBox& box, Math::Vector4* normal);

}  // namespace collision
}  // namespace qmgl
