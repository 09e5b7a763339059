// Character::PutCharacterAt: how the act command queue puts a new character
// on stage. The put itself (placing the character through the in-game
// scene's put context and loading it) is the items' put; the item manager
// installs it as it is made, and rigs that spawn without one install it
// themselves. Not installed, a spawn puts nobody.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace Character {

class CharacterObject;

using CharacterPutFunction = CharacterObject* (*)(int32_t type, uint16_t id, const Math::Vector4& position, float yaw,
                                                  int32_t resourceInstance);

void SetCharacterPutFunction(CharacterPutFunction put);

// The new character; null when none was put or no put is installed.
CharacterObject* PutCharacterAt(int32_t type, uint16_t id, const Math::Vector4& position, float yaw,
                                int32_t resourceInstance);

}  // namespace Character
