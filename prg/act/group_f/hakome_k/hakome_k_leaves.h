// HAKOME_K's own combat-tree leaves. Each Run chooses an act (a position in
// HAKOME_K's act list) with its timer and parameters, adjusts the kind's
// counters and answers success; the movement root carries the act out.
// Checks read keys without creating them, Runs write through the creating
// accessors.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "act/behavior_leaf_macros.h"
#include "character/act/behavior_node.h"

namespace CharacterAct::HAKOME_K_ComBehavior {

// Leaves with their own Check.
QM_ACT_CHECKED_LEAF(INBOX);
// The attack starts only while no other character is attacking the player.
QM_ACT_CHECKED_LEAF(FLYING_ATTACK);
QM_ACT_CHECKED_LEAF(FLYING_DOWN_GRAPPLE);
QM_ACT_CHECKED_LEAF(MOVE_DOWN);

// Leaves that always pass their Check.
QM_ACT_PLAIN_LEAF(ATTACK_WARP);
QM_ACT_PLAIN_LEAF(CRAWL_TO_FLYING);
QM_ACT_PLAIN_LEAF(FLYING_ATTACK_BACK);
QM_ACT_PLAIN_LEAF(MOVE_LEFT);
QM_ACT_PLAIN_LEAF(MOVE_RIGHT);
QM_ACT_PLAIN_LEAF(MOVE_UP);

}  // namespace CharacterAct::HAKOME_K_ComBehavior
