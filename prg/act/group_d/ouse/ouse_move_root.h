// CharacterAct::OUSE_MoveBehavior::Root: OUSE's movement root, a leaf whose
// Run is the whole movement state machine over its 35 acts. The host's Move
// runs it once per frame after Decide: it counts the other enemies, keeps
// the barrier (mode 1: no damage while its spirit fragments last), plays
// out the end of a walk or a summon that another act cut, and runs the
// current act with motions, the move record, placements around the target,
// fades, sounds and the ISAME summon, asking for the next decision
// (EndActRequest) when an act is over. It never writes the requested act.
//
// Act numbers are OUSE_ComBehavior::OuseAct. Without an acting character
// Run does nothing; without a target every placement and every step that
// follows the target is skipped. Run always answers success.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "character/act/behavior_node.h"

namespace CharacterAct::OUSE_MoveBehavior {

class Root final : public Act::behavior_macro_detail::action_node {
public:
    using action_node::action_node;
    int32_t Run(Act::Blackboard& blackboard) override;
};

}  // namespace CharacterAct::OUSE_MoveBehavior
