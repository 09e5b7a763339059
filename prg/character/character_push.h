// The log of Character::CharacterObject::Push while the push itself waits
// for the character's motion: who was pushed, how hard and for how long.
//
// Thread rules: update thread only.
#pragma once
#include <vector>

#include "qmgl/core/math/math_types.h"

namespace Character {

class CharacterObject;

struct PushRequest {
    const CharacterObject* character;
    Math::Vector4 impulse;
    float seconds;
};

// The pushes since the last take, oldest first; the log is emptied.
std::vector<PushRequest> TakePushLog();

}  // namespace Character
