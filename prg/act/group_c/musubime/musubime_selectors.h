// MUSUBIME's decision composites. `Root` is the decision tree, `PadControl`
// the tree run instead while pad control is on. The mode selectors pass in
// their mode; the range selectors split DistanceToTarget into long (500
// and more), middle (350 to 500, in guard mode 300 to 500) and short bands
// without a gap.
//
// The range selectors step the shot, grapple and pair-call counters and
// rewrite their children's weights at every Run before the framework's
// draw; they keep the node they built for every role (null when dropped)
// and weigh through that. LOCKED_COUNTER draws whether the mirror attack
// answers; GUARD_SHORT_RANGE_ACTION steps the grapple counter.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "act/behavior_leaf_macros.h"
#include "character/act/behavior_node.h"
#include "act/ghost_tree_helpers.h"
#include "act/group_c/pair/pair_nodes.h"

namespace CharacterAct::MUSUBIME_ComBehavior {

// Framework selectors.
class Root final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
};
class PadControl final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
};
class GUARD_SHOOT1 final : public Act::RandomBehaviorSelector {
public:
    using RandomBehaviorSelector::RandomBehaviorSelector;
};

// The composites TADASUME has alike (pair/pair_nodes.h).
class MOVE_SIDEWAYS final : public PairTree::MoveSideways<PairTree::kMusubime> {
public:
    using MoveSideways::MoveSideways;
};
class GUARD_MOVE_SIDEWAYS final : public PairTree::GuardMoveSideways<PairTree::kMusubime> {
public:
    using GuardMoveSideways::GuardMoveSideways;
};
class WARP_TRANSITION final : public PairTree::WarpTransition<PairTree::kMusubime> {
public:
    using WarpTransition::WarpTransition;
};
class NORMAL_MODE final : public PairTree::NormalMode<PairTree::kMusubime> {
public:
    using NormalMode::NormalMode;
};
class GUARD_MODE final : public PairTree::GuardMode<PairTree::kMusubime> {
public:
    using GuardMode::GuardMode;
};
class RESET_RANGE_ACTION final : public PairTree::ResetRangeAction<PairTree::kMusubime> {
public:
    using ResetRangeAction::ResetRangeAction;
};
class LOCKED_COUNTER final : public PairTree::LockedCounter<PairTree::kMusubime> {
public:
    using LockedCounter::LockedCounter;
};

// Selectors with their own Check.
QM_ACT_GATE(ATTACK_TRANSITION, PriorityBehaviorSelector);
QM_ACT_GATE(MOVE_TURN, PriorityBehaviorSelector);
QM_ACT_GATE(DOWN_GRAPPLE, RandomBehaviorSelector);

// The grapple counter rises by 10 at every Run.
QM_ACT_SELECTOR(GUARD_SHORT_RANGE_ACTION, PriorityBehaviorSelector);

// The weighting range selectors.
class LONG_RANGE_ACTION final : public RoleSelector<Act::RandomBehaviorSelector, 3> {
public:
    enum Role : int32_t { kMoveToTarget, kMoveSideways, kShoot };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class MIDDLE_RANGE_ACTION final : public RoleSelector<Act::RandomBehaviorSelector, 4> {
public:
    enum Role : int32_t { kMoveToTarget, kMoveSideways, kBackSlide, kShoot };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class SHORT_RANGE_ACTION final : public RoleSelector<Act::RandomBehaviorSelector, 3> {
public:
    enum Role : int32_t { kStandGrapple, kMoveSideways, kBackSlide };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class GUARD_LONG_RANGE_ACTION final : public RoleSelector<Act::RandomBehaviorSelector, 3> {
public:
    enum Role : int32_t { kMoveToTarget, kMoveSideways, kShoot };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class GUARD_MIDDLE_RANGE_ACTION final : public RoleSelector<Act::RandomBehaviorSelector, 2> {
public:
    enum Role : int32_t { kMoveSideways, kShoot };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};

}  // namespace CharacterAct::MUSUBIME_ComBehavior
