// CharacterAct::ISAME_MoveBehavior::Root: ISAME's move controller, a leaf
// whose Run is the whole act machine. The host's Move runs it once per
// step after Decide: the step's common work (the small hit's flag and
// sound, the companion and safe-warp step counts), the grasp release,
// leaving the previous act (closing motions, reappearing after a warp,
// leaving the union and summon modes), then the act's handler with
// motions, free flight in move mode 14, placements around the target,
// fades, sounds and effect modes; it reports an act done with
// kActTimerExpire.
//
// Acts are list B numbers (list A with 39 and 40 swapped). Without an
// acting character Run does nothing; without a target every placement and
// facing is skipped. Run always answers success.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "character/act/behavior_node.h"

namespace CharacterAct::ISAME_MoveBehavior {

class Root final : public Act::behavior_macro_detail::action_node {
public:
    using action_node::action_node;
    int32_t Run(Act::Blackboard& blackboard) override;
};

}  // namespace CharacterAct::ISAME_MoveBehavior
