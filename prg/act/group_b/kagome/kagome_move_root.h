// CharacterAct::KAGOME_MoveBehavior::Root: KAGOME's movement root, a leaf
// whose Run is the whole movement state machine. The host's Move runs it
// once per frame after Decide: it keeps the mode in line with the hit
// points and the fragment barrier, leaves the previous move state (closing
// motions, reappearing after a warp) and enters or continues the current
// one with motions, the move record, placements, fades and sounds, and
// asks for the next decision (MoveStateFinished) when a state is over.
//
// The state numbers are those of KAGOME's act list (equal to its move-state
// list). Without an acting character Run does nothing; without a target
// every placement and facing is skipped. Run always answers success.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "character/act/behavior_node.h"

namespace CharacterAct::KAGOME_MoveBehavior {

class Root final : public Act::behavior_macro_detail::action_node {
public:
    using action_node::action_node;
    int32_t Run(Act::Blackboard& blackboard) override;
};

}  // namespace CharacterAct::KAGOME_MoveBehavior
