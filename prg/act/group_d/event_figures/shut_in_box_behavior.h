// The SHUT_IN_BOX's decision tree (type 75): its act, mode and macro
// numbers and its node classes. The box is an event prop: a macro switches
// it to the event mode and requests its box act with no time limit, which
// it holds until the next macro or until the movement root ends it; then
// it returns to the normal mode and stands. Its builder, BuildBehavior
// (group_d_builders.h), makes the four roots in the character arena and
// the rest in the behaviour arena.
//
// Its Initialize root answers failure, so installing the box runs no
// Move: its movement root first runs in the next update.
//
// Leaves only write keys. Checks read keys without creating them.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "character/act/behavior_node.h"
#include "act/group_d/event_figures/figure_leaves.h"

namespace CharacterAct::SHUT_IN_BOX_ComBehavior {

// Positions in both act lists.
namespace ShutInBoxAct {
enum : int32_t {
    STAND = 0,
    BOX_OPEN_LOOP = 1,
    BOX_OPEN_TO_MIDCLOSE = 2,
    BOX_MIDCLOSE_LOOP = 3,
    BOX_MIDCLOSE_TO_CLOSE = 4,
    BOX_OPEN_TO_CLOSE = 5,
    BOX_FADEOUT = 6,
};
}  // namespace ShutInBoxAct

// Positions in both mode lists.
namespace ShutInBoxMode {
enum : int32_t {
    NORMAL = 0,
    EVENT = 1,
};
}  // namespace ShutInBoxMode

// Positions in the macro list; macro m requests act m + 1.
namespace ShutInBoxMacro {
enum : int32_t {
    BOX_OPEN_LOOP = 0,
    BOX_OPEN_TO_MIDCLOSE = 1,
    BOX_MIDCLOSE_LOOP = 2,
    BOX_MIDCLOSE_TO_CLOSE = 3,
    BOX_OPEN_TO_CLOSE = 4,
    BOX_FADEOUT = 5,
};
}  // namespace ShutInBoxMacro

QM_FIGURE_SELECTOR(Root);
QM_FIGURE_SELECTOR(PadControl);
// Passes while a macro is pending or the box is in the event mode.
class EVENT final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};

// Leaves with the default Check.
QM_FIGURE_RUN_LEAF(CHECK_EVENT_END);
QM_FIGURE_RUN_LEAF(STAND);
QM_FIGURE_RUN_LEAF(Initialize);
QM_FIGURE_RUN_LEAF(PAD_CONTROL);

// Leaves with their own Check.
QM_FIGURE_LEAF(CHECK_EVENT_BEGIN);

// Appends EVENT (with its two leaves) and STAND to `root`.
void BuildRootTree(Root* root);
// Appends PAD_CONTROL to `pad`.
void BuildPadTree(PadControl* pad);

}  // namespace CharacterAct::SHUT_IN_BOX_ComBehavior

#undef QM_FIGURE_SELECTOR
#undef QM_FIGURE_RUN_LEAF
#undef QM_FIGURE_LEAF
