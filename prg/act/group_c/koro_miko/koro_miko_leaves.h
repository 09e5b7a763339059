// KORO_MIKO's decision leaves. Each Run requests a move state (a KoroState
// number) with its time limit and parameters and answers success unless its
// row says otherwise (the two mode checks answer 0, CHECK_STATUS lets a
// shot hit or a switch to the warp-grapple mode fall through, EVENT refuses
// a macro it does not know); the movement root carries the request out.
// Checks read keys without creating them, Runs through the creating
// accessors. `Initialize` writes the start state and mode; PAD_CONTROL
// turns pad 0's held actions into a state or a macro.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "act/behavior_leaf_macros.h"
#include "character/act/behavior_node.h"

namespace CharacterAct::KORO_MIKO_ComBehavior {

// Leaves with their own Check.
QM_ACT_CHECKED_LEAF(EVENT);
QM_ACT_CHECKED_LEAF(GRASP);
QM_ACT_CHECKED_LEAF(CHECK_STATUS);
QM_ACT_CHECKED_LEAF(FREE_TO_NOTICE_CHECK);
QM_ACT_CHECKED_LEAF(NOTICE_TO_FREE_CHECK);
QM_ACT_CHECKED_LEAF(DAMAGE_REACTION_L);
QM_ACT_CHECKED_LEAF(DEAD_REACTION);
QM_ACT_CHECKED_LEAF(ATTACK);
QM_ACT_CHECKED_LEAF(FACE_GRAPPLE);
QM_ACT_CHECKED_LEAF(INV_DOUBLE_ATTACK);
QM_ACT_CHECKED_LEAF(INV_ATTACK);
QM_ACT_CHECKED_LEAF(FLOAT);
QM_ACT_CHECKED_LEAF(STAND);
QM_ACT_CHECKED_LEAF(DOWN_GRAPPLE);
QM_ACT_CHECKED_LEAF(DOWN_GRAPPLE_WARP);
QM_ACT_CHECKED_LEAF(WARP_GRAPPLE);
QM_ACT_CHECKED_LEAF(SAFE_WARP);
QM_ACT_CHECKED_LEAF(BUDDY_GRAPPLE);
QM_ACT_CHECKED_LEAF(FREE_MOVE_SLIDE);
QM_ACT_CHECKED_LEAF(TARGET_SLIDE_MOVE_TURN);
QM_ACT_CHECKED_LEAF(FREE_STAND);
QM_ACT_CHECKED_LEAF(FREE_INV_ATTACK);
QM_ACT_CHECKED_LEAF(TURN_LEFT);
QM_ACT_CHECKED_LEAF(TURN_RIGHT);
QM_ACT_CHECKED_LEAF(MOVE_BACK);
QM_ACT_CHECKED_LEAF(MOVE_BACK2);
QM_ACT_CHECKED_LEAF(MOVE_TO_TARGET);
QM_ACT_CHECKED_LEAF(MOVE_TO_TARGET_SLIDE);
QM_ACT_CHECKED_LEAF(SHORT_MOVE_TO_TARGET);
QM_ACT_CHECKED_LEAF(MOVE_WARP);

// Leaves that always pass their Check.
QM_ACT_PLAIN_LEAF(Initialize);
QM_ACT_PLAIN_LEAF(PAD_CONTROL);
QM_ACT_PLAIN_LEAF(BUDDY_TO_SAFE);
QM_ACT_PLAIN_LEAF(WARP_RANDOM);

}  // namespace CharacterAct::KORO_MIKO_ComBehavior
