// HAKOME_K's classes of group F's shared nodes, its two composite roots and
// BuildRootTree. Each class is the shared node of its name for HAKOME_K
// (shared/group_f_shared_nodes.h) and adds nothing; the tree that places
// them is the kind's own.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once

#include "character/act/behavior_node.h"
#include "act/group_f/shared/group_f_shared_nodes.h"

namespace CharacterAct::HAKOME_K_ComBehavior {

// The combat tree and the tree run instead while pad control is on.
class Root final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
};
class PadControl final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
};

class EVENT final : public GroupF::EventSelector<GroupF::kHakomeK> {
public:
    using EventSelector::EventSelector;
};
class CHECK_EVENT_BEGIN final : public GroupF::CheckEventBeginLeaf<GroupF::kHakomeK> {
public:
    using CheckEventBeginLeaf::CheckEventBeginLeaf;
};
class CHECK_EVENT_END final : public GroupF::CheckEventEndLeaf<GroupF::kHakomeK> {
public:
    using CheckEventEndLeaf::CheckEventEndLeaf;
};
class GRASP final : public GroupF::GraspLeaf<GroupF::kHakomeK> {
public:
    using GraspLeaf::GraspLeaf;
};
class BUDDY_GRASP_TRANSITION final : public GroupF::BuddyGraspTransitionSelector<GroupF::kHakomeK> {
public:
    using BuddyGraspTransitionSelector::BuddyGraspTransitionSelector;
};
class BUDDY_TO_SAFE final : public GroupF::BuddyToSafeLeaf<GroupF::kHakomeK> {
public:
    using BuddyToSafeLeaf::BuddyToSafeLeaf;
};
class CHECK_STATUS final : public GroupF::CheckStatusLeaf<GroupF::kHakomeK> {
public:
    using CheckStatusLeaf::CheckStatusLeaf;
};
class SAFE_WARP final : public GroupF::SafeWarpLeaf<GroupF::kHakomeK> {
public:
    using SafeWarpLeaf::SafeWarpLeaf;
};
class BUDDY_GRAPPLE final : public GroupF::BuddyGrappleLeaf<GroupF::kHakomeK> {
public:
    using BuddyGrappleLeaf::BuddyGrappleLeaf;
};
class Initialize final : public GroupF::InitializeLeaf<GroupF::kHakomeK> {
public:
    using InitializeLeaf::InitializeLeaf;
};
class PAD_CONTROL final : public GroupF::PadControlLeaf<GroupF::kHakomeK> {
public:
    using PadControlLeaf::PadControlLeaf;
};
class DAMAGE_REACTION_S final : public GroupF::DamageReactionSmall<GroupF::kHakomeK, Act::RandomBehaviorSelector> {
public:
    using DamageReactionSmall::DamageReactionSmall;
};
class DAMAGE_REACTION_L final : public GroupF::DamageReactionLarge<GroupF::kHakomeK> {
public:
    using DamageReactionLarge::DamageReactionLarge;
};
class MORROW_REACTION final : public GroupF::MorrowReactionLeaf<GroupF::kHakomeK> {
public:
    using MorrowReactionLeaf::MorrowReactionLeaf;
};
class DEAD_REACTION final : public GroupF::DeadReactionLeaf<GroupF::kHakomeK> {
public:
    using DeadReactionLeaf::DeadReactionLeaf;
};
class STAND final : public GroupF::StandLeaf<GroupF::kHakomeK> {
public:
    using StandLeaf::StandLeaf;
};
class MOVE_TO_TARGET final : public GroupF::MoveToTargetLeaf<GroupF::kHakomeK> {
public:
    using MoveToTargetLeaf::MoveToTargetLeaf;
};
class MOVE_BACK final : public GroupF::MoveBackLeaf<GroupF::kHakomeK> {
public:
    using MoveBackLeaf::MoveBackLeaf;
};
class TURN_LEFT final : public GroupF::TurnLeftLeaf<GroupF::kHakomeK> {
public:
    using TurnLeftLeaf::TurnLeftLeaf;
};
class TURN_RIGHT final : public GroupF::TurnRightLeaf<GroupF::kHakomeK> {
public:
    using TurnRightLeaf::TurnRightLeaf;
};
class WARP_RANDOM final : public GroupF::WarpRandomLeaf<GroupF::kHakomeK> {
public:
    using WarpRandomLeaf::WarpRandomLeaf;
};
class WARP_TRANSITION final : public GroupF::WarpTransition<GroupF::kHakomeK, GroupF::Leaf> {
public:
    using WarpTransition::WarpTransition;
};

// Appends the combat tree's children to `root` (null does nothing).
void BuildRootTree(Root* root);

}  // namespace CharacterAct::HAKOME_K_ComBehavior
