// What the spawning services take from a character's load set: the set a
// character type spawns from (its costume's form when the costume table
// swaps it) and the motion and animation resources of that set's chain.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

class LoadSet;
namespace Character {
class CharacterObject;
}

namespace Item {

// The load-set index of a character type, replaced by its costume's set
// when the costume table maps it; -1 without an id helper.
int32_t FindSpawnLoadSet(int32_t type);
// The live set of the index and instance when it is ready, else null.
const LoadSet* FindReadySpawnSet(int32_t index, int32_t instance);
// Gives the character what the set and its parents hold: its model from the
// first model package, the first motion package to every motion object,
// the animation pack to the four animation objects (the first one also with the animation script), motion 0 on the
// main motion object, and the scale as its motion scale (the main motion
// object's joint-2 translation scale, (1, s, 1) for a type shorter by s).
void SetUpFromLoadSet(Character::CharacterObject* character, const LoadSet& set, const Math::Vector4& scale);
}  // namespace Item
