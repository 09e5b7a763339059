// TADASUME's decision leaves. Each Run requests a move state (a TadaState
// number) with its time limit and parameters and answers success unless
// its row says otherwise; the movement root carries the request out.
// Checks read keys without creating them; Runs go through the creating
// accessors. `EVENT` turns an act macro into a move state, `CHECK_STATUS`
// holds a running state or answers a MUSUBIME's pair call, `Initialize`
// writes the start state, counters and the pair marker, PAD_CONTROL turns
// pad 0's held actions into a state.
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

namespace CharacterAct::TADASUME_ComBehavior {

// The leaves MUSUBIME has alike (pair/pair_nodes.h).
class GRASP final : public PairTree::GraspLeaf<PairTree::kTadasume> {
public:
    using GraspLeaf::GraspLeaf;
};
class MORROW_REACTION final : public PairTree::MorrowReactionLeaf<PairTree::kTadasume> {
public:
    using MorrowReactionLeaf::MorrowReactionLeaf;
};
class DAMAGE_REACTION_L final : public PairTree::DamageReactionLarge<PairTree::kTadasume> {
public:
    using DamageReactionLarge::DamageReactionLarge;
};
class DEAD_REACTION final : public PairTree::DeadReactionLeaf<PairTree::kTadasume> {
public:
    using DeadReactionLeaf::DeadReactionLeaf;
};
class DAMAGE_REACTION_S final : public PairTree::DamageReactionSmall<PairTree::kTadasume> {
public:
    using DamageReactionSmall::DamageReactionSmall;
};
class MODE_CHANGE final : public PairTree::ModeChangeLeaf<PairTree::kTadasume> {
public:
    using ModeChangeLeaf::ModeChangeLeaf;
};
class SAFE_WARP final : public PairTree::SafeWarpLeaf<PairTree::kTadasume> {
public:
    using SafeWarpLeaf::SafeWarpLeaf;
};
class MIRROR_ATTACK final : public PairTree::MirrorAttackLeaf<PairTree::kTadasume> {
public:
    using MirrorAttackLeaf::MirrorAttackLeaf;
};
class WARP_RANDOM final : public PairTree::WarpRandomLeaf<PairTree::kTadasume> {
public:
    using WarpRandomLeaf::WarpRandomLeaf;
};

// Leaves with their own Check.
QM_ACT_CHECKED_LEAF(EVENT);
QM_ACT_CHECKED_LEAF(CHECK_STATUS);
QM_ACT_CHECKED_LEAF(STAND);
QM_ACT_CHECKED_LEAF(GUARD_STAND);
QM_ACT_CHECKED_LEAF(BACK_SLIDE_MOVE);
QM_ACT_CHECKED_LEAF(DOWN_MOVE_WARP);
QM_ACT_CHECKED_LEAF(MOVE_BACK);
QM_ACT_CHECKED_LEAF(MOVE_TO_TARGET);
QM_ACT_CHECKED_LEAF(GUARD_MOVE_TO_TARGET);
QM_ACT_CHECKED_LEAF(TURN_LEFT);
QM_ACT_CHECKED_LEAF(TURN_RIGHT);

// Leaves that always pass their Check.
QM_ACT_PLAIN_LEAF(Initialize);
QM_ACT_PLAIN_LEAF(PAD_CONTROL);
QM_ACT_PLAIN_LEAF(ATTACK);
QM_ACT_PLAIN_LEAF(DOWN_CHEST_GRAPPLE);
QM_ACT_PLAIN_LEAF(DOWN_FACE_GRAPPLE);
QM_ACT_PLAIN_LEAF(GUARD_ATTACK);
QM_ACT_PLAIN_LEAF(GUARD_MOVE_LEFT);
QM_ACT_PLAIN_LEAF(GUARD_MOVE_RIGHT);
QM_ACT_PLAIN_LEAF(GUARD_STAND_GRAPPLE);
QM_ACT_PLAIN_LEAF(MOVE_LEFT);
QM_ACT_PLAIN_LEAF(MOVE_RIGHT);
QM_ACT_PLAIN_LEAF(STAND_GRAPPLE);
QM_ACT_PLAIN_LEAF(WARP_ATTACK1);
QM_ACT_PLAIN_LEAF(WARP_ATTACK2);
QM_ACT_PLAIN_LEAF(WARP_ATTACK3);
QM_ACT_PLAIN_LEAF(WARP_ATTACK4);

}  // namespace CharacterAct::TADASUME_ComBehavior
