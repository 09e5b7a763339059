// What group F's shared nodes write in common: an act with its timer, the
// stand and warp timers that grow with the ghost's angle behind its target,
// and the mode.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>
#include <initializer_list>

namespace Act {
class Blackboard;
}

namespace CharacterAct::GroupF {

// CurrentAct = act, then ActTimer = time.
void SetAct(Act::Blackboard& blackboard, int32_t act, float time);
void SetMode(Act::Blackboard& blackboard, int32_t mode);
// The mode as the tree sees it, read without creating the key.
int32_t ModeOf(const Act::Blackboard& blackboard);
// abs(SignedAngleFromTarget) / perDegree + base.
float AngleBehindTime(Act::Blackboard& blackboard, float perDegree, float base);
// `act` is one of `acts`.
bool IsOneOf(int32_t act, std::initializer_list<int32_t> acts);
// The blackboard's CurrentAct is one of `acts`.
bool ActIsOneOf(const Act::Blackboard& blackboard, std::initializer_list<int32_t> acts);
// One draw: int(ways * r) (not capped, as the rows that use it are written).
int32_t DrawWay(int32_t ways);

}  // namespace CharacterAct::GroupF
