#include "effect/character_ground_effects.h"

namespace Effect {
namespace {

std::vector<GroundEffectCall>& GroundEffectLog()
{
    static std::vector<GroundEffectCall> calls;
    return calls;
}

}  // namespace

void StartFootstepEffect(Character::CharacterObject* character, int32_t which)
{
    GroundEffectLog().push_back(GroundEffectCall{GroundEffectCall::kFootstep, character, which});
}

void StartFallEffect(Character::CharacterObject* character)
{
    GroundEffectLog().push_back(GroundEffectCall{GroundEffectCall::kFall, character, 0});
}

void StopEffectsOfKind(int32_t kind)
{
    GroundEffectLog().push_back(GroundEffectCall{GroundEffectCall::kStopKind, nullptr, kind});
}

int32_t GetCharacterEffectSlot(int32_t /*type*/) { return 0; }

const std::vector<GroundEffectCall>& GetGroundEffectCalls() { return GroundEffectLog(); }

void ClearGroundEffectCalls() { GroundEffectLog().clear(); }

}  // namespace Effect
