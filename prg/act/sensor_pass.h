// The sensor and group passes of the behaviour pass. Before any character
// decides, the sensor pass fills each taking-part character's blackboard
// with what it senses of the player, the companion, its target (the one
// its behaviour record selects) and the camera, and mirrors its own state
// into keys; then the group pass tells every character how many enemies
// are about, in what state, and where the nearest one is. The trees read
// only these keys.
//
// The player and the companion may be absent: they are then measured at a
// position far below the character (its x and z at height -10000).
// A missing target (the player, or the companion the record selects)
// leaves the record's target handle empty and the keys that need the
// target itself at their defaults. Without an active view the camera
// angles keep their values.
//
// Thread rules: update thread, inside the behaviour pass.
#pragma once
#include <cstdint>

namespace Character {
class CharacterObject;
}

namespace Act {

class Blackboard;

// TargetKind: the sensor pass aims at the player or at the companion.
constexpr int32_t kTargetPlayer = 0;
constexpr int32_t kTargetBuddy = 1;

// Every sensor key of the character, written in one fixed order
// (sensor_pass.cpp).
// Nothing for a null character.
void UpdateSensorKeys(Blackboard& blackboard, Character::CharacterObject* character);

}  // namespace Act

namespace CharacterAct {

// Over the characters of one behaviour pass, nearest to their targets
// first (group_counts.cpp): the Enemy* counts and the nearest-enemy keys.
// Its scratch comes from the character arena and goes back before it
// returns; when that arena has no room the pass writes nothing.
void UpdateGroupCounts(Character::CharacterObject* const* first, Character::CharacterObject* const* last);

}  // namespace CharacterAct
