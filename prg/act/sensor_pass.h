// The sensor and group passes of the behaviour pass: the sensor pass fills
// a character's blackboard with what it senses (target kind and distance,
// the player's distance and angle, ...); the group pass counts the sorted
// characters into their groups.
//
// Stand-ins until the sensor and group code exists: each records its calls
// through a hook that tests install, and changes nothing.
//
// Thread rules: update thread.
#pragma once

namespace Character {
class CharacterObject;
}

namespace Act {

class Blackboard;

void UpdateSensorKeys(Blackboard& blackboard, Character::CharacterObject* character);

// Called once per sensed character (null: no hook).
using SensorPassHook = void (*)(Blackboard& blackboard, Character::CharacterObject* character);
void SetSensorPassHook(SensorPassHook hook);

}  // namespace Act

namespace CharacterAct {

// Over the sorted characters of one behaviour pass.
void UpdateGroupCounts(Character::CharacterObject* const* first, Character::CharacterObject* const* last);

using GroupPassHook = void (*)(Character::CharacterObject* const* first, Character::CharacterObject* const* last);
void SetGroupPassHook(GroupPassHook hook);

}  // namespace CharacterAct
