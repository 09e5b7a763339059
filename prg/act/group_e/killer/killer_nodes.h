// KILLER's combat tree, top level: `Root` (the combat tree), `PadControl`
// (run instead while pad control is on), the event entry, the damage,
// death and burning reactions, running away, the transitions that choose
// what follows an ended act, the lost-target search of the fire-hitback
// mode and the companion and safe-warp nodes. The two mode subtrees and
// their leaves are in killer_mode_nodes.h.
//
// Leaves request a KillerAct with its time limit (and warp parameters)
// and answer success; composites pick among their children. The family
// bases (group_e_families.h) give the checks KILLER shares with the other
// kinds; where KILLER's differ, the class says so.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "character/act/behavior_node.h"
#include "act/ghost_tree_helpers.h"
#include "act/group_e/group_e_families.h"
#include "act/group_e/killer/killer_names.h"

namespace CharacterAct::KILLER_ComBehavior {

using Leaf = GroupE::Leaf;

// Priority composites with the base Check (at least one child).
class Root final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
};
class PadControl final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
};
class TRANSITIONS final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
};
class WARP_ATTACK_TRANSITION final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
};

// Priority composites with a Check of their own.
class BUDDY_GRASP_TRANSITION final : public GroupE::BuddyGraspTransitionSelector<KillerAct::GRASP> {
public:
    using BuddyGraspTransitionSelector::BuddyGraspTransitionSelector;
};
class SLASH_CHARGE_TRANSITION final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};
class THRUST_CHARGE_TRANSITION final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};
class ATTACK_TRANSITION final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};
class HIDE_DAMAGE_TRANSITION final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};
// The lost-target search of the fire-hitback mode.
class CHECK_LOST final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};
// A downed target after a kill grapple: the approach urge rises first.
class DOWN_GRAPPLE_TRANSITION final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};

// Random composites.
class WARP_TRANSITION final : public Act::RandomBehaviorSelector {
public:
    using RandomBehaviorSelector::RandomBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};
// A small hit: the urge to wait rises; most acts are not broken by it.
class DAMAGE_REACTION_S final : public GroupE::SmallHitSelector {
public:
    using SmallHitSelector::SmallHitSelector;
    int32_t Run(Act::Blackboard& blackboard) override;
};
// After a run to the target; weighs by the attack slot and distance.
class DASH_TRANSITION final : public RoleSelector<Act::RandomBehaviorSelector, 6> {
public:
    enum Role : int32_t { kBloodPut, kAvoidAction, kThrustCharge, kSlashCharge, kAttack, kDoubleAttack };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
// After an avoid; weighs by distance.
class AVOID_TRANSITION final : public RoleSelector<Act::RandomBehaviorSelector, 4> {
public:
    enum Role : int32_t { kMoveToTarget, kAttack, kSlashCharge, kThrustCharge };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};

// Family leaves.
class GRASP final : public GroupE::GraspLeaf<KillerAct::GRASP> {
public:
    using GraspLeaf::GraspLeaf;
};
// The family's hold, but not in the fire-hitback mode, where
// LOST_CHECK_STATS holds the act later in the order.
class CHECK_STATUS final : public GroupE::StatusHoldLeaf {
public:
    using StatusHoldLeaf::StatusHoldLeaf;
    bool Check(Act::Blackboard& blackboard) override;
};
// The family's death check, but KILLER dies only from the burning mode.
class DEAD_REACTION final : public GroupE::DeadCheckLeaf {
public:
    using DeadCheckLeaf::DeadCheckLeaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class DAMAGE_REACTION_L final : public GroupE::LargeHitCheckLeaf {
public:
    using LargeHitCheckLeaf::LargeHitCheckLeaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class SAFE_WARP final : public GroupE::SafeWarpLeaf<KillerAct::SAFE_WARP> {
public:
    using SafeWarpLeaf::SafeWarpLeaf;
};
// The family's companion grapple, but never in the hide mode.
class BUDDY_GRAPPLE final : public GroupE::BuddyGrappleLeaf<KillerAct::BUDDY_GRAPPLE> {
public:
    using BuddyGrappleLeaf::BuddyGrappleLeaf;
    bool Check(Act::Blackboard& blackboard) override;
};
class BUDDY_TO_SAFE final : public GroupE::BuddyToSafeLeaf<KillerAct::BUDDY_TO_SAFE> {
public:
    using BuddyToSafeLeaf::BuddyToSafeLeaf;
};

// Leaves with a Check and a Run of their own.
#define KILLER_CHECKED_LEAF(NAME)                                         \
    class NAME final : public Leaf {                                      \
    public:                                                               \
        using Leaf::Leaf;                                                 \
        bool Check(Act::Blackboard& blackboard) override;                 \
        int32_t Run(Act::Blackboard& blackboard) override;                \
    }
// Leaves that pass always.
#define KILLER_PLAIN_LEAF(NAME)                                           \
    class NAME final : public Leaf {                                      \
    public:                                                               \
        using Leaf::Leaf;                                                 \
        int32_t Run(Act::Blackboard& blackboard) override;                \
    }

KILLER_CHECKED_LEAF(EVENT);
KILLER_CHECKED_LEAF(HIDE_DAMAGE_REACTION_S);
KILLER_CHECKED_LEAF(BURN_DEAD);
KILLER_CHECKED_LEAF(RUN_AWAY);
KILLER_CHECKED_LEAF(RUN_AWAY_TURN);
KILLER_CHECKED_LEAF(BURN);
KILLER_CHECKED_LEAF(COUNTER_ATTACK);
KILLER_CHECKED_LEAF(HIDE_ATTACK_TRANSITION);
KILLER_CHECKED_LEAF(SLASH_ATTACK);
KILLER_CHECKED_LEAF(THRUST_ATTACK);
KILLER_CHECKED_LEAF(WARP_ATTACK_WARP);
KILLER_CHECKED_LEAF(WARP_ATTACK_RECHARGE);
KILLER_CHECKED_LEAF(WARP_ATTACK_SLASH);
KILLER_CHECKED_LEAF(LOST_CHECK_STATS);
KILLER_CHECKED_LEAF(RUN_AWAY_CHECK);
KILLER_CHECKED_LEAF(LOST_WARP_CHECK);
KILLER_CHECKED_LEAF(LOST_LOOK_AROUND);
KILLER_PLAIN_LEAF(LOST_STAND);
KILLER_PLAIN_LEAF(Initialize);
KILLER_PLAIN_LEAF(PAD_CONTROL);

// Builders. Each appends its nodes (null does nothing); a node that
// cannot be had is left out with its subtree and counted as dropped.
void BuildRootTree(Root* root);
void BuildTransitions(TRANSITIONS* transitions);
void BuildCheckLost(CHECK_LOST* lost);
WARP_ATTACK_TRANSITION* AddWarpAttackTransition(Act::CompositeBehaviorNode* parent);
DAMAGE_REACTION_L* AddDamageReactionL(Act::CompositeBehaviorNode* parent);

}  // namespace CharacterAct::KILLER_ComBehavior
