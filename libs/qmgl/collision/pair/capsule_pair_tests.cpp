// Capsule-capsule and capsule-segment closest points over the core segments.
#include "qmgl/collision/pair/capsule_pair_tests.h"

#include <cmath>

#include "qmgl/collision/shape/collision_capsule.h"
#include "qmgl/collision/shape/collision_lines.h"
#include "qmgl/collision/shape/collision_tolerances.h"
#include "qmgl/collision/pair/segment_tests.h"
#include "qmgl/collision/shape/shape_math.h"

namespace qmgl::collision {

using Math::Vector4;

namespace {

Vector4 UnitOf(const Vector4& c)
{
    const float length = std::sqrt(Dot3(c, c));
    return Vector4{c.x / length, c.y / length, c.z / length, 0.0f};
}

// The core measured from its end points, as the segment rule measures
// them: the stored axis and half length round differently, enough to tip a
// nearly parallel pair onto the other branch.
inline S_MEASURED_SEGMENT MeasuredCore(const CCollisionCapsule& capsule)
{
    const Vector4 half = capsule.axis * capsule.halfLength;
    return MeasureSegment(Math::WithW(capsule.centre - half, 0.0f), Math::WithW(capsule.centre + half, 0.0f));
}

}  // namespace

bool CCapsulePairTest::ClosestPoints(Vector4* onA, Vector4* onB, Vector4* normal) const
{
    Vector4 pa;
    Vector4 pb;
    const S_MEASURED_SEGMENT cb = MeasuredCore(*b);
    if (cb.length >= kCollisionFineTolerance) {
        MeasuredSegmentPoints(&pa, &pb, MeasuredCore(*a), cb);
    } else {
        // B's core is (nearly) a point: the segment rule's own exit for it.
        const CCollisionSegment sa = a->GetSegment();
        const CCollisionSegment sb{cb.p0, cb.p1};
        CSegmentPairTest{&sa, &sb}.ClosestPoints(&pa, &pb, nullptr);
    }
    Vector4 c = Math::WithW(pa - pb, 0.0f);
    const float g = std::sqrt(Dot3(c, c));
    // Apart cores give the direction their gap already measured.
    float length = g;
    if (AllStrictlyWithin(c, kCollisionFineTolerance)) {
        c = Cross3(a->axis, b->axis);
        if (AllStrictlyWithin(c, kCollisionFineTolerance))
            c = PerpendicularUnit(a->axis);
        length = std::sqrt(Dot3(c, c));
    }
    const Vector4 dir = Math::WithW(c * (1.0f / length), 0.0f);
    *onA = Math::WithW(pa - dir * a->radius, 1.0f);
    *onB = Math::WithW(pb + dir * b->radius, 1.0f);
    if (g > a->radius + b->radius)
        return true;
    if (normal != nullptr)
        *normal = Vector4{-dir.x, -dir.y, -dir.z, 0.0f};
    return false;
}

bool CCapsuleSegmentPairTest::ClosestPoints(Vector4* onCapsule, Vector4* onSegment, Vector4* normal) const
{
    const CCollisionSegment core = capsule->GetSegment();
    Vector4 pc;
    Vector4 ps;
    const bool apart = CSegmentPairTest{&core, segment}.ClosestPoints(&pc, &ps, nullptr);
    const Vector4 gap = Math::WithW(pc - ps, 0.0f);
    // Cores the segment test finds crossing are 0 apart, whatever rounding
    // left in their points: a capsule of radius 0 still touches.
    const float g = apart ? std::sqrt(Dot3(gap, gap)) : 0.0f;
    Vector4 c = gap;
    if (!apart) {
        c = Cross3(Normalized3(Math::WithW(core.p1 - core.p0, 0.0f)),
                   Normalized3(Math::WithW(segment->p1 - segment->p0, 0.0f)));
        if (AllStrictlyWithin(c, kCollisionFineTolerance))
            c = PerpendicularUnit(capsule->axis);
    }
    const Vector4 dir = UnitOf(c);
    *onCapsule = Math::WithW(pc - dir * capsule->radius, 1.0f);
    *onSegment = Math::WithW(ps, 1.0f);
    if (g > capsule->radius)
        return true;
    if (normal != nullptr)
        *normal = Vector4{-dir.x, -dir.y, -dir.z, 0.0f};
    return false;
}

}  // namespace qmgl::collision
