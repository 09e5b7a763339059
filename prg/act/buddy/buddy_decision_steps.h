// What the companion's decision leaves share: writing an act with its hold
// time, the hold times that never run out, and the counted enemies that
// target her.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "act/act_time.h"

namespace Act {
class Blackboard;
}

namespace CharacterAct::BUDDY_ComBehavior {

// The act timer that holds until the movement root ends the act.
constexpr float kHoldUntilEnded = Act::kNoTimeLimit;
// A hold long enough that only the movement root or a mode change ends it.
constexpr float kLongHold = 999.0f;
// The grasp's release lasts this long.
constexpr float kGraspCancelTime = 3.0f;
// STAND_ACTION's weight of STAND.
constexpr int32_t kStandWeight = 100;
// The motion-variant column of the companion's injured posture.
constexpr int32_t kInjuredColumn = 2;

// NextAct := act, ActTimer := timer.
void SetBuddyAct(Act::Blackboard& blackboard, int32_t act, float timer);
// A fresh uniform draw in [0, 1] from the shared generator.
float DrawBuddyRandom();
// At least one counted enemy targets the companion.
bool IsCompanionTargeted(const Act::Blackboard& blackboard);

}  // namespace CharacterAct::BUDDY_ComBehavior
