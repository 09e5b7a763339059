// The per-step record of one collision shape that a cloth part collides its
// nodes against, and the helpers that write and advance it.
//
// Once per update a part writes one record per shape instance (Write); the
// collision routines then advance every active record once per sub-step
// (Advance) and call the contact test of the record's kind for each node.
// Every test works in the shape's unit space: the shape's matrices carry its
// position, orientation and size, so a unit sphere becomes any ellipsoid and
// a unit cylinder any cylinder. Matrices are row-major, row vectors on the
// left (p' = p x M).
//
// Kinds: 0 unit sphere, 1 unit cylinder along x (|x| <= 1), 3 the half
// space below z = 0, 4 the outside of the unit sphere (holds nodes inside),
// 5 capsule (rigid transforms, radius and half length along local y).
// Kind 2 and other values are never tested.
//
// Records are plain data owned by the part's step; nothing here allocates
// and nothing is thread-safe beyond that.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {

// Shape kinds of a step record.
enum ClothShapeKind : uint32_t {
    kClothShapeSphere = 0,
    kClothShapeCylinder = 1,
    kClothShapePlane = 3,
    kClothShapeInsideSphere = 4,
    kClothShapeCapsule = 5,
};

// Kept by a part for each shape instance between updates.
struct ClothShapeHistory {
    uint32_t hasPrevious = 0;
    Math::Matrix44 previous{};
};

struct ClothShapeStep {
    // The first four words: index (the sub-step mode), 0, the shape kind and
    // the contact value. The solver skips a record whose contact value is
    // negative: a shape seen for the first time and a disabled shape carry -1.
    uint32_t shapeIndex = 0;
    uint32_t reserved = 0;
    uint32_t type = 0;
    float contactValue = 0.0f;

    // Part-space poses written by Write.
    Math::Matrix44 previousPose{};
    Math::Matrix44 previousInverse{};
    Math::Matrix44 currentPose{};
    Math::Matrix44 rotationStep{};          // previous to current (scaled for sub-step modes 2+)
    Math::Vector4 previousTranslation{};
    Math::Vector4 translationStep{};        // scaled by the step factor for modes 2+

    // Sub-step state read by Advance and the contact tests: two halves of
    // {unit space to world, world to unit space}; `currentHalf` names the
    // current one, the other is the previous sub-step.
    Math::Matrix44 world[2]{};
    Math::Matrix44 inverse[2]{};
    Math::Matrix44 normalMatrix{};          // unit-space normals to world directions
    Math::Matrix44 finalMatrix{};           // the world matrix at the end of the step
    Math::Vector4 rotationIncrement[3]{};   // per sub-step: rows 0-2 of world x increment
    Math::Vector4 translationIncrement{};   // per sub-step: added to row 3
    int32_t subStepsLeft = 0;
    int32_t currentHalf = 0;
    float radius = 0.0f;      // capsules
    float halfLength = 0.0f;  // capsules: the axis runs from -halfLength to +halfLength along y

    // Whether the solver tests this record (contact value not negative).
    bool IsActive() const { return !(contactValue < 0.0f); }

    const Math::Matrix44& CurrentWorld() const { return world[currentHalf & 1]; }
    const Math::Matrix44& PreviousWorld() const { return world[(currentHalf ^ 1) & 1]; }
    const Math::Matrix44& CurrentInverse() const { return inverse[currentHalf & 1]; }
    const Math::Matrix44& PreviousInverse() const { return inverse[(currentHalf ^ 1) & 1]; }

    // Places the shape at `worldMatrix` for both halves and the end of the
    // step, with no motion (identity increments, no sub-steps left). False,
    // with the inverses left as they were, when the matrix is singular.
    bool Place(const Math::Matrix44& worldMatrix);

    // Starts the sub-steps of an update from the record Write filled: both
    // halves at the previous pose, the increments from the motion (already
    // per sub-step for modes 2 and above), the current pose as the final
    // matrix reached by the last of `steps` advances.
    void BeginSubSteps(uint32_t steps);

