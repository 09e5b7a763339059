// The records the full-body IK trees take: build settings, mass records,
// and the kinematic and balance targets of one solve. Plain data, laid out
// as the rig and its provider fill them.
#pragma once
#include <cstddef>
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "qmgl/model/ik/fbik_link_desc.h"

namespace qmgl {

// The tree-wide settings of a build.
struct S_FBIK_SETTINGS {
    float maxLinearSpeed;   // clamp of linear target velocities; 0 or less: none
    float maxAngularSpeed;  // clamp of angular target velocities; 0 or less: none
    float rootWeight;       // of the root's six DOF, positive
    float rootTranslationWeights[3];  // override the root weight on its translations
    float postureGain;      // pull towards the captured reference rotations
    uint8_t unused[4];
    Math::Vector4 rootPivot;          // in the root joint's frame
    Math::Quaternion rootChildFrame;  // the root's parent-side frame is the identity
};
static_assert(sizeof(S_FBIK_SETTINGS) == 64);

// Which components of a target a solve controls (mask bit 0 x, 1 y, 2 z) and,
// with useFrame, in which model-space frame (rows: its x, y and z axes).
struct S_FBIK_AXIS_SELECT {
    Math::Vector4 frame[3];
    uint8_t unused[16];
    uint8_t mask;
    uint8_t useFrame;
};
static_assert(sizeof(S_FBIK_AXIS_SELECT) == 80);

enum FbIkTargetType : int32_t {
    kFbIkTargetPosition = 1,
    kFbIkTargetOrientation = 2,
    kFbIkTargetLinearVelocity = 3,
    kFbIkTargetAngularVelocity = 4,
};

struct S_FBIK_TARGET {
    Math::Vector4 point;          // on the link, in its joint's space (scaled by the joint's scale)
    Math::Quaternion offset;      // orientation targets control joint rotation x offset
    int32_t link;
    uint8_t unused0[12];
    Math::Vector4 target;         // position, quaternion, or velocity by type
    S_FBIK_AXIS_SELECT select;  // 80 bytes with its padding
    int32_t type;                 // FbIkTargetType
    float weight;
    float gain;                   // share of the error removed in one step (types 1, 2)
    uint8_t unused2[4];
};
static_assert(sizeof(S_FBIK_TARGET) == 160);

// One link's mass properties; the table is searched by link index.
struct S_FBIK_MASS {
    int32_t link;
    float mass;                 // positive
    uint8_t unused0[8];
    Math::Vector4 comOffset;    // centre of mass in the joint's space
    float moments[3];           // principal moments about the link's axes
    uint8_t unused1[4];
};
static_assert(sizeof(S_FBIK_MASS) == 48);

enum FbIkBalanceType : int32_t {
    kFbIkBalancePosition = 1,
    kFbIkBalanceVelocity = 2,
    kFbIkBalanceServo = 3,
    kFbIkBalanceAngularMomentum = 4,
};

struct S_FBIK_BALANCE_TARGET {
    Math::Vector4 target;    // centre of mass (1, 3) or angular momentum (4)
    Math::Vector4 velocity;  // centre velocity (2: the request, 3: the target)
    S_FBIK_AXIS_SELECT select;
    int32_t type;            // FbIkBalanceType
    float weight;
    float gain;              // type 1; the position gain of type 3
    float velocityGain;      // type 3
};
static_assert(sizeof(S_FBIK_BALANCE_TARGET) == 128);

// A whole build in one record, as a rig provider hands it over: the
// settings, the links' joints and descriptions and (dynamic trees) the
// mass table. The arrays stay the caller's.
struct S_FBIK_TREE_DESC {
    uint8_t unused0[32];
    S_FBIK_SETTINGS settings;
    int32_t linkCount;
    uint8_t unused1[4];
    const int32_t* joints;
    uint8_t unused2[8];
    const S_FBIK_LINK_DESC* descriptions;
    uint8_t unused3[8];
    const S_FBIK_MASS* masses;
};
static_assert(sizeof(S_FBIK_TREE_DESC) == 144);
static_assert(offsetof(S_FBIK_TREE_DESC, settings) == 32 && offsetof(S_FBIK_TREE_DESC, linkCount) == 96);
static_assert(offsetof(S_FBIK_TREE_DESC, joints) == 104 && offsetof(S_FBIK_TREE_DESC, descriptions) == 120);
static_assert(offsetof(S_FBIK_TREE_DESC, masses) == 136);

// The rotation from `current` to `target` as a unit axis times its angle
// (zero below the angle epsilon); target is taken in current's hemisphere.
Math::Vector4 FbIkRotationError(Math::Quaternion target, const Math::Quaternion& current);

// The selected components of v, each replaced by its dot product with the
// frame row when the frame is used.
Math::Vector4 FbIkExpress(const S_FBIK_AXIS_SELECT& select, const Math::Vector4& v);
// The length of the selected components of FbIkExpress(v).
float FbIkNorm(const S_FBIK_AXIS_SELECT& select, const Math::Vector4& v);
// The number of set mask bits (rows a target adds).
int32_t FbIkRowCount(uint8_t mask);

}  // namespace qmgl
