// A capsule moved by a displacement against single triangles, by
// conservative advancement: the capsule steps toward the triangle by the
// remaining distance over the closing speed, at most maxSteps times. The
// mesh sweep (CCollisionMesh::SweepCapsule) runs it on every triangle near
// the whole motion. Pure functions on the caller's record; any thread.
#pragma once
#include <cstdint>

#include "qmgl/collision/shape/collision_capsule.h"
#include "qmgl/core/math/math_types.h"

namespace qmgl {

struct CCollisionTriangle;

struct CCapsuleSweep {
    // Advancement steps per triangle of the mesh sweep.
    static constexpr uint64_t kMeshSteps = 5;

    CCollisionCapsule capsule;  // at the start, in the triangles' space
    Math::Vector4 displacement;
    uint64_t maxSteps = kMeshSteps;
};

namespace collision {

// Closing speeds below this share of the displacement's length (plus the
// tolerance) never arrive.
constexpr float kSweepClosingShare = 0.04f;

// False when the capsule passes the whole displacement without reaching the
// triangle. Otherwise true with *fraction the fraction reached (1 when it
// does not close in fast enough) and *normal the unit vector from the
// contact towards the capsule's core there. Running out of steps reports
// the fraction reached.
bool CapsuleTriangleTimeOfImpact(const CCapsuleSweep& sweep, float* fraction, Math::Vector4* normal,
                                 const CCollisionTriangle& triangle);

}  // namespace collision
}  // namespace qmgl
