// Capsule pairs reduced to their core segments: the nearest points of the
// cores, moved out by the radii. ClosestPoints answers true when the shapes
// are apart (their nearest surface points, w 1); false when they touch or
// penetrate (the deepest points, and the unit normal from the first shape
// towards the second when asked). Records own nothing and live on the
// caller's stack; callable from any thread.
#pragma once
#include "qmgl/core/math/math_types.h"

namespace qmgl {

struct CCollisionCapsule;
struct CCollisionSegment;

namespace collision {

struct CCapsulePairTest {
    const CCollisionCapsule* a = nullptr;
    const CCollisionCapsule* b = nullptr;

    // Coincident core points take the direction of the axes' cross product,
    // or one perpendicular to A's axis when the axes are parallel. Apart
    // means strictly farther than the sum of the radii.
    bool ClosestPoints(Math::Vector4* onA, Math::Vector4* onB, Math::Vector4* normal) const;
};

struct CCapsuleSegmentPairTest {
    const CCollisionCapsule* capsule = nullptr;
    const CCollisionSegment* segment = nullptr;

    // A segment that crosses the core is never apart, whatever the radius.
    bool ClosestPoints(Math::Vector4* onCapsule, Math::Vector4* onSegment, Math::Vector4* normal) const;
};

}  // namespace collision
}  // namespace qmgl
