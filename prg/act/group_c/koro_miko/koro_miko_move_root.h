// CharacterAct::KORO_MIKO_MoveBehavior::Root: KORO_MIKO's movement root, a
// leaf whose Run is the whole movement state machine. The host's Move runs
// it once per frame after Decide: it answers shot hits and stuns, releases
// a grasp, leaves the previous move state (stop motions that play to their
// end, reappearing and landing after a warp) and enters or continues the
// current one with motions, the move record, placements, fades and sounds,
// and asks for the next decision (MoveStateFinished) when a state is over.
//
// The state numbers are those of KORO_MIKO's act list (KoroAct, otherwise
// the KoroState numbers). Without an acting character Run does nothing;
// without a target every placement, facing and target point is skipped.
// Run always answers success.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "character/act/behavior_node.h"

namespace CharacterAct::KORO_MIKO_MoveBehavior {

class Root final : public Act::behavior_macro_detail::action_node {
public:
    using action_node::action_node;
    int32_t Run(Act::Blackboard& blackboard) override;
};

}  // namespace CharacterAct::KORO_MIKO_MoveBehavior
