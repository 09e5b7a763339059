// A character's hit points (its target points): point n is the n-th filled
// slot of its kind's target-point table (point 0, the core, is joint 12 for
// every kind), carried by that joint. Spirit fragments fly to them and the
// Finder's shot measures and releases at them.
//
// Thread rules: update thread (the model operations they call are).
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace Character {

class CharacterObject;

// The joint id of hit point n: 0 when the kind has no such point (n past
// its filled slots or outside 0-5) and for no character.
int32_t GetPointJoint(const CharacterObject* character, int32_t n);
// Hit point n in the world: GetTargetPointPosition under the name the
// Finder and the fragments use; (0, 0, 0, 1) for no character.
Math::Vector4 GetPointPosition(const CharacterObject* character, int32_t n);

}  // namespace Character
