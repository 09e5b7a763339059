// Effect: the ground effects of characters (footstep contact, landing), the
// end of every running effect of a kind, and the per-type effect-data slot.
// The effect owner that plays them is not here yet: each call is recorded
// so that the motion events that start them can be run and watched.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>
#include <vector>

namespace Character {
class CharacterObject;
}

namespace Effect {

struct GroundEffectCall {
    enum Kind { kFootstep, kFall, kStopKind } kind;
    const Character::CharacterObject* character;  // null for kStopKind
    int32_t value;  // footstep: 0 first, 1 second; stop: the kind
};

void StartFootstepEffect(Character::CharacterObject* character, int32_t which);
void StartFallEffect(Character::CharacterObject* character);
void StopEffectsOfKind(int32_t kind);
// The effect-data slot of a character type (0 until the owner exists).
int32_t GetCharacterEffectSlot(int32_t type);

// The calls since the last clear, oldest first.
const std::vector<GroundEffectCall>& GetGroundEffectCalls();
void ClearGroundEffectCalls();

}  // namespace Effect
