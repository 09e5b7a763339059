// CharacterAct::MUSUBIME_MoveBehavior::Root: MUSUBIME's movement root, a
// leaf whose Run is the whole movement state machine. The host's Move runs
// it once per pass after Decide: it answers shots, releases a grasp,
// counts the passes since the last warp, leaves the previous move state
// (stop motions, showing and placing the character after a warp, the
// change-warp mode given back) and enters or continues the current one
// with motions, the move record, fades, warps, shots and sounds, and asks
// for the next decision (MoveStateFinished) when a state is over.
//
// The state numbers are those of MUSUBIME's move-state list (equal to the
// decision list). Without an acting character Run does nothing; without a
// target every placement, facing and target point is skipped. Run always
// answers success.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "character/act/behavior_node.h"

namespace CharacterAct::MUSUBIME_MoveBehavior {

class Root final : public Act::behavior_macro_detail::action_node {
public:
    using action_node::action_node;
    int32_t Run(Act::Blackboard& blackboard) override;
};

}  // namespace CharacterAct::MUSUBIME_MoveBehavior
