// CharacterAct::TORIKO_EX_MoveBehavior::Root: TORIKO_EX's movement root, a leaf
// whose Run is the whole movement state machine. The host's Move runs it
// once per frame after Decide: it answers a shot, releases a grasp, leaves
// the previous move state (stop motions, the warps' placement, showing
// again after the drill's warp) and enters or continues the current one
// with motions, the move record, placements, fades, sounds and the damage
// resistance of the drills, and asks for the next decision
// (MoveStateFinished) when a state is over.
//
// The state numbers are those of TORIKO_EX's act list (TorikoExAct). Without an
// acting character Run does nothing; without a target every placement and
// facing is skipped. Run always answers success.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "character/act/behavior_node.h"

namespace CharacterAct::TORIKO_EX_MoveBehavior {

class Root final : public Act::behavior_macro_detail::action_node {
public:
    using action_node::action_node;
    int32_t Run(Act::Blackboard& blackboard) override;
};

}  // namespace CharacterAct::TORIKO_EX_MoveBehavior
