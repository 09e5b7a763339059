// The state rows of TORIKO's movement root, in three files: ordinary play
// (toriko_move_root.cpp), the reactions, warps and grapples
// (toriko_move_combat.cpp) and the act-macro states (toriko_move_events.cpp);
// and the squeal's call for help (toriko_call_for_help.cpp).
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include "act/group_b/toriko_move_frame.h"
#include "act/group_b/toriko/toriko_names.h"

namespace CharacterAct::TORIKO_MoveBehavior {

namespace Acts = TORIKO_ComBehavior::TorikoAct;

// One frame of a reaction, warp or grapple state; false for another state.
bool RunCombatState(const TorikoMove::MoveFrame& f);
// One frame of an act-macro state; false for another state.
bool RunEventState(const TorikoMove::MoveFrame& f);
// The water grapple's motions after its entry (76, then 135).
void RunWaterGrappleMotions(const TorikoMove::MoveFrame& f);
// The squeal's end: perhaps queues another TORIKO in combat mode.
void CallForHelp(const TorikoMove::MoveFrame& f);

}  // namespace CharacterAct::TORIKO_MoveBehavior
