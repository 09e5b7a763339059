// YOMIBITO's combat tree nodes. `Root` is the combat tree, `PadControl`
// the tree run instead while pad control is on; `FACE_MODE` and
// `MASK_MODE` decide with the mask off and on. Leaves request an act (a
// YomibitoAct number, list A) with its time limit and parameters and
// answer success; composites pick among their children. The family bases
// (group_e_families.h) give the checks YOMIBITO shares with the other
// kinds. `Initialize` writes the first act and the urges and answers 1.
//
// The weighting composites (the small-hit counter, the two follow-up
// selectors and the four range selectors) are RoleSelectors: each keeps the
// node it built for every role (null when dropped) and weighs through that.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "character/act/behavior_node.h"
#include "act/ghost_tree_helpers.h"
#include "act/group_e/group_e_families.h"
#include "act/group_e/yomibito/yomibito_names.h"

namespace CharacterAct::YOMIBITO_ComBehavior {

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
class BUDDY_GRASP_TRANSITION final : public GroupE::BuddyGraspTransitionSelector<YomibitoAct::GRASP> {
public:
    using BuddyGraspTransitionSelector::BuddyGraspTransitionSelector;
};
// After a grapple warp: the grapple.
class STAND_GRAPPLE_WARP_TRANSITION final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};
// After a random warp: a stand.
class WARP_TRANSITION final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};
// The mask is off (mode 1), and on (mode 0).
class FACE_MODE final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};
class MASK_MODE final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};
// The target is behind and no turn is in force.
class TURN final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};
// A warp ahead of or away from the target, by the act in force.
class MOVE_WARP final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};
// 1000 or more away: a random warp.
class LONG_RANGE_ACTION final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};
// After the warp that fetches the mask: putting it on.
class WARP_GET_MASK_TRANSITION final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};

// Random composites.
// A small hit may draw a counter-action.
class DAMAGE_REACTION_S final : public RoleSelector<GroupE::SmallHitSelector, 5> {
public:
    enum Role : int32_t { kStandGrapple, kFastToTarget, kPutAttack, kMaskedAttack, kAttack };
    using RoleSelector::RoleSelector;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class FAST_MOVE_TRANSITION final : public RoleSelector<Act::RandomBehaviorSelector, 5> {
public:
    enum Role : int32_t { kAttack, kPutAttack, kMaskedAttack, kStandGrappleWarp, kStand };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class MOVE_BACK_ATTACK_TRANSITION final : public RoleSelector<Act::RandomBehaviorSelector, 3> {
public:
    enum Role : int32_t { kStandGrapple, kFastToTarget, kPutAttack };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
// Built with its weighted children but never entered: its Check fails.
class ATTACK_TRANSITION final : public Act::RandomBehaviorSelector {
public:
    using RandomBehaviorSelector::RandomBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};
class MASK_MIDDLE_RANGE_ACTION final : public RoleSelector<Act::RandomBehaviorSelector, 7> {
public:
    enum Role : int32_t { kMoveToTarget, kFastToTarget, kStand, kPutAttack, kMoveWarp, kWarpRandom, kStandGrapple };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class MASK_SHORT_RANGE_ACTION final : public RoleSelector<Act::RandomBehaviorSelector, 8> {
public:
    enum Role : int32_t { kMoveToTarget, kAttack, kMaskedAttack, kMoveBackAttack, kStand, kMoveWarp, kWarpRandom, kStandGrapple };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class FACE_MIDDLE_RANGE_ACTION final : public RoleSelector<Act::RandomBehaviorSelector, 8> {
public:
    enum Role : int32_t { kMoveToTarget, kFastToTarget, kStand, kPutAttack, kMoveWarp, kWarpRandom, kStandGrappleWarp, kStandGrapple };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class FACE_SHORT_RANGE_ACTION final : public RoleSelector<Act::RandomBehaviorSelector, 9> {
public:
    enum Role : int32_t { kMoveToTarget, kAttack, kMaskedAttack, kMoveBackAttack, kStand, kMoveWarp, kWarpRandom, kStandGrappleWarp, kStandGrapple };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};

// Family leaves.
class GRASP final : public GroupE::GraspLeaf<YomibitoAct::GRASP> {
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
class DAMAGE_REACTION_L final : public GroupE::LargeHitCheckLeaf {
public:
    using LargeHitCheckLeaf::LargeHitCheckLeaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class SAFE_WARP final : public GroupE::SafeWarpLeaf<YomibitoAct::SAFE_WARP> {
public:
    using SafeWarpLeaf::SafeWarpLeaf;
};
class BUDDY_GRAPPLE final : public GroupE::BuddyGrappleLeaf<YomibitoAct::BUDDY_GRAPPLE> {
public:
    using BuddyGrappleLeaf::BuddyGrappleLeaf;
};
class BUDDY_TO_SAFE final : public GroupE::BuddyToSafeLeaf<YomibitoAct::BUDDY_TO_SAFE> {
public:
    using BuddyToSafeLeaf::BuddyToSafeLeaf;
};
// The turns' limit, and the signed angles they need (below, above).
constexpr float kTurnTime = 10.0f;
constexpr float kTurnLeftBelow = 135.0f;
constexpr float kTurnRightAbove = -135.0f;
class TURN_LEFT final
    : public GroupE::TurnLeftLeaf<GroupE::TurnValues{YomibitoAct::TURN_LEFT, kTurnTime, kTurnLeftBelow}> {
public:
    using TurnLeftLeaf::TurnLeftLeaf;
};
class TURN_RIGHT final
    : public GroupE::TurnRightLeaf<GroupE::TurnValues{YomibitoAct::TURN_RIGHT, kTurnTime, kTurnRightAbove}> {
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
class MOVE_TO_TARGET final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class FAST_TO_TARGET final : public Leaf {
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
class FRONT_MOVE_WARP final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class FAST_FRONT_MOVE_WARP final : public Leaf {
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
class ATTACK final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class PUT_ATTACK final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class MASKED_ATTACK final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class MOVE_BACK_ATTACK final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class STAND_GRAPPLE final : public Leaf {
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
class DOWN_MOVE_WARP final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class WARP_RANDOM_GET_MASK final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class WAIT_STAND final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};

// Leaves that always pass their Check.
class STAND final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class WARP_STAND final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class WARP_RANDOM final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class STAND_GRAPPLE_WARP final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class EQUIP_MASK final : public Leaf {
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

// Appends the combat tree's 17 top-level children to `root` (null does
// nothing); a node that cannot be had is left out with its subtree and
// counted.
void BuildRootTree(Root* root);
// Appends FACE_MODE's 11 children (null does nothing).
void BuildFaceModeTree(FACE_MODE* face);
// Makes MASK_MODE with its 8 children under `parent`; null when it cannot
// be had.
MASK_MODE* MakeMaskMode(Act::CompositeBehaviorNode* parent);

}  // namespace CharacterAct::YOMIBITO_ComBehavior
