// The SHADOW's decision tree (type 73): its act, mode and macro numbers and
// its node classes. An event macro wins over everything, a running act is
// held (a photograph while standing sets it walking), and standing is the
// fallback. Its builder, BuildBehavior (group_d_builders.h), makes the four
// roots in the character arena and the root's three children in the
// behaviour arena; the pad control root is a leaf of its own.
//
// Leaves only write keys. Checks read keys without creating them.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "character/act/behavior_node.h"
#include "act/group_d/event_figures/figure_leaves.h"

namespace CharacterAct::SHADOW_ComBehavior {

// Positions in both act lists.
namespace ShadowAct {
enum : int32_t {
    STAND = 0,
    MOVE = 1,
    FADEOUT = 2,
    CLEAR = 3,
};
}  // namespace ShadowAct

// Positions in the movement mode list (the decision list is empty).
namespace ShadowMode {
enum : int32_t {
    NORMAL = 0,
    AT_GOAL = 1,
};
}  // namespace ShadowMode

// Positions in the macro list; macro m requests act m.
namespace ShadowMacro {
enum : int32_t {
    SHADOW_STAND = 0,
    SHADOW_MOVE = 1,
    SHADOW_FADEOUT = 2,
    SHADOW_CLEAR = 3,
};
}  // namespace ShadowMacro

QM_FIGURE_SELECTOR(Root);

// Leaves with the default Check.
QM_FIGURE_RUN_LEAF(STAND);
QM_FIGURE_RUN_LEAF(Initialize);
// Pad 0 walks (action 9) or clears (action 10) the SHADOW; otherwise it stands.
QM_FIGURE_RUN_LEAF(PadControl);

// Leaves with their own Check.
QM_FIGURE_LEAF(EVENT);
QM_FIGURE_LEAF(CHECK_STATUS);

// Appends EVENT, CHECK_STATUS and STAND to `root`.
void BuildRootTree(Root* root);

}  // namespace CharacterAct::SHADOW_ComBehavior

#undef QM_FIGURE_SELECTOR
#undef QM_FIGURE_RUN_LEAF
#undef QM_FIGURE_LEAF
