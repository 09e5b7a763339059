#include "character/motion/animation/motion_ground_effects.h"

#include "character/services/character_effect_services.h"

namespace Character {
namespace {

std::vector<GroundEffectCall>& GroundEffectLog()
{
    static std::vector<GroundEffectCall> calls;
    return calls;
}

void Log(const GroundEffectCall& call)
{
    std::vector<GroundEffectCall>& calls = GroundEffectLog();
    if (calls.capacity() < kGroundEffectLogSize)
        calls.reserve(kGroundEffectLogSize);
    if (calls.size() >= kGroundEffectLogSize)
        calls.erase(calls.begin());
    calls.push_back(call);
}

}  // namespace

void StartGroundContactEffect(CharacterObject* character, int32_t which)
{
    Log(GroundEffectCall{GroundEffectCall::kFootstep, character, which});
    StartCharacterFootstepEffect(character, which != 0);
}

void StartLandingEffect(CharacterObject* character)
{
    Log(GroundEffectCall{GroundEffectCall::kFall, character, 0});
    StartCharacterFallEffect(character);
}

const std::vector<GroundEffectCall>& GetGroundEffectCalls() { return GroundEffectLog(); }

void ClearGroundEffectCalls() { GroundEffectLog().clear(); }

}  // namespace Character
