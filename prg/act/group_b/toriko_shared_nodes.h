// The decision nodes TORIKO and TORIKO_EX have alike, as templates over the
// kind: one implementation per node, the kind's numbers taken from its row
// (toriko_kind.h) where they differ. Each kind's own classes
// (CharacterAct::<KIND>_ComBehavior::<NODE>) derive from these and add
// nothing, or only the Run the kind writes its own way, so that every node
// keeps its kind's class name. The leaves are defined in
// toriko_shared_leaves.cpp, the composites in toriko_shared_composites.cpp,
// both instantiated there for the two kinds.
//
// Checks read keys without creating them; Runs write through the creating
// accessors. Each leaf's Run answers success unless it says otherwise.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "act/behavior_leaf_macros.h"
#include "character/act/behavior_node.h"
#include "act/group_b/toriko_kind.h"
#include "act/group_b/toriko_node_steps.h"

namespace CharacterAct::TorikoNodes {

// Leaves with a Check and a Run.

// The lock-on drill's side steps, in the kind's drill step states.
QM_ACT_KIND_CHECKED_LEAF(TorikoKind, EvMoveLeftLeaf);
QM_ACT_KIND_CHECKED_LEAF(TorikoKind, EvMoveRightLeaf);
QM_ACT_KIND_CHECKED_LEAF(TorikoKind, GraspLeaf);
QM_ACT_KIND_CHECKED_LEAF(TorikoKind, CheckStatusLeaf);
QM_ACT_KIND_CHECKED_LEAF(TorikoKind, DamageReactionLarge);
QM_ACT_KIND_CHECKED_LEAF(TorikoKind, DeadReactionLeaf);
QM_ACT_KIND_CHECKED_LEAF(TorikoKind, MoveToTargetLeaf);
QM_ACT_KIND_CHECKED_LEAF(TorikoKind, DamageMoveBackLeaf);
// The water grapple for the kind's time, or a squeal.
QM_ACT_KIND_CHECKED_LEAF(TorikoKind, WaterGrappleLeaf);
QM_ACT_KIND_CHECKED_LEAF(TorikoKind, OverlapCheckLeaf);
QM_ACT_KIND_CHECKED_LEAF(TorikoKind, CheckSquealLeaf);
QM_ACT_KIND_CHECKED_LEAF(TorikoKind, CheckDetectLeaf);
QM_ACT_KIND_CHECKED_LEAF(TorikoKind, LookAroundLeaf);
QM_ACT_KIND_CHECKED_LEAF(TorikoKind, CheckLostLeaf);
QM_ACT_KIND_CHECKED_LEAF(TorikoKind, LookAroundTransitionLeaf);
QM_ACT_KIND_CHECKED_LEAF(TorikoKind, MoveToPartyLeaf);
QM_ACT_KIND_CHECKED_LEAF(TorikoKind, DownGrappleLeaf);
// The rush at a target that is down (TORIKO's DOWN_MOVE_TO_TARGET,
// TORIKO_EX's FAST_MOVE_TO_TARGET).
QM_ACT_KIND_CHECKED_LEAF(TorikoKind, DownedTargetRushLeaf);
QM_ACT_KIND_CHECKED_LEAF(TorikoKind, MoveLeftLeaf);
QM_ACT_KIND_CHECKED_LEAF(TorikoKind, MoveRightLeaf);
QM_ACT_KIND_CHECKED_LEAF(TorikoKind, SquealLeaf);

// Leaves that always pass their Check.
QM_ACT_KIND_PLAIN_LEAF(TorikoKind, DamageMoveSideLeaf);
QM_ACT_KIND_PLAIN_LEAF(TorikoKind, AttackMoveBackLeaf);
QM_ACT_KIND_PLAIN_LEAF(TorikoKind, StandLeaf);
QM_ACT_KIND_PLAIN_LEAF(TorikoKind, WarpRandomLeaf);
QM_ACT_KIND_PLAIN_LEAF(TorikoKind, ResetActionLeaf);

// Leaves whose Check is shared and whose Run is the kind's own.
// EVENT: an act macro is pending.
QM_ACT_KIND_CHECK_LEAF(TorikoKind, EventLeaf);
QM_ACT_KIND_CHECK_LEAF(TorikoKind, LockedAttackLeaf);

// Priority selectors with their own Check.
QM_ACT_KIND_GATE(TorikoKind, DamageReactionTransition);
QM_ACT_KIND_GATE(TorikoKind, WaterGrappleWarpTransition);
QM_ACT_KIND_GATE(TorikoKind, WarpTransition);
QM_ACT_KIND_GATE(TorikoKind, ResetTransition);
QM_ACT_KIND_GATE(TorikoKind, LockedAction);
QM_ACT_KIND_GATE(TorikoKind, AttackTransition);
QM_ACT_KIND_GATE(TorikoKind, ResetRangeAction);
QM_ACT_KIND_GATE(TorikoKind, LongRangeAction);
QM_ACT_KIND_GATE(TorikoKind, TurnAction);

// A subtree that answers in one mode (the prowl, combat and drill modes).
template <TorikoKind K, int32_t Mode>
class ModeGate : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override { return IsInMode(blackboard, Mode); }
};

// The prowl's search: stand or look around, by weight.
template <TorikoKind K>
class SearchPlayer : public Act::RandomBehaviorSelector {
public:
    using RandomBehaviorSelector::RandomBehaviorSelector;
};

// The lock-on approach beyond 370: TORIKO draws between a walk and a rush
// (a random selector), TORIKO_EX walks (a priority selector).
template <TorikoKind K, class Base>
class LockedMove : public Base {
public:
    using Base::Base;
    bool Check(Act::Blackboard& blackboard) override { return LockedMoveApplies(blackboard); }
};

// A plain shot hit: back to combat, and farther away an approach ever
// likelier (from 840 on always).
template <TorikoKind K>
class DamageReactionSmall : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};

}  // namespace CharacterAct::TorikoNodes
