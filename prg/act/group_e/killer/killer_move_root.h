// CharacterAct::KILLER_MoveBehavior::Root: KILLER's move controller, a
// leaf whose Run is the whole act machine. The host's Move runs it once
// per step after Decide: the step's common work (the small hit's flag and
// sound, the companion and safe-warp step counts, the grasp release),
// leaving the previous act (closing motions, reappearing after a warp,
// the hitback's hit point), then the act's handler with motions, the move
// record, placements around the target, fades, sounds, held items, model
// parts and Finder target rows; it reports an act done with
// kActTimerExpire.
//
// Acts are KILLER's act list numbers (lists A and B hold the same names).
// Without an acting character Run does nothing; without a target the acts
// that need one stand or skip their placement. Run always answers success.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "character/act/behavior_node.h"

namespace CharacterAct::KILLER_MoveBehavior {

class Root final : public Act::behavior_macro_detail::action_node {
public:
    using action_node::action_node;
    int32_t Run(Act::Blackboard& blackboard) override;
};

}  // namespace CharacterAct::KILLER_MoveBehavior
