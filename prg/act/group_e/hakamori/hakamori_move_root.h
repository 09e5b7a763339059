// CharacterAct::HAKAMORI_MoveBehavior::Root: HAKAMORI's move controller,
// a leaf whose Run is the whole act machine. The host's Move runs it once
// per step after Decide: the step's common work (the small hit's flag and
// sound, the companion and safe-warp step counts), leaving the previous
// act (closing motions, reappearing after a warp, the warps to a fallen
// member or a planted staff), then the act's handler with motions, the
// staff, fireballs, planted staffs, the group calls and revivals, fades,
// sounds and effect modes; it reports an act done with kActTimerExpire.
//
// Acts are HAKAMORI's act list numbers; modes written are move mode list
// numbers (HakamoriMoveMode). Without an acting character Run does
// nothing; without a target every placement and facing is skipped. Run
// always answers success.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "character/act/behavior_node.h"

namespace CharacterAct::HAKAMORI_MoveBehavior {

class Root final : public Act::behavior_macro_detail::action_node {
public:
    using action_node::action_node;
    int32_t Run(Act::Blackboard& blackboard) override;
};

}  // namespace CharacterAct::HAKAMORI_MoveBehavior
