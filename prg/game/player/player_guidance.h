// Where the player turns and where the guide points: the player's facing
// from a locked enemy, the stick, her stored facing or the camera; and the
// direction towards the next point of interest, routed around walls
// through the route graph.
//
// Thread rules: update thread only.
#pragma once

#include "qmgl/core/math/math_types.h"

namespace Character {

struct GuideResult {
    Math::Vector4 direction{0.0f, 0.0f, 0.0f, 0.0f};  // unit (w: the difference of the w)
    float distance = 0.0f;
};

// Writes the facing into the player object's facing target and the
// character's ActTarget key; nothing without the player.
void UpdatePlayerFacing();
// False without the player character or without a target.
bool FindGuideDirection(GuideResult* result);

}  // namespace Character
