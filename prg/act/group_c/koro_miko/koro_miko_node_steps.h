// What KORO_MIKO's decision nodes share: the move request they write, the
// random picks, the mode test and the distances their Checks compare.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "act/act_time.h"

namespace Act {
class Blackboard;
}

namespace CharacterAct::KORO_MIKO_ComBehavior {

using Act::kNoTimeLimit;
// The weight a built child draws with until its parent weighs it.
constexpr int32_t kBuiltWeight = 1;
// The awareness gauge's full mark.
constexpr int32_t kGaugeFull = 600;

// draw * scale + base.
struct DrawSpan {
    float scale;
    float base;
};

// One draw over the span.
float Draw(const DrawSpan& span);
// A half pick: int(2 r), limited to 1 (one draw).
int32_t HalfPick();
// MoveState (a decision number) and MoveTime.
void RequestState(Act::Blackboard& blackboard, int32_t state, float time);
// Mode (a decision index) is `mode`, read without creating.
bool IsInMode(const Act::Blackboard& blackboard, int32_t mode);
// The attacks and grapples start only against a target that is up and
// that no other enemy attacks.
bool IsTargetFree(const Act::Blackboard& blackboard);

}  // namespace CharacterAct::KORO_MIKO_ComBehavior
