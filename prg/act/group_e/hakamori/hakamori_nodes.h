// HAKAMORI's combat tree nodes. `Root` is the combat tree, `PadControl`
// the tree run instead while pad control is on, `COMBAT_MODE` the ordinary
// fighting moves by distance. Leaves request an act (a HakamoriAct number)
// with its time limit and parameters; the group's coordination (calls,
// defeat and revival) goes through the members' modes (HakamoriMode, the
// combat mode list), counted with Act::CountInModeIndex and its sibling.
// `Initialize` writes the first act and the counters and answers 1.
//
// The range selectors are RoleSelectors: each keeps the node it built for
// every role (null when dropped) and weighs through that.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "character/act/behavior_node.h"
#include "act/ghost_tree_helpers.h"
#include "act/group_e/group_e_families.h"
#include "act/group_e/hakamori/hakamori_names.h"

namespace CharacterAct::HAKAMORI_ComBehavior {

using Leaf = GroupE::Leaf;

// Priority composites.
class Root final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
};
class PadControl final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
};
// The follow-ups of a large hit, a call, a knock and a knock warp.
class DAMAGE_REACTION_TRANSITION final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};
class DASH_ATTACK_CALL_TRANSITION final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};
class FIRE_SET_CALL_TRANSITION final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};
class KNOCK_GROUND_TRANSITION final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};
class WARP_TRANSITION final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};
class COMBAT_MODE final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
};
// The target is well off to a side.
class TURN_ACTION final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};
// A warp ahead after an approach, away after a retreat.
class MOVE_WARP final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
};

// Random composites: the bands of COMBAT_MODE.
class LONG_RANGE_ACTION final : public RoleSelector<GroupE::LongRangeSelector<Act::RandomBehaviorSelector>, 5> {
public:
    enum Role : int32_t { kKnockGround, kMoveToTarget, kMoveWarp, kShoot, kDashAttack };
    using RoleSelector::RoleSelector;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class MIDDLE_RANGE_ACTION final : public RoleSelector<GroupE::MiddleRangeSelector<Act::RandomBehaviorSelector>, 6> {
public:
    enum Role : int32_t { kKnockGround, kMoveToTarget, kSlideLeft, kSlideRight, kShoot, kDashAttack };
    using RoleSelector::RoleSelector;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class SHORT_RANGE_ACTION final : public RoleSelector<GroupE::ShortRangeSelector<Act::RandomBehaviorSelector>, 4> {
public:
    enum Role : int32_t { kAttack, kSlideLeft, kSlideRight, kKnockGround };
    using RoleSelector::RoleSelector;
    int32_t Run(Act::Blackboard& blackboard) override;
};

// Family leaves.
class CHECK_STATUS final : public GroupE::StatusHoldLeaf {
public:
    using StatusHoldLeaf::StatusHoldLeaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class MORROW_REACTION final : public GroupE::MorrowCheckLeaf {
public:
    using MorrowCheckLeaf::MorrowCheckLeaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class DAMAGE_REACTION_L final : public GroupE::LargeHitCheckLeaf {
public:
    using LargeHitCheckLeaf::LargeHitCheckLeaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class SAFE_WARP final : public GroupE::SafeWarpLeaf<HakamoriAct::SAFE_WARP> {
public:
    using SafeWarpLeaf::SafeWarpLeaf;
};
class BUDDY_GRAPPLE final : public GroupE::BuddyGrappleLeaf<HakamoriAct::BUDDY_GRAPPLE> {
public:
    using BuddyGrappleLeaf::BuddyGrappleLeaf;
};
// The turns' limit; the signed angle's side picks the turn.
constexpr float kTurnTime = 10.0f;
class TURN_LEFT final : public GroupE::TurnLeftLeaf<GroupE::TurnValues{HakamoriAct::TURN_LEFT, kTurnTime, 0.0f}> {
public:
    using TurnLeftLeaf::TurnLeftLeaf;
};
class TURN_RIGHT final : public GroupE::TurnRightLeaf<GroupE::TurnValues{HakamoriAct::TURN_RIGHT, kTurnTime, 0.0f}> {
public:
    using TurnRightLeaf::TurnRightLeaf;
};

// Leaves with their own Check.
class EVENT final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class KINDAN_DEAD final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class CDATK_STATE_CHECK final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class DEAD_REACTION final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class STAFF_WARP_TRANSITION final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class STAFF_WARP final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class REVIVE_WAIT_LOOP final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class REVIVE_WAIT final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class DAMAGE_REACTION_S final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class DASH_ATTACK_CALL_WAIT final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class FIRE_SET_CALL_WAIT final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class MOVE_SLIDE_TRANSITION final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class REVIVE_MEMBER_WARP_TRANSITION final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class OVERLAP_CHECK final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class REVIVE_MEMBER_WARP final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class MOVE_BACK final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class DASH_ATTACK_CALL final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class FIRE_SET_CALL final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class DOWN_ATTACK final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class FRONT_MOVE_WARP final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class BACK_MOVE_WARP final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class SHOOT final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class DASH_ATTACK final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class FIRE_SET final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class MOVE_SLIDE_LEFT final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class MOVE_SLIDE_RIGHT final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class ATTACK final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};

// Leaves that always pass their Check.
class DAMAGE_MOVE_SIDE final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class KNOCK_WARP final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class STAND final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class KNOCK_GROUND final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class MOVE_TO_TARGET final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class Initialize final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class PAD_CONTROL final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};

// Appends the combat tree's 27 top-level children to `root` (null does
// nothing); a node that cannot be had is left out with its subtree and
// counted.
void BuildRootTree(Root* root);
// Appends COMBAT_MODE's 9 children (null does nothing).
void BuildCombatModeTree(COMBAT_MODE* combat);
// Appends LONG_RANGE_ACTION's 5 children with their build weights.
void BuildLongRangeTree(LONG_RANGE_ACTION* range);

}  // namespace CharacterAct::HAKAMORI_ComBehavior
