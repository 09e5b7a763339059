// CharacterAct::DOLL_MoveBehavior::Root: the DOLL's movement root, a leaf
// whose Run is the whole movement state machine. The host's Move runs it
// once per frame after Decide: it releases a grasp, finishes the previous
// act (the stop motion after an approach, the reappearance after a warp)
// and runs the current act with motions, the move record, placements,
// fades and sounds, asking for the next decision (EndActRequest) when an
// act is over. It never writes the requested act.
//
// Act numbers are DOLL_ComBehavior::DollAct. Without an acting character
// Run does nothing; without a target every placement is skipped. Run
// always answers success.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "character/act/behavior_node.h"

namespace CharacterAct::DOLL_MoveBehavior {

class Root final : public Act::behavior_macro_detail::action_node {
public:
    using action_node::action_node;
    int32_t Run(Act::Blackboard& blackboard) override;
};

}  // namespace CharacterAct::DOLL_MoveBehavior