    // Moves the shape to its next sub-step: flips the halves; the new current
    // world matrix is the final matrix when at most one sub-step was left
    // (so that advancing past the last sub-step holds the shape), else the
    // old one with rows 0-2 times the rotation increment and row 3 plus the
    // translation increment. A singular matrix keeps that half's old inverse.
    void Advance();

    // Fills `out` for one shape and one update. The current pose is
    // shapeMatrix x inverseRoot (type 3 shapes re-orthonormalised). Without a
    // previous pose in `history` the record gets contact value -1 and no
    // motion; otherwise the contact value given and the motion from the
    // previous pose (scaled by `stepFactor` for sub-step modes 2 and above).
    // The history then holds the current pose.
    static void Write(ClothShapeHistory* history, uint32_t subStepMode, float stepFactor, float contactValue,
                      const Math::Matrix44& shapeMatrix, ClothShapeStep* out, uint32_t shapeType,
                      const Math::Matrix44& inverseRoot);
    // The same with the previous pose given by the caller.
    static void WriteWithPrevious(const Math::Matrix44* previous, uint32_t subStepMode, float stepFactor,
                                  float contactValue, const Math::Matrix44& shapeMatrix, ClothShapeStep* out,
                                  uint32_t shapeType, const Math::Matrix44& inverseRoot);
    // Write for a shape instance: a disabled instance's record carries -1 as
    // its contact value, so that the solver skips it.
    static void WriteInstance(ClothShapeHistory* history, bool enabled, uint32_t subStepMode, float stepFactor,
                              float contactValue, const Math::Matrix44& shapeMatrix, ClothShapeStep* out,
                              uint32_t shapeType, const Math::Matrix44& inverseRoot);

    // Capsule helpers (kind 5). Points are part-space, taken into the
    // capsule's current local space with the current inverse.
    // True when the point lies outside the unit sphere of the local space;
    // *lengthSq = x^2 + y^2 + z^2 there.
    bool IsOutsideUnitSphere(float* lengthSq, const Math::Vector4& position) const;
    float CapsuleDistanceSq(const Math::Vector4& point) const;
    // depth = max(radius - distance to the axis segment, 0); true when the
    // squared distance is below radius^2.
    bool CapsuleDepth(float* depth, const Math::Vector4& position) const;
    // The swept contact of a moving node with the moving capsule (see
    // cloth_capsule.cpp); true when the record was updated.
    bool SweptCapsuleContact(struct ClothContact* contact, const Math::Vector4& node,
                             const Math::Vector4& previousNode, float friction, float margin) const;
};

// out's rotation rows are Q's rows times the transpose of P's rotation (the
// rotation that takes P's orientation to Q's); translation 0, column 3
// (0, 0, 0, 1).
void RelativeRotation(Math::Matrix44* out, const Math::Matrix44& q, const Math::Matrix44& p);
// Row 2 normalised, row 0 = normalise(row 1 x row 2), row 1 = row 2 x row 0;
// translation kept; column 3 (0, 0, 0, 1).
void OrthonormalizeBasis(Math::Matrix44* matrix);
// The rotation scaled for a sub-step mode: mode 2 the half rotation, other
// modes the angle times `factor` about the same axis.
void ScaleRotation(Math::Matrix44* out, const Math::Matrix44& rotation, uint32_t mode, float factor);
// out = x row0 + y row1 + z row2 + w row3.
void ClothTransformPoint(Math::Vector4* out, const Math::Matrix44& matrix, const Math::Vector4& point);

// Capsule helpers in the capsule's local space.
// Squared distance from p to the segment (0, -h, 0)-(0, h, 0).
float CapsuleSegmentDistanceSq(float halfLength, const Math::Vector4& p);
// The nearest point of the capsule's surface shrunk by `margin` (point w 1,
// normal w 0).
void CapsuleSurfacePoint(float radius, float halfLength, const Math::Vector4& p, Math::Vector4* point,
                         Math::Vector4* normal, float margin);
// Pushes p out of the capsule along its motion (p - previous - offset), or
// its direction from the origin, or +y; the normal is that direction.
void CapsulePushOut(float radius, float halfLength, const Math::Vector4& p, const Math::Vector4& previous,
                    Math::Vector4* point, Math::Vector4* normal, const Math::Vector4& offset);

}  // namespace qmgl
