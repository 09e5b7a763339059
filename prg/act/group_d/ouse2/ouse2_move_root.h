// CharacterAct::OUSE2_MoveBehavior::Root: OUSE2's movement root, a leaf
// whose Run is the whole movement state machine. The host's Move runs it
// once per frame after Decide: it counts the ISAME present (IsameCount, and
// CounterC, the passes since one was last there), releases a grasp,
// finishes the previous act (the stop motion after an approach or a side
// move, the reappearance after a warp) and runs the current act with
// motions, the move record, fades, placements around the target, sounds
// and ISAME spawns, asking for the next decision (EndActRequest) when an
// act is over. It never writes the requested act.
//
// Act numbers are OUSE2_ComBehavior::Ouse2Act. Without an acting character
// Run does nothing; without a target every placement and every step that
// follows the target is skipped. Run always answers success.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "character/act/behavior_node.h"

namespace CharacterAct::OUSE2_MoveBehavior {

class Root final : public Act::behavior_macro_detail::action_node {
public:
    using action_node::action_node;
    int32_t Run(Act::Blackboard& blackboard) override;
};

}  // namespace CharacterAct::OUSE2_MoveBehavior
