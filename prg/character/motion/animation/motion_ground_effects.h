// Character: the ground effects a character's motion events start (a ground
// contact, the landing of a paired motion). Each goes to the effect
// manager's footstep or fall effect and is also kept in a short log, so the
// event timing can be watched without reading effect lists. The log keeps
// the last kGroundEffectLogSize calls: every footstep of a play session
// passes through here, and nothing in the game empties it.
//
// Thread rules: update thread only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Character {

class CharacterObject;

struct GroundEffectCall {
    enum Kind { kFootstep, kFall } kind;
    const CharacterObject* character;
    int32_t value;  // footstep: 0 first contact, 1 second
};

constexpr size_t kGroundEffectLogSize = 32;

// The first contact is the right foot's, the second the left's.
void StartGroundContactEffect(CharacterObject* character, int32_t which);
void StartLandingEffect(CharacterObject* character);

// The calls since the last clear, oldest first; at most the last
// kGroundEffectLogSize of them.
const std::vector<GroundEffectCall>& GetGroundEffectCalls();
void ClearGroundEffectCalls();

}  // namespace Character
