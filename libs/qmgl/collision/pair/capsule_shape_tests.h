// The box-cylinder pair and the capsule against boxes, triangles and
// cylinders, reduced to the capsule's core segment.
//
// CBoxCylinderPairTest::ClosestPoints answers true with the nearest points
// when the shapes are apart; false when they touch or penetrate, with the
// deepest points and (when asked) the unit normal from the box towards the
// cylinder. The CCapsuleShapeTest members answer the other way round: true
// when the capsule touches the shape, with the contact points (shape point
// first) and the normal from the shape towards the capsule; false when apart.
// Records own nothing and live on the caller's stack; any thread.
#pragma once
#include "qmgl/collision/shape/collision_lines.h"
#include "qmgl/core/math/math_types.h"

namespace qmgl {

struct CCollisionAabb;
struct CCollisionBox;
struct CCollisionCapsule;
struct CCollisionCylinder;
struct CCollisionTriangle;

namespace collision {

struct CBoxCylinderPairTest {
    // Refinement passes of the nearest points of an apart pair.
    static constexpr int kRefinePasses = 8;

    const CCollisionBox* box = nullptr;
    const CCollisionCylinder* cylinder = nullptr;

    bool ClosestPoints(Math::Vector4* onBox, Math::Vector4* onCylinder, Math::Vector4* normal) const;
};

struct CCapsuleShapeTest {
    // The other shape; which kind it is follows from the member called.
    const void* shape = nullptr;
    const CCollisionCapsule* capsule = nullptr;
    CCollisionSegment core{};  // the capsule's core, from GetSegment

    // Sets the capsule and its core.
    void SetCapsule(const CCollisionCapsule* capsuleIn);

    bool AabbPenetration(Math::Vector4* onBox, Math::Vector4* onCapsule, Math::Vector4* normal) const;
    bool BoxPenetration(Math::Vector4* onBox, Math::Vector4* onCapsule, Math::Vector4* normal) const;
    bool TrianglePenetration(Math::Vector4* onTriangle, Math::Vector4* onCapsule, Math::Vector4* normal) const;
    bool CylinderPenetration(Math::Vector4* onCylinder, Math::Vector4* onCapsule, Math::Vector4* normal) const;

private:
    // The shared rule of the first three members once the core routine has
    // given the shape point, the core point and whether they are apart.
    bool Finish(Math::Vector4* onShape, Math::Vector4* onCapsule, Math::Vector4* normal, const Math::Vector4& p,
                const Math::Vector4& q, bool apart, const Math::Vector4& centre) const;
};

}  // namespace collision
}  // namespace qmgl
