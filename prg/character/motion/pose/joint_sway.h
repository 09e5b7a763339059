// Character::JointSway: two accessory joints (skeleton-wide ids 300 and
// 301) that swing on a sphere about a pivot behind them in reaction to the
// head's (joint 10's) movement, and stretch along their z axis as it points
// down. Runs once per frame after the motions have posed the model.
//
// Thread rules: update thread, on the character's own model.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace Character {

class CharacterObject;

struct JointSway {
    // Per swinging joint; pitch and yaw are normalised to [-1, 1].
    struct Swing {
        float pitchVelocity = 0.0f;
        float yawVelocity = 0.0f;
        float pitch = 0.0f;
        float yaw = 0.0f;
    };
    static constexpr int32_t kSwingCount = 2;

    Swing state[kSwingCount];
    // Joint 10 as it stood the frame before.
    Math::Matrix44 previousHead{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    float stiffness = 0.25f;      // pull back towards rest
    float damping = 3.0f;         // per second, applied as 2 dt damping
    float pivotLength = 10.0f;    // pivot distance behind the joint along its z axis
    float pitchLimitDown = 20.0f;  // degrees at pitch -1
    float pitchLimitUp = 20.0f;    // degrees at pitch +1
    float yawLimitLeft = 10.0f;    // degrees at yaw -1
    float yawLimitRight = 10.0f;   // degrees at yaw +1
    float maxImpulse = 2.5f;
    float impulseScale = 0.04f;
    float stretch = 0.1f;         // lengthening along z as z points straight down
    float previousMotion = 0.0f;  // head movement measure of the frame before
    uint8_t reset = 1;            // the next update starts from rest

    // Nothing when dt is 0 or the model lacks joint 10; a missing swinging
    // joint is skipped.
    static void Update(JointSway& sway, CharacterObject& character, float dt);
};

}  // namespace Character
