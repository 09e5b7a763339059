// Where the sensor and group passes see a character: its position is the
// translation of its model's joint 2, its forward axis the third row of
// joint 1 with y = 0. A model without the joint gives the world matrix's
// row instead.
//
// Thread rules: update thread (the model's joint operations are).
#pragma once
#include "qmgl/core/math/math_types.h"

namespace Character {
class CharacterObject;
}

namespace Act {

Math::Vector4 SensedPosition(const Character::CharacterObject& character);
Math::Vector4 SensedForward(const Character::CharacterObject& character);

}  // namespace Act
