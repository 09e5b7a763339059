// Character::UpdateAuxiliaryJoints: the rig that poses the 18 auxiliary
// joints (skeleton-wide ids 200-217) that no motion animates, from two
// ordinary joints each, once the motions have posed the model, so that
// twist, shoulder and hip bones follow the limbs.
//
// Thread rules: update thread; stateless (the table is constant).
#pragma once
#include <cstdint>

#include "character/model/model_reference.h"

namespace Math {
struct Matrix44;
}

namespace Character {

// Runs the rig over the model; rows whose auxiliary joint the model lacks
// are skipped. Each auxiliary joint keeps its own translation.
void UpdateAuxiliaryJoints(const Graphics::ModelReference& model);

// One auxiliary joint's matrix: mode 3 slerps A's and B's rotations by
// weight; modes 0-2 first turn B so that its axis `mode` lies on A's, then
// slerp from A towards that. Row 3 is A's translation with w = 1.
void ComputeAuxiliaryJointMatrix(Math::Matrix44* out, const Math::Matrix44& a, const Math::Matrix44& b,
                                 int32_t mode, float weight);

}  // namespace Character
