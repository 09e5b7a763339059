// HAKOME_G's own combat-tree composites: one mode subtree per fighting
// posture (FLYING_MODE, GROUND_MODE, CRAWL_MODE), each choosing by the
// horizontal distance to the target through its range actions, and the
// checks and counters around them. The range actions, COUNTER_ATTACK,
// OVERLAP_CHECK and MOVE_NORMAL rewrite their children's weights at every
// Run before the framework's selection.
//
// The weighting composites are RoleSelectors: each keeps the node it built
// for every role (null when dropped) and weighs through that, never by
// position.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "act/behavior_leaf_macros.h"
#include "character/act/behavior_node.h"
#include "act/ghost_tree_helpers.h"
#include "act/group_f/shared/hakome_nodes.h"

namespace CharacterAct::HAKOME_G_ComBehavior {

// The composites HAKOME_K has alike (shared/hakome_nodes.h).
class FLYING_MODE final : public GroupF::FlyingModeGate<GroupF::kHakomeG> {
public:
    using FlyingModeGate::FlyingModeGate;
};
class CRAWL_MODE final : public GroupF::CrawlModeGate<GroupF::kHakomeG> {
public:
    using CrawlModeGate::CrawlModeGate;
};
class TURN_ACTION final : public GroupF::HakomeTurnAction<GroupF::kHakomeG> {
public:
    using HakomeTurnAction::HakomeTurnAction;
};
class MOVE_UPDOWN final : public GroupF::MoveUpDownSelector<GroupF::kHakomeG> {
public:
    using MoveUpDownSelector::MoveUpDownSelector;
};
class MOVE_SIDEWAYS final : public GroupF::MoveSidewaysSelector<GroupF::kHakomeG> {
public:
    using MoveSidewaysSelector::MoveSidewaysSelector;
};
class COUNTER_ATTACK final : public GroupF::CounterAttack<GroupF::kHakomeG> {
public:
    using CounterAttack::CounterAttack;
};
class OVERLAP_CHECK final : public GroupF::OverlapCheck<GroupF::kHakomeG> {
public:
    using OverlapCheck::OverlapCheck;
};
class MOVE_NORMAL final : public GroupF::MoveNormal<GroupF::kHakomeG> {
public:
    using MoveNormal::MoveNormal;
};

QM_ACT_GATE(GROUND_MODE, PriorityBehaviorSelector);
QM_ACT_GATE(ATTACK_TRANSITION_TO_BACK, PriorityBehaviorSelector);
QM_ACT_GATE(ATTACK_TRANSITION_TO_RESET, PriorityBehaviorSelector);
QM_ACT_GATE(CHECK_RESET_WARP, PriorityBehaviorSelector);
QM_ACT_GATE(CRAWL_TO_FLYING_IN_WATER, PriorityBehaviorSelector);

// Random selectors with their own Check only, or none.
QM_ACT_GATE(DAMAGE_REACTION_TRANSITION, RandomBehaviorSelector);
QM_ACT_GATE(GROUND_LONG_RANGE_ACTION, RandomBehaviorSelector);
QM_ACT_GATE(GROUND_SHORT_RANGE_ACTION, RandomBehaviorSelector);

// The range actions; their roles are their children in build order.
class FLYING_SHORT_RANGE_ACTION final : public GroupF::FlyingShortRange<GroupF::kHakomeG> {
public:
    using FlyingShortRange::FlyingShortRange;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class FLYING_MIDDLE_RANGE_ACTION final : public RoleSelector<Act::RandomBehaviorSelector, 6> {
public:
    enum Role : int32_t { kMoveNormal, kMoveSideways, kMoveUpDown, kFlyingAttack, kAttackWarp, kWarpRandom };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class FLYING_LONG_RANGE_ACTION final : public GroupF::FlyingLongRange<GroupF::kHakomeG> {
public:
    using FlyingLongRange::FlyingLongRange;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class CRAWL_LONG_RANGE_ACTION final : public RoleSelector<Act::RandomBehaviorSelector, 3> {
public:
    enum Role : int32_t { kMoveToTarget, kCrawlGrappleWarp, kCrawlToFlying };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class CRAWL_SHORT_RANGE_ACTION final : public RoleSelector<Act::RandomBehaviorSelector, 3> {
public:
    enum Role : int32_t { kCrawlGrapple, kCrawlGrappleWarp, kCrawlToFlying };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class GROUND_MIDDLE_RANGE_ACTION final : public RoleSelector<Act::RandomBehaviorSelector, 2> {
public:
    enum Role : int32_t { kMoveToTarget, kStandGrapple };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};

}  // namespace CharacterAct::HAKOME_G_ComBehavior
