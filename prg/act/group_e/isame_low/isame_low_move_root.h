// CharacterAct::ISAME_LOW_MoveBehavior::Root: ISAME_LOW's move controller,
// a leaf whose Run is the whole act machine. Each step it brings the
// character back into the camera's view when it drifted out of it, keeps
// its place relative to a moving target in the standing acts, plays the
// closing motions of the side steps, and runs the act: stands, side steps,
// the warp to a point in view, the test act that spawns copies, the event
// stands and the event death. It reports an act done with kActTimerExpire.
//
// One act list serves the tree and the controller. Without an acting
// character Run does nothing; without a target the placements, the
// following and the test spawns are skipped. Run always answers success.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "character/act/behavior_node.h"

namespace CharacterAct::ISAME_LOW_MoveBehavior {

class Root final : public Act::behavior_macro_detail::action_node {
public:
    using action_node::action_node;
    int32_t Run(Act::Blackboard& blackboard) override;
};

}  // namespace CharacterAct::ISAME_LOW_MoveBehavior
