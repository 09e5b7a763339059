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

#include "act/behavior_node.h"
#include "act/ghost_tree_helpers.h"

namespace CharacterAct::HAKOME_G_ComBehavior {

// Priority selectors with their own Check only.
class FLYING_MODE final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};
class GROUND_MODE final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};
class CRAWL_MODE final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};
class ATTACK_TRANSITION_TO_BACK final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};
class ATTACK_TRANSITION_TO_RESET final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};
class CHECK_RESET_WARP final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};
class TURN_ACTION final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};
class CRAWL_TO_FLYING_IN_WATER final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};
// The rise tried before the fall: MOVE_DOWN when its Check passes.
class MOVE_UPDOWN final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
};

// Random selectors with their own Check only, or none.
class DAMAGE_REACTION_TRANSITION final : public Act::RandomBehaviorSelector {
public:
    using RandomBehaviorSelector::RandomBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};
class GROUND_LONG_RANGE_ACTION final : public Act::RandomBehaviorSelector {
public:
    using RandomBehaviorSelector::RandomBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};
class GROUND_SHORT_RANGE_ACTION final : public Act::RandomBehaviorSelector {
public:
    using RandomBehaviorSelector::RandomBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};
class MOVE_SIDEWAYS final : public Act::RandomBehaviorSelector {
public:
    using RandomBehaviorSelector::RandomBehaviorSelector;
};

// The answer to a light hit in flight: the attack first when the target is
// near and ahead of the head, the attack warp first otherwise.
class COUNTER_ATTACK final : public RoleSelector<Act::PriorityBehaviorSelector, 2> {
public:
    enum Role : int32_t { kFlyingAttackWarp, kFlyingAttack };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};

// Spacing from a group member closer than 45: the move by its bearing.
class OVERLAP_CHECK final : public RoleSelector<Act::PriorityBehaviorSelector, 4> {
public:
    enum Role : int32_t { kMoveToTarget, kMoveBack, kMoveLeft, kMoveRight };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};

// Toward a far target, back from a near one.
class MOVE_NORMAL final : public RoleSelector<Act::RandomBehaviorSelector, 2> {
public:
    enum Role : int32_t { kMoveToTarget, kMoveBack };
    using RoleSelector::RoleSelector;
    int32_t Run(Act::Blackboard& blackboard) override;
};

// The range actions; their roles are their children in build order.
class FLYING_SHORT_RANGE_ACTION final : public RoleSelector<Act::RandomBehaviorSelector, 4> {
public:
    enum Role : int32_t { kMoveNormal, kFlyingAttack, kFlyingAttackWarp, kWarpRandom };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class FLYING_MIDDLE_RANGE_ACTION final : public RoleSelector<Act::RandomBehaviorSelector, 6> {
public:
    enum Role : int32_t { kMoveNormal, kMoveSideways, kMoveUpDown, kFlyingAttack, kFlyingAttackWarp, kWarpRandom };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class FLYING_LONG_RANGE_ACTION final : public RoleSelector<Act::RandomBehaviorSelector, 5> {
public:
    enum Role : int32_t { kMoveNormal, kMoveSideways, kMoveUpDown, kFlyingAttackWarp, kWarpRandom };
    using RoleSelector::RoleSelector;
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
