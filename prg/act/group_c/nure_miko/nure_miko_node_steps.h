// What NURE_MIKO's decision nodes share: the move request they write and
// the random spans of their parameters (a value is draw * scale + base,
// one draw each), and the reads of the shared mode slots.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "act/act_time.h"

namespace Act {
class Blackboard;
}

namespace CharacterAct::NURE_MIKO_ComBehavior {

using Act::kNoTimeLimit;
// The weight a built child draws with until its parent weighs it.
constexpr int32_t kBuiltWeight = 1;
// The shared mode slots story events close: kagura dances and slide patterns.
constexpr int32_t kKaguraSlot = 9;
constexpr int32_t kSlideSlot = 10;

// draw * scale + base.
struct DrawSpan {
    float scale;
    float base;
};

// One draw over the span.
float Draw(const DrawSpan& span);

// MoveState and MoveTime.
void RequestState(Act::Blackboard& blackboard, int32_t state, float time);
// MoveDistance and MoveAngle.
void RequestPlacement(Act::Blackboard& blackboard, float distance, float angle);
// No other enemy attacks the player and DistanceToTarget is below `reach`.
bool IsFreeWithin(const Act::Blackboard& blackboard, float reach);
// An attack or grapple: the request, and the attack counter spent.
int32_t StartAttack(Act::Blackboard& blackboard, int32_t state, float time);
// The shared mode slot holds "DISABLED" of NURE_MIKO's decision list.
bool IsSlotDisabled(const Act::Blackboard& blackboard, int32_t slot);

}  // namespace CharacterAct::NURE_MIKO_ComBehavior
