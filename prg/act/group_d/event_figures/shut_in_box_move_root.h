// CharacterAct::SHUT_IN_BOX_MoveBehavior::Root: the SHUT_IN_BOX's movement
// root. Each box act starts its motion (forced) on the pass it begins and
// holds it; "BOX_FADEOUT" hides the box over 0.4 s and, once it is
// invisible, leaves it uncounted and ends the act. A hit makes a sound
// unless it is a strong one.
//
// Without an acting character Run does nothing. Run always answers success.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "character/act/behavior_node.h"

namespace CharacterAct::SHUT_IN_BOX_MoveBehavior {

class Root final : public Act::behavior_macro_detail::action_node {
public:
    using action_node::action_node;
    int32_t Run(Act::Blackboard& blackboard) override;
};

}  // namespace CharacterAct::SHUT_IN_BOX_MoveBehavior
