// What a character's sounds are chosen and placed by, as the character
// holds it: the ground it stands on, the world matrix of a bone of its
// model, the load set its sound banks come with, and the timer of its
// fourth timed state (status 53, whose end the music waits for).
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

class LoadSet;

namespace Math {
struct Matrix44;
}

namespace Character {

class CharacterObject;

// The record under the character's feet: the marked surface (water and the
// like) when it lies above the ground, else the ground once the character
// has landed; not valid before either.
struct StandingGround {
    bool valid = false;
    uint64_t attribute = 0;  // the record's collision attribute bits
};
StandingGround GetStandingGround(const CharacterObject& character);

// Either slope test of the ground ahead holds (it rises or falls).
bool IsGroundAheadSloped(const CharacterObject& character);

// The world matrix of a skeleton-wide joint id of the character's model
// (translation in row 3); false without a model or that joint.
bool GetBoneMatrix(const CharacterObject& character, int32_t bone, Math::Matrix44* out);

// The live load set of the character's type and resource instance; null
// when the type has none or it is not made.
const LoadSet* GetCharacterLoadSet(const CharacterObject& character);

// Not 0 while the fourth timed state runs.
float GetSpecialTimer(const CharacterObject& character);
// Ends the fourth timed state: its timer and its effect, and shows the next
// state that holds when it was the one shown.
void EndSpecialState(CharacterObject* character);

}  // namespace Character
