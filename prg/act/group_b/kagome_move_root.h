// CharacterAct::KAGOME_MoveBehavior::Root: KAGOME's movement state machine,
// one leaf whose Run carries out the move state the decision requested
// (MoveState, a KagomeState number; MoveStateEntered re-enters it) frame by
// frame, and sets MoveStateFinished when its action is over.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "act/behavior_node.h"

namespace CharacterAct::KAGOME_MoveBehavior {

class Root final : public Act::behavior_macro_detail::action_node {
public:
    using action_node::action_node;
    int32_t Run(Act::Blackboard& blackboard) override;
};

}  // namespace CharacterAct::KAGOME_MoveBehavior
