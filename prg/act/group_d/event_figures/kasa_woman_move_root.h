// CharacterAct::KASA_WOMAN_MoveBehavior::Root: the KASA_WOMAN's movement
// root, a leaf whose Run is the whole movement state machine. The host's
// Move runs it once per update after Decide: it releases a grasp, plays
// the stop motion after a walk or a flower, and runs the current act with
// motions, the move record, the umbrella placement, sounds and fades,
// asking for the next decision (EndActRequest) when an act is over. Once a
// fade has hidden her she is no longer counted (and leaves the behaviour
// pass). It never writes the requested act.
//
// Act numbers are KASA_WOMAN_ComBehavior::KasaWomanAct. Opacities are
// compared exactly with 0 and 1. Without an acting character Run does
// nothing; without a target the acts that follow it stand (motion 0) and
// skip their fades, and the umbrella's placement is skipped (she appears
// where she stands). Run always answers success.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "character/act/behavior_node.h"

namespace CharacterAct::KASA_WOMAN_MoveBehavior {

class Root final : public Act::behavior_macro_detail::action_node {
public:
    using action_node::action_node;
    int32_t Run(Act::Blackboard& blackboard) override;
};

}  // namespace CharacterAct::KASA_WOMAN_MoveBehavior
