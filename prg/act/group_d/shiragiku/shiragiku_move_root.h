// CharacterAct::SHIRAGIKU_MoveBehavior::Root: SHIRAGIKU's movement root, a
// leaf whose Run is the whole movement state machine. The host's Move runs
// it once per frame after Decide: it releases a grasp, finishes the
// previous act (the stop motion after a walk, the reappearance after a
// warp), and runs the current act with motions, the move record,
// placements, fades, the face cover, sounds and the spawning of fakes and
// dolls, asking for the next decision (EndActRequest) when an act is over.
// It never writes the requested act.
//
// Act numbers are SHIRAGIKU_ComBehavior::ShiragikuAct, modes the movement
// list's. Without an acting character Run does nothing; without a target
// every placement is skipped. Run always answers success.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "character/act/behavior_node.h"

namespace CharacterAct::SHIRAGIKU_MoveBehavior {

class Root final : public Act::behavior_macro_detail::action_node {
public:
    using action_node::action_node;
    int32_t Run(Act::Blackboard& blackboard) override;
};

}  // namespace CharacterAct::SHIRAGIKU_MoveBehavior
