// HAKOME_K's own combat-tree composites: the flying mode's two range
// actions (by TargetDistance, 300 between them), the rise out of crawl
// mode, the transitions after an attack or a damage reaction, the reset
// warp, the turn, and the spacing from a crowding group member. The range
// actions, COUNTER_ATTACK, OVERLAP_CHECK and MOVE_NORMAL rewrite their
// children's weights at every Run before the framework's selection; they
// keep their children by role (ghost_tree_helpers.h).
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "act/behavior_leaf_macros.h"
#include "character/act/behavior_node.h"
#include "act/ghost_tree_helpers.h"
#include "act/group_f/shared/hakome_nodes.h"

namespace CharacterAct::HAKOME_K_ComBehavior {

// The composites HAKOME_G has alike (shared/hakome_nodes.h).
class FLYING_MODE final : public GroupF::FlyingModeGate<GroupF::kHakomeK> {
public:
    using FlyingModeGate::FlyingModeGate;
};
class CRAWL_MODE final : public GroupF::CrawlModeGate<GroupF::kHakomeK> {
public:
    using CrawlModeGate::CrawlModeGate;
};
class TURN_ACTION final : public GroupF::HakomeTurnAction<GroupF::kHakomeK> {
public:
    using HakomeTurnAction::HakomeTurnAction;
};
class MOVE_UPDOWN final : public GroupF::MoveUpDownSelector<GroupF::kHakomeK> {
public:
    using MoveUpDownSelector::MoveUpDownSelector;
};
class MOVE_SIDEWAYS final : public GroupF::MoveSidewaysSelector<GroupF::kHakomeK> {
public:
    using MoveSidewaysSelector::MoveSidewaysSelector;
};
class COUNTER_ATTACK final : public GroupF::CounterAttack<GroupF::kHakomeK> {
public:
    using CounterAttack::CounterAttack;
};
class OVERLAP_CHECK final : public GroupF::OverlapCheck<GroupF::kHakomeK> {
public:
    using OverlapCheck::OverlapCheck;
};
class MOVE_NORMAL final : public GroupF::MoveNormal<GroupF::kHakomeK> {
public:
    using MoveNormal::MoveNormal;
};

// Priority selectors with their own Check.
QM_ACT_GATE(ATTACK_TRANSITION_TO_BACK, PriorityBehaviorSelector);
QM_ACT_GATE(ATTACK_TRANSITION_TO_RESET, PriorityBehaviorSelector);
QM_ACT_GATE(CHECK_RESET_WARP, PriorityBehaviorSelector);

// Random selectors with their own Check only, or none.
QM_ACT_GATE(DAMAGE_REACTION_TRANSITION, RandomBehaviorSelector);

// The range actions; their roles are their children in build order.
class FLYING_LONG_RANGE_ACTION final : public GroupF::FlyingLongRange<GroupF::kHakomeK> {
public:
    using FlyingLongRange::FlyingLongRange;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class FLYING_SHORT_RANGE_ACTION final : public GroupF::FlyingShortRange<GroupF::kHakomeK> {
public:
    using FlyingShortRange::FlyingShortRange;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};

}  // namespace CharacterAct::HAKOME_K_ComBehavior
