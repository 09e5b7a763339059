// CharacterAct::HAKAMORI_STAFF_MoveBehavior::Root: the HAKAMORI_STAFF's
// movement root. Standing, it counts its updates and turns to the revive
// mode after a minute; "DEAD" plays the death motion and fades it away over
// 1.4 s (in the revive mode it is hidden at once), after which it is no
// longer counted and the act ends.
//
// Without an acting character Run does nothing. Run always answers success.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "character/act/behavior_node.h"

namespace CharacterAct::HAKAMORI_STAFF_MoveBehavior {

class Root final : public Act::behavior_macro_detail::action_node {
public:
    using action_node::action_node;
    int32_t Run(Act::Blackboard& blackboard) override;
};

}  // namespace CharacterAct::HAKAMORI_STAFF_MoveBehavior
