// Character::BehaviorPassServices: what the characters' behaviour pass asks
// of the trees' side before any character decides: the sensor pass that
// fills a character's blackboard with what it senses, and the group pass
// over the characters taking part (nearest to their targets first).
//
// The behaviour factories install them when they build a behaviour or are
// made the characters' dispatcher, so that every character that has a
// tree's behaviour is sensed. Not installed, the pass writes no sensor or
// group keys: the behaviours then decide on the keys as they stand.
//
// Thread rules: installed on the update thread outside the pass; read in it.
#pragma once

namespace Act {
class Blackboard;
}

namespace Character {

class CharacterObject;

struct BehaviorPassServices {
    void (*updateSensorKeys)(Act::Blackboard& blackboard, CharacterObject* character) = nullptr;
    void (*updateGroupCounts)(CharacterObject* const* first, CharacterObject* const* last) = nullptr;
};

void SetBehaviorPassServices(const BehaviorPassServices& services);

// The services as the pass calls them; nothing when not installed.
void SenseForBehavior(Act::Blackboard& blackboard, CharacterObject* character);
void CountBehaviorGroups(CharacterObject* const* first, CharacterObject* const* last);

}  // namespace Character
