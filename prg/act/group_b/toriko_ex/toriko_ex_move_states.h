// The state rows of TORIKO_EX's movement root, in two files: ordinary play
// (toriko_ex_move_root.cpp) and the reactions, the tutorial drills and the
// act-macro states (toriko_ex_move_states.cpp).
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include "act/group_b/toriko_ex/toriko_ex_names.h"
#include "act/group_b/toriko_move_frame.h"

namespace CharacterAct::TORIKO_EX_MoveBehavior {

namespace Acts = TORIKO_EX_ComBehavior::TorikoExAct;

// One frame of a reaction, drill or act-macro state; false for another.
bool RunDrillOrEventState(const TorikoMove::MoveFrame& f);

}  // namespace CharacterAct::TORIKO_EX_MoveBehavior
