// ISAME's combat tree nodes. `Root` is the combat tree, `PadControl` the
// tree run instead while pad control is on. Leaves request an act (an
// IsameAct number, list A) with its time limit and parameters and answer
// success; composites pick among their children. The family bases
// (group_e_families.h) give the checks ISAME shares with the other kinds;
// the summon-mode leaves and the hand union are in isame_union_nodes.h.
// `Initialize` writes the first act and the urges and answers 0, so
// nothing moves at installation.
//
// The weighting composites (the dive and attack transitions, the middle
// and long range selectors) are RoleSelectors: each keeps the node it built
// for every role (null when dropped) and weighs through that. The long
// range is a priority selector: its values are priorities, re-sorted on
// every run.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "character/act/behavior_node.h"
#include "act/ghost_tree_helpers.h"
#include "act/group_e/group_e_families.h"
#include "act/group_e/isame/isame_names.h"

namespace CharacterAct::ISAME_ComBehavior {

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
class EVENT final : public GroupE::EventSelector<IsameMode::EVENT> {
public:
    using EventSelector::EventSelector;
};
class BUDDY_GRASP_TRANSITION final : public GroupE::BuddyGraspTransitionSelector<IsameAct::GRASP> {
public:
    using BuddyGraspTransitionSelector::BuddyGraspTransitionSelector;
};
// After a random warp has run out the ISAME stands.
class WARP_TRANSITION final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};
// Far from the target, or two attacks since the last random warp.
class CHECK_RESET_WARP final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};
// Turns toward a target beyond 45 degrees either way.
class TURN final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
};

