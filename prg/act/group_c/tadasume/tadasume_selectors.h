// TADASUME's decision composites. `Root` is the decision tree, `PadControl`
// the tree run instead while pad control is on. The mode selectors pass in
// their mode; the range selectors split DistanceToTarget into long (500
// and more), middle (300 to 500) and short (below 300) bands without a gap.
//
// The range selectors step the warp-attack counter (ActionCounter) and the
// approach counter (ActionRepeatCount) at every Run and, but for the long
// band, rewrite their children's weights from the values before the step;
// they keep the node they built for every role (null when dropped) and
// weigh through that. LOCKED_COUNTER draws whether the mirror attack
// answers.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "act/behavior_leaf_macros.h"
#include "character/act/behavior_node.h"
#include "act/ghost_tree_helpers.h"
#include "act/group_c/pair/pair_nodes.h"

namespace CharacterAct::TADASUME_ComBehavior {

// Framework selectors.
class Root final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
};
class PadControl final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
};

// The composites MUSUBIME has alike (pair/pair_nodes.h).
class MOVE_SIDEWAYS final : public PairTree::MoveSideways<PairTree::kTadasume> {
public:
    using MoveSideways::MoveSideways;
};
class GUARD_MOVE_SIDEWAYS final : public PairTree::GuardMoveSideways<PairTree::kTadasume> {
public:
    using GuardMoveSideways::GuardMoveSideways;
};
class WARP_TRANSITION final : public PairTree::WarpTransition<PairTree::kTadasume> {
public:
    using WarpTransition::WarpTransition;
};
class NORMAL_MODE final : public PairTree::NormalMode<PairTree::kTadasume> {
public:
    using NormalMode::NormalMode;
};
class GUARD_MODE final : public PairTree::GuardMode<PairTree::kTadasume> {
public:
    using GuardMode::GuardMode;
};
class RESET_RANGE_ACTION final : public PairTree::ResetRangeAction<PairTree::kTadasume> {
public:
    using ResetRangeAction::ResetRangeAction;
};
class LOCKED_COUNTER final : public PairTree::LockedCounter<PairTree::kTadasume> {
public:
    using LockedCounter::LockedCounter;
};

// Selectors with their own Check.
QM_ACT_GATE(MOVE_TURN, PriorityBehaviorSelector);
QM_ACT_GATE(ATTACK_TRANSITION, RandomBehaviorSelector);
QM_ACT_GATE(DOWN_GRAPPLE, RandomBehaviorSelector);

// The long band steps the counters and draws with its built weights.
QM_ACT_SELECTOR(LONG_RANGE_ACTION, RandomBehaviorSelector);

// The weighting range selectors.
class GUARD_LONG_RANGE_ACTION final : public RoleSelector<Act::PriorityBehaviorSelector, 1> {
public:
    enum Role : int32_t { kMoveToTarget };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class MIDDLE_RANGE_ACTION final : public RoleSelector<Act::RandomBehaviorSelector, 3> {
public:
    enum Role : int32_t { kMoveSideways, kMoveToTarget, kWarpAttack3 };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class SHORT_RANGE_ACTION final : public RoleSelector<Act::RandomBehaviorSelector, 2> {
public:
    enum Role : int32_t { kAttack, kStandGrapple };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class GUARD_MIDDLE_RANGE_ACTION final : public RoleSelector<Act::RandomBehaviorSelector, 7> {
public:
    enum Role : int32_t { kMoveSideways, kMoveToTarget, kWarpAttack1, kWarpAttack2, kWarpAttack3, kWarpAttack4, kWarpRandom };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class GUARD_SHORT_RANGE_ACTION final : public RoleSelector<Act::RandomBehaviorSelector, 6> {
public:
    enum Role : int32_t { kAttack, kStandGrapple, kWarpAttack1, kWarpAttack2, kWarpAttack3, kWarpAttack4 };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};

}  // namespace CharacterAct::TADASUME_ComBehavior
