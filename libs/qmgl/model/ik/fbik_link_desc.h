// The description of one link of a full-body IK tree, as the character's
// rig provider fills it: the joint kind, the link it belongs to, the joint
// frame and the kind's limit parameters.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {

// Joint kinds of the IK links.
enum FbIkJointKind : int32_t {
    kFbIkHinge = 0,
    kFbIkBall = 1,
    kFbIkUniversal = 2,
    kFbIkFree = 3,
};

// Limit parameters (radians). Hinge: lower, upper. Universal: z-rotation
// lower, upper, x-rotation lower, upper. Ball: swing radii towards +z, -z,
// -y, +y (where the bone, the child frame's x axis, points in the
// parent-side frame), then the twist lower and upper tables {centre, +z,
// -z, -y, +y}, then whether the twist limits follow the swing.
struct S_FBIK_LIMITS {
    float values[14];
    uint8_t interpolateTwist;
    uint8_t unused[7];
};
static_assert(sizeof(S_FBIK_LIMITS) == 64);

struct S_FBIK_LINK_DESC {
    int32_t kind;  // FbIkJointKind
    uint8_t unused0[12];
    int32_t linkIndex;
    uint8_t unused1[12];
    Math::Vector4 pivot;            // the point the joint turns about, in the joint's frame
    Math::Quaternion parentFrame;   // the joint frame relative to the parent joint
    Math::Quaternion childFrame;    // the joint frame relative to the joint itself
    float weight;                   // of the link's DOF, positive
    uint8_t modelSpace;             // pivot and frames are in model space, converted at build
    uint8_t unused2[11];
    S_FBIK_LIMITS limits;
};
static_assert(sizeof(S_FBIK_LINK_DESC) == 160);

}  // namespace qmgl
