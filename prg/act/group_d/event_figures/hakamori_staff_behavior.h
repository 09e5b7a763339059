// The HAKAMORI_STAFF's decision tree (type 74): its act and mode numbers
// and its node classes. The staff stands, and vanishes ("DEAD") once
// photographed, once no HAKAMORI (type 37) is counted, after a minute of
// standing (the revive mode), or when its first two-second wait ends with
// the target far away. Its builder, BuildBehavior (group_d_builders.h),
// makes the four roots in the character arena and the rest in the
// behaviour arena. It has no macros.
//
// Leaves only write keys. Checks read keys without creating them.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "character/act/behavior_node.h"
#include "act/group_d/event_figures/figure_leaves.h"

namespace CharacterAct::HAKAMORI_STAFF_ComBehavior {

// Positions in both act lists.
namespace HakamoriStaffAct {
enum : int32_t {
    STAND = 0,
    DEAD = 1,
};
}  // namespace HakamoriStaffAct

// Positions in both mode lists.
namespace HakamoriStaffMode {
enum : int32_t {
    WAIT = 0,
    REVIVE = 1,
};
}  // namespace HakamoriStaffMode

QM_FIGURE_SELECTOR(Root);
QM_FIGURE_SELECTOR(PadControl);

// Leaves with the default Check.
QM_FIGURE_RUN_LEAF(STAND);
QM_FIGURE_RUN_LEAF(Initialize);
QM_FIGURE_RUN_LEAF(PAD_CONTROL);

// Leaves with their own Check.
QM_FIGURE_LEAF(CHECK_STATUS);
QM_FIGURE_LEAF(DEAD_REACTION);

// Appends CHECK_STATUS, DEAD_REACTION and STAND to `root`.
void BuildRootTree(Root* root);
// Appends PAD_CONTROL to `pad`.
void BuildPadTree(PadControl* pad);

}  // namespace CharacterAct::HAKAMORI_STAFF_ComBehavior

#undef QM_FIGURE_SELECTOR
#undef QM_FIGURE_RUN_LEAF
#undef QM_FIGURE_LEAF
