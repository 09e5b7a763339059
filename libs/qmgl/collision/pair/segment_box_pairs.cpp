#include "qmgl/collision/pair/segment_box_pairs.h"

#include <cfloat>

#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/collision/shape/collision_lines.h"
#include "qmgl/collision/pair/segment_tests.h"
#include "qmgl/collision/shape/shape_math.h"

namespace qmgl::collision {

using Math::Vector4;

void CSegmentInBox::Set(const CCollisionBox* boxIn, const CCollisionSegment* segmentIn)
{
    box = boxIn;
    segment = segmentIn;
    localBounds.max = Math::WithW(box->halfExtents, 0.0f);
    localBounds.min = Vector4{-box->halfExtents.x, -box->halfExtents.y, -box->halfExtents.z, 0.0f};
    localBounds.EnsureNonEmpty();
    p0 = box->WorldToLocal(segment->p0);
    p1 = box->WorldToLocal(segment->p1);
}

bool AabbSegmentOverlap(const CCollisionAabb& box, const CCollisionSegment& segment)
{
    CSegmentAabbTest test;
    test.box = &box;
    test.segment = &segment;
    test.depth = FLT_MAX;
    return test.Overlaps();
}

bool AabbSegmentClosestPoints(Vector4* onBox, Vector4* onSegment, const CCollisionAabb& box,
                              const CCollisionSegment& segment)
{
    CSegmentAabbTest test;
    test.box = &box;
    test.segment = &segment;
    test.depth = FLT_MAX;
    test.TestAxes();
    if (test.Intersecting()) {
        test.ResolvePenetration(onBox, onSegment, nullptr);
        return false;
    }
    SegmentAabbApartPoints(onBox, onSegment, box, segment);
    onBox->w = 1.0f;
    onSegment->w = 1.0f;
    return true;
}

bool AabbSegmentPenetration(Vector4* onBox, Vector4* onSegment, const CCollisionAabb& box,
                            const CCollisionSegment& segment, Vector4* normal)
{
    CSegmentAabbTest test;
    test.box = &box;
    test.segment = &segment;
    test.depth = FLT_MAX;
    test.TestAxes();
    if (!test.Intersecting())
        return false;
    test.ResolvePenetration(onBox, onSegment, normal);
    return true;
}

bool SegmentAabbOverlap(const CCollisionSegment& segment, const CCollisionAabb& box)
{
    return AabbSegmentOverlap(box, segment);
}

bool SegmentAabbClosestPoints(Vector4* onSegment, Vector4* onBox, const CCollisionSegment& segment,
                              const CCollisionAabb& box)
{
    return AabbSegmentClosestPoints(onBox, onSegment, box, segment);
}

bool SegmentAabbPenetration(Vector4* onSegment, Vector4* onBox, const CCollisionSegment& segment,
                            const CCollisionAabb& box, Vector4* normal)
{
    const bool hit = AabbSegmentPenetration(onBox, onSegment, box, segment, normal);
    if (normal != nullptr)
        *normal = Math::WithW(-*normal, 0.0f);
    return hit;
}

bool BoxSegmentOverlap(const CCollisionBox& box, const CCollisionSegment& segment)
{
    CSegmentInBox local;
    local.Set(&box, &segment);
    const CCollisionSegment moved{local.p0, local.p1};
    return AabbSegmentOverlap(local.localBounds, moved);
}

bool BoxSegmentClosestPoints(Vector4* onBox, Vector4* onSegment, const CCollisionBox& box,
                             const CCollisionSegment& segment)
{
    CSegmentInBox local;
    local.Set(&box, &segment);
    const CCollisionSegment moved{local.p0, local.p1};
    Vector4 b;
    Vector4 s;
    const bool apart = AabbSegmentClosestPoints(&b, &s, local.localBounds, moved);
    *onBox = Math::WithW(box.LocalToWorld(b), 1.0f);
    *onSegment = Math::WithW(box.LocalToWorld(s), 1.0f);
    return apart;
}

bool BoxSegmentPenetration(Vector4* onBox, Vector4* onSegment, const CCollisionBox& box,
                           const CCollisionSegment& segment, Vector4* normal)
{
    CSegmentInBox local;
    local.Set(&box, &segment);
    const CCollisionSegment moved{local.p0, local.p1};
    Vector4 b;
    Vector4 s;
    Vector4 n;
    if (!AabbSegmentPenetration(&b, &s, local.localBounds, moved, &n))
        return false;
    *onBox = Math::WithW(box.LocalToWorld(b), 1.0f);
    *onSegment = Math::WithW(box.LocalToWorld(s), 1.0f);
    if (normal != nullptr)
        *normal = box.LocalToWorldVector(n);
    return true;
}

bool SegmentBoxOverlap(const CCollisionSegment& segment, const CCollisionBox& box)
{
    return BoxSegmentOverlap(box, segment);
}

bool SegmentBoxClosestPoints(Vector4* onSegment, Vector4* onBox, const CCollisionSegment& segment,
                             const CCollisionBox& box)
{
    return BoxSegmentClosestPoints(onBox, onSegment, box, segment);
}

bool SegmentBoxPenetration(Vector4* onSegment, Vector4* onBox, const CCollisionSegment& segment,
                           const CCollisionBox& box, Vector4* normal)
{
    const bool hit = BoxSegmentPenetration(onBox, onSegment, box, segment, normal);
    if (normal != nullptr)
        *normal = Math::WithW(-*normal, 0.0f);
    return hit;
}

}  // namespace qmgl::collision
