// The decision nodes MUSUBIME and TADASUME have alike, as templates over the
// kind: one implementation per node, the kind's state numbers taken from
// its row (pair_kind.h) where they differ. Each kind's own classes
// (CharacterAct::<KIND>_ComBehavior::<NODE>) derive from these and add
// nothing, so that every node keeps its kind's class name. Defined and
// instantiated for both kinds in pair_nodes.cpp.
//
// Checks read keys without creating them; Runs write through the creating
// accessors. Each leaf's Run answers success.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "act/behavior_leaf_macros.h"
#include "character/act/behavior_node.h"
#include "act/group_c/pair/pair_kind.h"

namespace CharacterAct::PairTree {

// Leaves with a Check and a Run.
QM_ACT_KIND_CHECKED_LEAF(PairKind, GraspLeaf);
QM_ACT_KIND_CHECKED_LEAF(PairKind, MorrowReactionLeaf);
QM_ACT_KIND_CHECKED_LEAF(PairKind, DamageReactionLarge);
QM_ACT_KIND_CHECKED_LEAF(PairKind, DeadReactionLeaf);
// A plain hit is taken: the running state goes on.
QM_ACT_KIND_CHECKED_LEAF(PairKind, DamageReactionSmall);
// At half the hit points in normal mode: the change to the guard form,
// 600 away.
QM_ACT_KIND_CHECKED_LEAF(PairKind, ModeChangeLeaf);
QM_ACT_KIND_CHECKED_LEAF(PairKind, SafeWarpLeaf);

// Leaves that always pass their Check.
QM_ACT_KIND_PLAIN_LEAF(PairKind, MirrorAttackLeaf);
QM_ACT_KIND_PLAIN_LEAF(PairKind, WarpRandomLeaf);

// Priority selectors with their own Check.
QM_ACT_KIND_GATE(PairKind, WarpTransition);
QM_ACT_KIND_GATE(PairKind, NormalMode);
QM_ACT_KIND_GATE(PairKind, GuardMode);
// Off a height of more than 250 either way.
QM_ACT_KIND_GATE(PairKind, ResetRangeAction);

// The mirror attack's gate: with the lock-on held, the cool-down over and
// the target at the kind's reach, it answers one decision in three.
template <PairKind K>
class LockedCounter : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};

// The side steps of either form, at even chances.
template <PairKind K>
class MoveSideways : public Act::RandomBehaviorSelector {
public:
    using RandomBehaviorSelector::RandomBehaviorSelector;
};
template <PairKind K>
class GuardMoveSideways : public Act::RandomBehaviorSelector {
public:
    using RandomBehaviorSelector::RandomBehaviorSelector;
};

}  // namespace CharacterAct::PairTree