// Weighting composites.
// After a dive: out of the water with a grapple when nobody else attacks,
// else only up.
class DIVE_TRANSITION final : public RoleSelector<Act::RandomBehaviorSelector, 2> {
public:
    enum Role : int32_t { kWaterGrapple, kWaterAppear };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
// After an attack: a step back near the target, or after a water grapple
// an even choice of a random warp and a step back.
class ATTACK_TRANSITION final : public RoleSelector<Act::RandomBehaviorSelector, 2> {
public:
    enum Role : int32_t { kWarpRandom, kMoveBack };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class SHORT_RANGE_ACTION final : public GroupE::ShortRangeSelector<Act::RandomBehaviorSelector> {
public:
    using ShortRangeSelector::ShortRangeSelector;
};
class MIDDLE_RANGE_ACTION final : public RoleSelector<GroupE::MiddleRangeSelector<Act::RandomBehaviorSelector>, 7> {
public:
    enum Role : int32_t { kMoveToTarget, kMoveLeft, kMoveRight, kFlyAttack1, kFlyAttack2, kFlyAttack3, kWaterDive };
    using RoleSelector::RoleSelector;
    int32_t Run(Act::Blackboard& blackboard) override;
    // Appends the seven children with their starting weights (null does nothing).
    static void BuildChildren(MIDDLE_RANGE_ACTION* node);
};
class LONG_RANGE_ACTION final : public RoleSelector<GroupE::LongRangeSelector<Act::PriorityBehaviorSelector>, 6> {
public:
    enum Role : int32_t { kMoveToTarget, kMoveLeft, kMoveRight, kAttack, kWaterDive, kFlyAttack3 };
    using RoleSelector::RoleSelector;
    int32_t Run(Act::Blackboard& blackboard) override;
    // Appends the six children with their starting priorities (null does nothing).
    static void BuildChildren(LONG_RANGE_ACTION* node);
};

// Family leaves.
class CHECK_EVENT_BEGIN final : public GroupE::EventBeginLeaf {
public:
    using EventBeginLeaf::EventBeginLeaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
// Holds the event act while its time runs; a grasp that ran out walks on
// as the event walk; otherwise back to the normal mode, and 0.
class CHECK_EVENT_END final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class GRASP final : public GroupE::GraspLeaf<IsameAct::GRASP> {
public:
    using GraspLeaf::GraspLeaf;
};
class CHECK_STATUS final : public GroupE::StatusHoldLeaf {
public:
    using StatusHoldLeaf::StatusHoldLeaf;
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
class SAFE_WARP final : public GroupE::SafeWarpLeaf<IsameAct::SAFE_WARP> {
public:
    using SafeWarpLeaf::SafeWarpLeaf;
};
class BUDDY_TO_SAFE final : public GroupE::BuddyToSafeLeaf<IsameAct::BUDDY_TO_SAFE> {
public:
    using BuddyToSafeLeaf::BuddyToSafeLeaf;
};
// The turns' limit, and the signed angles past which they start.
constexpr float kTurnTime = 999.0f;
constexpr float kTurnLeftBelow = -45.0f;
constexpr float kTurnRightAbove = 45.0f;
class TURN_LEFT final
    : public GroupE::TurnLeftLeaf<GroupE::TurnValues{IsameAct::TURN_LEFT, kTurnTime, kTurnLeftBelow}> {
public:
    using TurnLeftLeaf::TurnLeftLeaf;
};
class TURN_RIGHT final
    : public GroupE::TurnRightLeaf<GroupE::TurnValues{IsameAct::TURN_RIGHT, kTurnTime, kTurnRightAbove}> {
public:
    using TurnRightLeaf::TurnRightLeaf;
};

// Leaves with their own Check.
// Three or more ISAME hit hard on one step: all go down.
class DAMAGE_REACTION_X3 final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
// A small hit alone keeps the act.
class DAMAGE_REACTION_S final : public Leaf {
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
class DOWN_GRAPPLE final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
// The companion grapple, never while a hand union is called or ready.
class BUDDY_GRAPPLE final : public GroupE::BuddyGrappleLeaf<IsameAct::BUDDY_GRAPPLE> {
public:
    using BuddyGrappleLeaf::BuddyGrappleLeaf;
    bool Check(Act::Blackboard& blackboard) override;
};
class MOVE_UP final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class MOVE_DOWN final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};

// The attacks: none while another character is in an attack motion; each
// resets the attack urge and counts one more attack since the last warp.
template <int32_t AttackAct>
class AttackLeaf : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
extern template class AttackLeaf<IsameAct::ATTACK>;
extern template class AttackLeaf<IsameAct::FLY_ATTACK1>;
extern template class AttackLeaf<IsameAct::FLY_ATTACK2>;
extern template class AttackLeaf<IsameAct::FLY_ATTACK3>;
extern template class AttackLeaf<IsameAct::HAND_GRAPPLE>;
extern template class AttackLeaf<IsameAct::WATER_GRAPPLE>;
class ATTACK final : public AttackLeaf<IsameAct::ATTACK> {
public:
    using AttackLeaf::AttackLeaf;
};
class FLY_ATTACK1 final : public AttackLeaf<IsameAct::FLY_ATTACK1> {
public:
    using AttackLeaf::AttackLeaf;
};
class FLY_ATTACK2 final : public AttackLeaf<IsameAct::FLY_ATTACK2> {
public:
    using AttackLeaf::AttackLeaf;
};
class FLY_ATTACK3 final : public AttackLeaf<IsameAct::FLY_ATTACK3> {
public:
    using AttackLeaf::AttackLeaf;
};
class HAND_GRAPPLE final : public AttackLeaf<IsameAct::HAND_GRAPPLE> {
public:
    using AttackLeaf::AttackLeaf;
};
class WATER_GRAPPLE final : public AttackLeaf<IsameAct::WATER_GRAPPLE> {
public:
    using AttackLeaf::AttackLeaf;
};

// Leaves that always pass their Check.
class STAND final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class WARP_RANDOM final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class WATER_APPEAR final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class WATER_DIVE final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class MOVE_BACK final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class MOVE_TO_TARGET final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class MOVE_LEFT final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class MOVE_RIGHT final : public Leaf {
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

// The short range selector over its four children (weights 5, 20, 40, 35),
// appended to `parent`; null when it could not be had.
SHORT_RANGE_ACTION* MakeShortRangeAction(Act::CompositeBehaviorNode* parent);

// Appends the combat tree's 28 top-level children to `root` (null does
// nothing); a node that cannot be had is left out with its subtree and
// counted.
void BuildRootTree(Root* root);

}  // namespace CharacterAct::ISAME_ComBehavior
