// Character::ActBehaviorBase: the interface of a character's behaviour host,
// and Character::ActOwnerRecord, the record through which a host's trees
// find their character and the behaviour clock.
//
// Each host holds a reference on the shared act command queue: the first
// host made creates the queue, the last one destroyed destroys it.
//
// Character::ActMacroDataBehavior (act_macro_data_behavior.h) is the host
// that runs a kind's behaviour trees.
//
// Thread rules: update thread only; no lock.
#pragma once
#include <cstdint>

#include "character/character_handle.h"

namespace Act {
class Blackboard;
}

namespace Character {

class CharacterObject;
class ActNameList;

// State word bits of an owner record.
constexpr uint32_t kOwnerStateBit0 = 0x1;          // read by the sensor pass
constexpr uint32_t kOwnerStateManualControl = 0x2;  // the manual-control tree runs

struct ActOwnerRecord {
    float previousClock = 0.0f;  // behaviour clock before the last Decide
    float clock = 0.0f;          // behaviour clock in seconds
    CharacterObject* owner = nullptr;   // written by every Decide and Move
    CharacterObject* acting = nullptr;  // null during Decide, the character from Move on
    CharacterHandle target;             // a character the behaviour is linked to
    const ActNameList* activeModes = nullptr;  // the running tree's mode list
    uint32_t state = 0;

    static int32_t GetStateBit0(const ActOwnerRecord* record) { return static_cast<int32_t>(record->state & kOwnerStateBit0); }
};

class ActBehaviorBase {
public:
    ActBehaviorBase();
    virtual ~ActBehaviorBase();
    ActBehaviorBase(const ActBehaviorBase&) = delete;
    ActBehaviorBase& operator=(const ActBehaviorBase&) = delete;

    virtual bool Initialize(Act::Blackboard* blackboard);
    virtual void Decide(Act::Blackboard* blackboard, CharacterObject* character, float dt);
    virtual void Move(Act::Blackboard* blackboard, CharacterObject* character);

    // Whether the last Decide moved the clock across a multiple of
    // `interval` seconds. True for intervals below 0.0011920929, and on the
    // first step after the clock starts from 0.
    static bool CrossedInterval(const ActOwnerRecord* record, float interval);
    // previousClock <= time < clock.
    static bool ClockPassed(const ActOwnerRecord* record, float time);
    static void SetStateBit0(ActOwnerRecord* record, int32_t on);
};

}  // namespace Character
