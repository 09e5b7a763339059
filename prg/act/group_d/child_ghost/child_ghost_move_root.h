// The child ghosts' movement root (BOY_K_MoveBehavior::Root and its twins):
// a leaf whose Run is the whole movement state machine. The host's Move
// runs it once per frame after Decide: the state is the requested act. It
// plays motions, steers the move record, fades and places the ghost, plays
// sounds, and writes the keys that make the tree decide again
// (EndActRequest, Mode, WarpHidden, the frame counters). It never writes
// the requested act.
//
// Without an acting character Run does nothing; without a target the
// target steps are skipped. An act of -1 or past the kind's list does
// nothing. Run always answers success.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "character/act/behavior_node.h"

namespace CharacterAct::ChildGhost {

template <class K>
class MoveRoot final : public Act::behavior_macro_detail::action_node {
public:
    using action_node::action_node;
    int32_t Run(Act::Blackboard& blackboard) override;
};

}  // namespace CharacterAct::ChildGhost
