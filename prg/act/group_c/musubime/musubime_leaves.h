// MUSUBIME's decision leaves. Each Run requests a move state (a MusuState
// number) with its time limit and parameters and answers success unless
// its row says otherwise; the movement root carries the request out.
// Checks read keys without creating them; Runs go through the creating
// accessors. `EVENT` turns an act macro into a move state, `Initialize`
// writes the start state, counters and the pair marker, PAD_CONTROL turns
// pad 0's held actions into a state or an act macro.
//
// A leaf class that stands at several places of the tree is a separate
// node at each.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "act/behavior_leaf_macros.h"
#include "character/act/behavior_node.h"
#include "act/group_c/pair/pair_nodes.h"

namespace CharacterAct::MUSUBIME_ComBehavior {

// The leaves TADASUME has alike (pair/pair_nodes.h).
class GRASP final : public PairTree::GraspLeaf<PairTree::kMusubime> {
public:
    using GraspLeaf::GraspLeaf;
};
class MORROW_REACTION final : public PairTree::MorrowReactionLeaf<PairTree::kMusubime> {
public:
    using MorrowReactionLeaf::MorrowReactionLeaf;
};
class DAMAGE_REACTION_L final : public PairTree::DamageReactionLarge<PairTree::kMusubime> {
public:
    using DamageReactionLarge::DamageReactionLarge;
};
class DEAD_REACTION final : public PairTree::DeadReactionLeaf<PairTree::kMusubime> {
public:
    using DeadReactionLeaf::DeadReactionLeaf;
};
class DAMAGE_REACTION_S final : public PairTree::DamageReactionSmall<PairTree::kMusubime> {
public:
    using DamageReactionSmall::DamageReactionSmall;
};
class MODE_CHANGE final : public PairTree::ModeChangeLeaf<PairTree::kMusubime> {
public:
    using ModeChangeLeaf::ModeChangeLeaf;
};
class SAFE_WARP final : public PairTree::SafeWarpLeaf<PairTree::kMusubime> {
public:
    using SafeWarpLeaf::SafeWarpLeaf;
};
class MIRROR_ATTACK final : public PairTree::MirrorAttackLeaf<PairTree::kMusubime> {
public:
    using MirrorAttackLeaf::MirrorAttackLeaf;
};
class WARP_RANDOM final : public PairTree::WarpRandomLeaf<PairTree::kMusubime> {
public:
    using WarpRandomLeaf::WarpRandomLeaf;
};

// Leaves with their own Check.
QM_ACT_CHECKED_LEAF(EVENT);
QM_ACT_CHECKED_LEAF(CHECK_STATUS);
QM_ACT_CHECKED_LEAF(DAMAGE_WARP_GRAPPLE);
QM_ACT_CHECKED_LEAF(STAND);
QM_ACT_CHECKED_LEAF(GUARD_STAND);
QM_ACT_CHECKED_LEAF(MOVE_TO_TARGET);
QM_ACT_CHECKED_LEAF(GUARD_MOVE_TO_TARGET);
QM_ACT_CHECKED_LEAF(BACK_SLIDE_MOVE);
QM_ACT_CHECKED_LEAF(TURN_LEFT);
QM_ACT_CHECKED_LEAF(TURN_RIGHT);
QM_ACT_CHECKED_LEAF(DOWN_MOVE_WARP);
QM_ACT_CHECKED_LEAF(CHANGE_WARP_CALL);
QM_ACT_CHECKED_LEAF(GUARD_BACK_SLIDE_MOVE_SHOOT);
QM_ACT_CHECKED_LEAF(GUARD_STAND_GRAPPLE);

// Leaves that always pass their Check.
QM_ACT_PLAIN_LEAF(Initialize);
QM_ACT_PLAIN_LEAF(PAD_CONTROL);
QM_ACT_PLAIN_LEAF(MOVE_LEFT);
QM_ACT_PLAIN_LEAF(MOVE_RIGHT);
QM_ACT_PLAIN_LEAF(GUARD_MOVE_LEFT);
QM_ACT_PLAIN_LEAF(GUARD_MOVE_RIGHT);
QM_ACT_PLAIN_LEAF(SHOOT1);
QM_ACT_PLAIN_LEAF(GUARD_MOVE_LEFT_SHOOT_MIRROR);
QM_ACT_PLAIN_LEAF(GUARD_MOVE_RIGHT_SHOOT_MIRROR);
QM_ACT_PLAIN_LEAF(GUARD_MOVE_LEFT_SHOOT_GRAPPLE);
QM_ACT_PLAIN_LEAF(GUARD_MOVE_RIGHT_SHOOT_GRAPPLE);
QM_ACT_PLAIN_LEAF(STAND_GRAPPLE);
QM_ACT_PLAIN_LEAF(DOWN_CHEST_GRAPPLE);
QM_ACT_PLAIN_LEAF(DOWN_FACE_GRAPPLE);

}  // namespace CharacterAct::MUSUBIME_ComBehavior
