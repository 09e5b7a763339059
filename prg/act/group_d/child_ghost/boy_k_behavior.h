// The BOY_K's node classes: the child-ghost family's classes made this
// kind's own (66 of them, the movement root included), and its builder,
// BuildBehavior (group_d_builders.h). The family's shape and the kind's
// constants are in child_ghost_nodes.h and child_ghost_kind.h.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include "act/group_d/child_ghost/child_ghost_kind.h"
#include "act/group_d/child_ghost/child_ghost_move_root.h"
#include "act/group_d/child_ghost/child_ghost_names.h"

namespace CharacterAct::BOY_K_ComBehavior {
QM_CHILD_GHOST_NAMES(Kind);
    using OVERLAP_CHECK = ChildGhost::OVERLAP_CHECK<Kind>;
}  // namespace CharacterAct::BOY_K_ComBehavior

namespace CharacterAct::BOY_K_MoveBehavior {
using Root = ChildGhost::MoveRoot<BOY_K_ComBehavior::Kind>;
}  // namespace CharacterAct::BOY_K_MoveBehavior
