// Game::Player::FinderTargetEntry: one ghost in reach of the raised Finder
// in this frame, with the factors the shot evaluation weighs it by.
#pragma once
#include <cstdint>

namespace Character {
class CharacterObject;
}

namespace Game::Player {

struct FinderTargetEntry {
    Character::CharacterObject* character = nullptr;
    float weight = 1.0f;            // K
    int32_t lockedParts = 0;
    float distanceFactor = 0.0f;    // t
    float nearestDistance = 0.0f;   // e
    float centringFactor = 0.0f;    // v
    float specialValue = 0.0f;      // w
};

}  // namespace Game::Player
