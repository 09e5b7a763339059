// NURE_MIKO's decision leaves. Each Run requests a move state (a
// NureState number) with its time limit and parameters and answers success
// unless its row says otherwise; the movement root carries the request
// out. Checks read keys without creating them and stop at the first part
// that fails; Runs go through the creating accessors. `EVENT` turns an act
// macro into a move state, `Initialize` writes the start state, mode and
// counters, PAD_CONTROL turns pad 0's held actions into a state.
//
// A leaf class that stands at several places of the tree (ATTACK,
// MOVE_BACK, MOVE_TO_TARGET, MOVE_WARP, STAND, WARP_RANDOM) is a separate
// node at each.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "act/behavior_leaf_macros.h"
#include "character/act/behavior_node.h"

namespace CharacterAct::NURE_MIKO_ComBehavior {

// Leaves with their own Check.
QM_ACT_CHECKED_LEAF(EVENT);
QM_ACT_CHECKED_LEAF(GRASP);
QM_ACT_CHECKED_LEAF(CHECK_STATUS);
QM_ACT_CHECKED_LEAF(DAMAGE_REACTION_L);
QM_ACT_CHECKED_LEAF(DEAD_REACTION);
QM_ACT_CHECKED_LEAF(DAMAGE_REACTION_S);
QM_ACT_CHECKED_LEAF(TURN_LEFT);
QM_ACT_CHECKED_LEAF(TURN_RIGHT);
QM_ACT_CHECKED_LEAF(MOVE_TO_TARGET_SLIDE);
QM_ACT_CHECKED_LEAF(MOVE_BACK);
QM_ACT_CHECKED_LEAF(MOVE_WARP);
QM_ACT_CHECKED_LEAF(ATTACK);
QM_ACT_CHECKED_LEAF(PUSH_ATTACK);
QM_ACT_CHECKED_LEAF(STAND_GRAPPLE);
QM_ACT_CHECKED_LEAF(KAGURA_ATTACK);
QM_ACT_CHECKED_LEAF(KAGURA_GRAPPLE);
QM_ACT_CHECKED_LEAF(DOWN_GRAPPLE);
QM_ACT_CHECKED_LEAF(BUDDY_GRAPPLE);
QM_ACT_CHECKED_LEAF(SAFE_WARP);

// Leaves that always pass their Check.
QM_ACT_PLAIN_LEAF(Initialize);
QM_ACT_PLAIN_LEAF(PAD_CONTROL);
QM_ACT_PLAIN_LEAF(KAGURA_WARP);
QM_ACT_PLAIN_LEAF(KAGURA_STAND);
QM_ACT_PLAIN_LEAF(STAND);
QM_ACT_PLAIN_LEAF(MOVE_TO_TARGET);
QM_ACT_PLAIN_LEAF(WARP_RANDOM);
QM_ACT_PLAIN_LEAF(KAGURA_A);
QM_ACT_PLAIN_LEAF(KAGURA_B);
QM_ACT_PLAIN_LEAF(KAGURA_C);
QM_ACT_PLAIN_LEAF(SHOW_EYE);
QM_ACT_PLAIN_LEAF(BUDDY_TO_SAFE);

}  // namespace CharacterAct::NURE_MIKO_ComBehavior
