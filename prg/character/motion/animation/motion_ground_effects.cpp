#include "character/motion/animation/motion_ground_effects.h"

#include "character/services/character_effect_services.h"

namespace Character {
namespace {

std::vector<GroundEffectCall>& GroundEffectLog()
{
    static std::vector<GroundEffectCall> calls;
    return calls;
}

}  // namespace

void StartGroundContactEffect(CharacterObject* character, int32_t which)
{
    GroundEffectLog().push_back(GroundEffectCall{GroundEffectCall::kFootstep, character, which});
    StartCharacterFootstepEffect(character, which != 0);
}

void StartLandingEffect(CharacterObject* character)
{
    GroundEffectLog().push_back(GroundEffectCall{GroundEffectCall::kFall, character, 0});
    StartCharacterFallEffect(character);
}

const std::vector<GroundEffectCall>& GetGroundEffectCalls() { return GroundEffectLog(); }

void ClearGroundEffectCalls() { GroundEffectLog().clear(); }

}  // namespace Character
