// A chain of rigid segments with bases whose rest state comes from model
// joints: each segment starts at its position, points along the first axis
// of its basis to the next segment (the last one to the tip) and carries a
// correction velocity for its far end. The routines here are what a
// jointed-chain part's fixed-rate step calls: rest set-up from the joints,
// follow-the-leader corrections, the direct solves of segment lengths and
// stretching velocities (weighted by cross-section), angular springs
// between segments, the collision of segment ends and the realignment of
// bases after a push-out.
//
// Matrices follow the engine's row convention (rows X, Y, Z, position).
// Arrays belong to the caller; nothing allocates.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {

struct ClothContact;
struct ClothShapeStep;
struct ClothSolverRow;
struct S_JOINT_RECORD;

struct ClothJointedNode {
    Math::Matrix44 basis;    // rows X, Y, Z (w 0) and the start P (w 1)
    Math::Matrix44 inverse;  // transposed axes, row 3 (-(P.X), -(P.Y), -(P.Z), 1)
    Math::Vector4 correction;  // velocity added to the far end
    float restLength = 0.0f;
    float radius1 = 0.0f;
    float radius2 = 0.0f;
    float length = 0.0f;
    Math::Vector4 stiffness;   // twist, bend about Y, bend about Z, 1
    Math::Vector4 damping;     // the same axes
    float dampingDenominator[3] = {};
    float radialTerm = 0.0f;
    float twistRate = 0.0f;
    float inverseArea = 0.0f;         // inverse mass of the far end
    float inversePolarMoment = 0.0f;  // inverse inertia of the far end
    int32_t layoutIndex = 0;

    const Math::Vector4& X() const { return basis.r[0]; }
    const Math::Vector4& Position() const { return basis.r[3]; }
    // The far end along X at the current length.
    Math::Vector4 End() const;
    // Turns the basis by the shortest arc so that X points at `end` and
    // stores the length (at least 1e-6) and the inverse. An end closer than
    // 1e-6 to the start keeps the axes.
    void AlignTo(const Math::Vector4& end);
    void RebuildInverse();
};

// One segment of a part's layout (32 bytes): the joint it rests on and at
// byte 16 (rest length, radius 1, radius 2, -).
struct ClothJointedLayoutEntry {
    int32_t joint;
    int32_t reserved[3];
    Math::Vector4 shape;
};
static_assert(sizeof(ClothJointedLayoutEntry) == 32, "a layout entry is 32 bytes");

struct ClothJointedChainLayout {
    const ClothJointedLayoutEntry* entries = nullptr;
    uint32_t count = 0;
    Math::Vector4 stiffness;      // twist, bend, bend
    Math::Vector4 rootStiffness;  // towards the root, blended over the first half
};

// The rest state of every segment from its joint (scale, rotation and
// position records; each basis is the joint's matrix times the previous
// segment's), the radii raised to half the mean radius (at least 0.5),
// masses and inertias, and stiffness and damping from the layout. A joint
// index outside the table places the segment by the identity.
void SetupJointedChainRest(ClothJointedNode* segments, const ClothJointedChainLayout& layout,
                           const S_JOINT_RECORD* joints, uint32_t jointCount, float scale);

// Corrections that walk the chain from its root, placing each end at its
// rest length towards the current next end (the last towards `tip`).
// A step of dt <= 0 writes corrections of 0.
void FollowLeaderCorrections(uint32_t count, ClothJointedNode* segments, float dt, const Math::Vector4& tip);

// Solves the segment lengths over the step on the corrections (one
// tridiagonal system; the root is fixed, the tip may be pinned), writing
// each predicted segment direction. `rows` holds `count` rows. A singular
// system leaves the corrections.
void SolveSegmentLengths(uint32_t count, ClothJointedNode* segments, float dt, ClothSolverRow* rows, bool tipPinned,
                         Math::Vector4* directions);
// Removes the stretching velocity along every segment's axis the same way.
// One free segment only loses a shortening velocity.
void SolveSegmentVelocities(uint32_t count, ClothJointedNode* segments, ClothSolverRow* rows, bool tipPinned);

// The impulse of one segment's far end and its twist.
struct ClothJointImpulse {
    Math::Vector4 impulse;
    float twist;
    float reserved[3];
};
static_assert(sizeof(ClothJointImpulse) == 32, "two four-float lanes");

// The angular spring of one joint: from the rotation vector of `relative`,
// the end motion in the segment's local axes and an extra twist term, the
// local torque (twist, bend Y, bend Z, 0) is returned and the world bend
// torque written.
Math::Vector4 JointTorque(const ClothJointedNode& segment, Math::Vector4* worldBend, const Math::Matrix44& relative,
                          const Math::Vector4& localMotion, float extraTwist, float dt);
// Impulses of every joint (root joint against `root`; the others against
// the previous segment through its rest matrix when given).
void ApplyJointTorques(uint32_t count, ClothJointImpulse* impulses, const ClothJointedNode* segments, float dt,
                       const Math::Matrix44& root, const Math::Matrix44* restMatrices);

// Sweeps every segment end (and the tip, unless `noTip`) over the step
// against the active shapes of kinds 0, 1, 3 and 4; an end that hit gets
// its start and correction from the contact. `contacts` holds `count`
// records, the last for the tip.
void CollideSegmentEnds(uint32_t count, ClothJointedNode* segments, uint32_t shapeCount, ClothContact* contacts,
                        ClothShapeStep* shapes, float dt, Math::Vector4* tip, bool noTip);
// Pushes every segment end out of the active shapes along its own Y axis
// and realigns the segment before it; then, unless the part has a tip
// joint, the tip of the last segment, realigning that segment.
void CollideSegmentBases(uint32_t count, ClothJointedNode* segments, uint32_t shapeCount, ClothShapeStep* shapes,
                         bool tipJoint);
// Moves a tip outside a kind-4 shape back into it along `direction`.
void KeepTipInsideSphere(Math::Vector4* tip, const Math::Vector4& direction, const ClothShapeStep& shape);

}  // namespace qmgl
