#include "act/sensor_pass.h"

namespace Act {
namespace {

SensorPassHook g_sensorPassHook = nullptr;

}  // namespace

void UpdateSensorKeys(Blackboard& blackboard, Character::CharacterObject* character)
{
    if (g_sensorPassHook != nullptr)
        g_sensorPassHook(blackboard, character);
}

void SetSensorPassHook(SensorPassHook hook)
{
    g_sensorPassHook = hook;
}

}  // namespace Act

namespace CharacterAct {
namespace {

GroupPassHook g_groupPassHook = nullptr;

}  // namespace

void UpdateGroupCounts(Character::CharacterObject* const* first, Character::CharacterObject* const* last)
{
    if (g_groupPassHook != nullptr)
        g_groupPassHook(first, last);
}

void SetGroupPassHook(GroupPassHook hook)
{
    g_groupPassHook = hook;
}

}  // namespace CharacterAct
