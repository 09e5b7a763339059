#include "character/act/behavior_pass_services.h"

namespace Character {
namespace {

BehaviorPassServices g_behaviorPassServices;

}  // namespace

void SetBehaviorPassServices(const BehaviorPassServices& services) { g_behaviorPassServices = services; }

void SenseForBehavior(Act::Blackboard& blackboard, CharacterObject* character)
{
    if (g_behaviorPassServices.updateSensorKeys != nullptr)
        g_behaviorPassServices.updateSensorKeys(blackboard, character);
}

void CountBehaviorGroups(CharacterObject* const* first, CharacterObject* const* last)
{
    if (g_behaviorPassServices.updateGroupCounts != nullptr)
        g_behaviorPassServices.updateGroupCounts(first, last);
}

}  // namespace Character
