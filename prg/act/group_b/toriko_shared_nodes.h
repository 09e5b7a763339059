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

#include "act/behavior_node.h"
#include "act/group_b/toriko_kind.h"
#include "act/group_b/toriko_node_steps.h"

namespace CharacterAct::TorikoNodes {

using Leaf = Act::behavior_macro_detail::action_node;

// Leaves with a Check and a Run.
#define QM_TORIKO_CHECKED_LEAF(NAME)                          \
    template <TorikoKind K>                                   \
    class NAME : public Leaf {                                \
    public:                                                   \
        using Leaf::Leaf;                                     \
        bool Check(Act::Blackboard& blackboard) override;     \
        int32_t Run(Act::Blackboard& blackboard) override;    \
    }
// The lock-on drill's side steps, in the kind's drill step states.
QM_TORIKO_CHECKED_LEAF(EvMoveLeftLeaf);
QM_TORIKO_CHECKED_LEAF(EvMoveRightLeaf);
QM_TORIKO_CHECKED_LEAF(GraspLeaf);
QM_TORIKO_CHECKED_LEAF(CheckStatusLeaf);
QM_TORIKO_CHECKED_LEAF(DamageReactionLarge);
QM_TORIKO_CHECKED_LEAF(DeadReactionLeaf);
QM_TORIKO_CHECKED_LEAF(MoveToTargetLeaf);
QM_TORIKO_CHECKED_LEAF(DamageMoveBackLeaf);
// The water grapple for the kind's time, or a squeal.
QM_TORIKO_CHECKED_LEAF(WaterGrappleLeaf);
QM_TORIKO_CHECKED_LEAF(OverlapCheckLeaf);
QM_TORIKO_CHECKED_LEAF(CheckSquealLeaf);
QM_TORIKO_CHECKED_LEAF(CheckDetectLeaf);
QM_TORIKO_CHECKED_LEAF(LookAroundLeaf);
QM_TORIKO_CHECKED_LEAF(CheckLostLeaf);
QM_TORIKO_CHECKED_LEAF(LookAroundTransitionLeaf);
QM_TORIKO_CHECKED_LEAF(MoveToPartyLeaf);
QM_TORIKO_CHECKED_LEAF(DownGrappleLeaf);
// The rush at a target that is down (TORIKO's DOWN_MOVE_TO_TARGET,
// TORIKO_EX's FAST_MOVE_TO_TARGET).
QM_TORIKO_CHECKED_LEAF(DownedTargetRushLeaf);
QM_TORIKO_CHECKED_LEAF(MoveLeftLeaf);
QM_TORIKO_CHECKED_LEAF(MoveRightLeaf);
QM_TORIKO_CHECKED_LEAF(SquealLeaf);
#undef QM_TORIKO_CHECKED_LEAF

// Leaves that always pass their Check.
#define QM_TORIKO_PLAIN_LEAF(NAME)                            \
    template <TorikoKind K>                                   \
    class NAME : public Leaf {                                \
    public:                                                   \
        using Leaf::Leaf;                                     \
        int32_t Run(Act::Blackboard& blackboard) override;    \
    }
QM_TORIKO_PLAIN_LEAF(DamageMoveSideLeaf);
QM_TORIKO_PLAIN_LEAF(AttackMoveBackLeaf);
QM_TORIKO_PLAIN_LEAF(StandLeaf);
QM_TORIKO_PLAIN_LEAF(WarpRandomLeaf);
QM_TORIKO_PLAIN_LEAF(ResetActionLeaf);
#undef QM_TORIKO_PLAIN_LEAF

// Leaves whose Check is shared and whose Run is the kind's own.
#define QM_TORIKO_CHECK_ONLY_LEAF(NAME)                       \
    template <TorikoKind K>                                   \
    class NAME : public Leaf {                                \
    public:                                                   \
        using Leaf::Leaf;                                     \
        bool Check(Act::Blackboard& blackboard) override;     \
    }
// EVENT: an act macro is pending.
QM_TORIKO_CHECK_ONLY_LEAF(EventLeaf);
QM_TORIKO_CHECK_ONLY_LEAF(LockedAttackLeaf);
#undef QM_TORIKO_CHECK_ONLY_LEAF

// Priority selectors with their own Check.
#define QM_TORIKO_GATE(NAME)                                  \
    template <TorikoKind K>                                   \
    class NAME : public Act::PriorityBehaviorSelector {       \
    public:                                                   \
        using PriorityBehaviorSelector::PriorityBehaviorSelector; \
        bool Check(Act::Blackboard& blackboard) override;     \
    }
QM_TORIKO_GATE(DamageReactionTransition);
QM_TORIKO_GATE(WaterGrappleWarpTransition);
QM_TORIKO_GATE(WarpTransition);
QM_TORIKO_GATE(ResetTransition);
QM_TORIKO_GATE(LockedAction);
QM_TORIKO_GATE(AttackTransition);
QM_TORIKO_GATE(ResetRangeAction);
QM_TORIKO_GATE(LongRangeAction);
QM_TORIKO_GATE(TurnAction);
#undef QM_TORIKO_GATE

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
