// The nearest character in a cone or a ring around a point, for the
// behaviour trees of the player and the companion and the player code.
// A character qualifies when any set include flag matches it: the player
// character, the companion character, an enemy (flag 0x10) or a flagged
// character (a photo-event subject, kCharacterFlagPhotoEventSubject).
// Distances and directions are horizontal.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace Character {

class CharacterObject;

struct CharacterConeQuery {
    uint8_t includePlayer = 0;
    uint8_t includeCompanion = 0;
    uint8_t includeEnemies = 0;
    uint8_t includeFlagged = 0;
    uint8_t useRing = 0;  // keep to [ringMin, ringMax] from ringCentre
    Math::Vector4 ringCentre{0.0f, 0.0f, 0.0f, 0.0f};
    float ringMin = 0.0f;
    float ringMax = 0.0f;
    Math::Vector4 origin{0.0f, 0.0f, 0.0f, 0.0f};     // the apex (x, z and w used)
    Math::Vector4 direction{0.0f, 0.0f, 1.0f, 0.0f};  // the axis, unit length
};

struct CharacterConeResult {
    CharacterObject* character = nullptr;
    // Unit horizontal direction from the origin (w: difference of the w).
    Math::Vector4 direction{0.0f, 0.0f, 0.0f, 0.0f};
    // Set by the caller to the widest angle accepted (radians).
    float bestAngle = 6.2831855f;
};

struct CharacterRingQuery {
    uint8_t includePlayer = 0;
    uint8_t includeCompanion = 0;
    uint8_t includeEnemies = 0;
    uint8_t includeFlagged = 0;
    float ringMin = 0.0f;
    float ringMax = 0.0f;
    Math::Vector4 centre{0.0f, 0.0f, 0.0f, 0.0f};
};

struct CharacterRingResult {
    CharacterObject* character = nullptr;
    // Set by the caller to the largest squared distance accepted; after a
    // hit, the distance itself.
    float bestDistance = 0.0f;
};

// The character at the smallest angle off the axis, at most bestAngle; ties
// go to the character met later. True when one was taken.
bool FindNearestCharacterInCone(const CharacterConeQuery& query, CharacterConeResult* result);
// The nearest character within the ring and bestDistance; ties go to the
// character met later. True when one was taken.
bool FindNearestCharacterInRing(const CharacterRingQuery& query, CharacterRingResult* result);

}  // namespace Character
