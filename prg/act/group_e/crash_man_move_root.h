// CharacterAct::CRASH_MAN_MoveBehavior::Root: CRASH_MAN's move controller,
// a leaf whose Run is the whole act machine. The host's Move runs it once
// per step after Decide: the step's common work (the small hit's flag and
// sound, the safe-warp step count, the grasp release, the playback rate),
// leaving the previous act (closing motions, reappearing after a warp),
// then the act's handler with motions, the move record, placements
// around the target, fades, sounds and effect modes; it reports an act
// done with kActTimerExpire.
//
// Acts are CRASH_MAN's act list numbers (lists A and B are one list).
// Without an acting character Run does nothing; without a target every
// placement and facing is skipped. Run always answers success.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "character/act/behavior_node.h"

namespace CharacterAct::CRASH_MAN_MoveBehavior {

class Root final : public Act::behavior_macro_detail::action_node {
public:
    using action_node::action_node;
    int32_t Run(Act::Blackboard& blackboard) override;
};

}  // namespace CharacterAct::CRASH_MAN_MoveBehavior
