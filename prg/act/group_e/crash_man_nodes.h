// CRASH_MAN's combat tree nodes. `Root` is the combat tree, `PadControl`
// the tree run instead while pad control is on. Leaves request an act (a
// CrashManAct number) with its time limit and parameters and answer
// success; composites pick among their children. The family bases
// (group_e_families.h) give the checks CRASH_MAN shares with the other
// kinds. `Initialize` writes the first act and the urges and answers 0, so
// nothing moves at installation.
//
// The weighting composites (WARP_TRANSITION and the middle and long range
// selectors) are RoleSelectors: each keeps the node it built for every
// role (null when dropped) and weighs through that.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "character/act/behavior_node.h"
#include "act/ghost_tree_helpers.h"
#include "act/group_e/crash_man_names.h"
#include "act/group_e/group_e_families.h"

namespace CharacterAct::CRASH_MAN_ComBehavior {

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
class EVENT final : public GroupE::EventSelector<CrashManMode::EVENT> {
public:
    using EventSelector::EventSelector;
};
class BUDDY_GRASP_TRANSITION final : public GroupE::BuddyGraspTransitionSelector<CrashManAct::GRASP> {
public:
    using BuddyGraspTransitionSelector::BuddyGraspTransitionSelector;
};
// A small hit's counter dash, unless another attacker is busy or the act
// is a reaction or a grapple.
class DAMAGE_COUNTER final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};
// Warps away when the target is far or behind, or after two grapples.
class CHECK_RESET_WARP final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};
// After a warp: stands after a random one, grabs the legs after a turn or
// attack warp.
class WARP_TRANSITION final : public RoleSelector<Act::PriorityBehaviorSelector, 2> {
public:
    enum Role : int32_t { kStand, kSurprizeLegsGrapple };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class PAIN_TRANSITION final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};
// A fully locked-on Finder far away provokes a dash.
class LOCKED_COUNTER final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class MOVE_TURN final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};

// Random composites.
class DAMAGE_REACTION_S final : public GroupE::SmallHitSelector {
public:
    using SmallHitSelector::SmallHitSelector;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class SHORT_RANGE_ACTION final : public GroupE::ShortRangeSelector<Act::RandomBehaviorSelector> {
public:
    using ShortRangeSelector::ShortRangeSelector;
};
class MIDDLE_RANGE_ACTION final : public RoleSelector<GroupE::MiddleRangeSelector<Act::RandomBehaviorSelector>, 5> {
public:
    enum Role : int32_t { kDashClose, kMoveFrontFast, kLegsGrapple, kAttackWarp, kTurnWarp };
    using RoleSelector::RoleSelector;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class LONG_RANGE_ACTION final : public RoleSelector<GroupE::LongRangeSelector<Act::RandomBehaviorSelector>, 5> {
public:
    enum Role : int32_t { kDashClose, kMoveFrontFast, kMoveFront, kAttackWarp, kTurnWarp };
    using RoleSelector::RoleSelector;
    int32_t Run(Act::Blackboard& blackboard) override;
};

// Family leaves.
class CHECK_EVENT_BEGIN final : public GroupE::EventBeginLeaf {
public:
    using EventBeginLeaf::EventBeginLeaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class CHECK_EVENT_END final : public GroupE::EventEndLeaf {
public:
    using EventEndLeaf::EventEndLeaf;
};
class GRASP final : public GroupE::GraspLeaf<CrashManAct::GRASP> {
public:
    using GraspLeaf::GraspLeaf;
};
// Also gives a pained CRASH_MAN close to its target its chance at the legs.
class CHECK_STATUS final : public GroupE::StatusHoldLeaf {
public:
    using StatusHoldLeaf::StatusHoldLeaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class DEAD_REACTION final : public GroupE::DeadCheckLeaf {
public:
    using DeadCheckLeaf::DeadCheckLeaf;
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
class SAFE_WARP final : public GroupE::SafeWarpLeaf<CrashManAct::SAFE_WARP> {
public:
    using SafeWarpLeaf::SafeWarpLeaf;
};
class BUDDY_GRAPPLE final : public GroupE::BuddyGrappleLeaf<CrashManAct::BUDDY_GRAPPLE> {
public:
    using BuddyGrappleLeaf::BuddyGrappleLeaf;
};
class BUDDY_TO_SAFE final : public GroupE::BuddyToSafeLeaf<CrashManAct::BUDDY_TO_SAFE> {
public:
    using BuddyToSafeLeaf::BuddyToSafeLeaf;
};
// The turns' limit, and the signed angles past which they start.
constexpr float kTurnTime = 20.0f;
constexpr float kTurnLeftBelow = -45.0f;
constexpr float kTurnRightAbove = 50.0f;
class TURN_LEFT final
    : public GroupE::TurnLeftLeaf<GroupE::TurnValues{CrashManAct::TURN_LEFT, kTurnTime, kTurnLeftBelow}> {
public:
    using TurnLeftLeaf::TurnLeftLeaf;
};
class TURN_RIGHT final
    : public GroupE::TurnRightLeaf<GroupE::TurnValues{CrashManAct::TURN_RIGHT, kTurnTime, kTurnRightAbove}> {
public:
    using TurnRightLeaf::TurnRightLeaf;
};

// Leaves with their own Check.
class GRASP_TRANSITION final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class DOWN_GRAPPLE final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class TURN_WARP final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};

// Leaves that always pass their Check.
class DASH_CLOSE final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class WARP_RANDOM final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class STAND final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class SURPRIZE_LEGS_GRAPPLE final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class CLIMB_GRAPPLE final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class LEGS_GRAPPLE final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class MOVE_FRONT final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class MOVE_FRONT_FAST final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class ATTACK_WARP final : public Leaf {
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

// Appends the combat tree's 21 top-level children to `root` (null does
// nothing); a node that cannot be had is left out with its subtree and
// counted.
void BuildRootTree(Root* root);

}  // namespace CharacterAct::CRASH_MAN_ComBehavior
