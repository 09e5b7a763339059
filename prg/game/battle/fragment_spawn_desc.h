// Game::Battle::FragmentSpawnDesc: everything a new spirit fragment starts
// from, as the release patterns fill it. The flight controls give the angles,
// the control value, the angular speed and the extras their meaning.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace Character {
class CharacterObject;
}

namespace Game::Battle {

struct FragmentSpawnDesc {
    Math::Vector4 offset{};          // start offset from the origin, world orientation, w 1
    float approachDivisor = 8.0f;    // the control closes the distance by this divisor
    float stayTime = 10.0f;          // seconds gathered; negative: no limit
    float startDelay = 0.0f;
    uint8_t hasTarget = 0;
    Character::CharacterObject* target = nullptr;  // the item links its own handle on it
    int32_t targetJoint = 0;
    Math::Vector4 origin{};          // the release point as the caller gave it
    int32_t controlFlag = 0;
    int32_t controlKind = 0;         // the pattern number
    float angle1 = 0.0f;
    float angle2 = 0.0f;
    float controlValue = 100.0f;
    float angularSpeed = 0.7853982f;  // radians per second of the manager's clock
    int32_t type = 0;
    int32_t gatherJoint = -1;        // -1: a random one
    float extra1 = 0.0f;
    float extra2 = 0.0f;
};

}  // namespace Game::Battle
