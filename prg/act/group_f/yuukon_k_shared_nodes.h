// YUUKON_K's classes of group F's shared nodes, its two composite roots and
// BuildRootTree. Each class is the shared node of its name for YUUKON_K
// (shared/group_f_shared_nodes.h) and adds nothing; the tree that places
// them is the kind's own.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once

#include "character/act/behavior_node.h"
#include "act/group_f/shared/group_f_shared_nodes.h"

namespace CharacterAct::YUUKON_K_ComBehavior {

// The combat tree and the tree run instead while pad control is on.
class Root final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
};
class PadControl final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
};

class EVENT final : public GroupF::EventLeaf<GroupF::kYuukonK> {
public:
    using EventLeaf::EventLeaf;
};
class GRASP final : public GroupF::GraspLeaf<GroupF::kYuukonK> {
public:
    using GraspLeaf::GraspLeaf;
};
class BUDDY_GRASP_TRANSITION final : public GroupF::BuddyGraspTransitionSelector<GroupF::kYuukonK> {
public:
    using BuddyGraspTransitionSelector::BuddyGraspTransitionSelector;
};
class BUDDY_TO_SAFE final : public GroupF::BuddyToSafeLeaf<GroupF::kYuukonK> {
public:
    using BuddyToSafeLeaf::BuddyToSafeLeaf;
};
class CHECK_STATUS final : public GroupF::CheckStatusLeaf<GroupF::kYuukonK> {
public:
    using CheckStatusLeaf::CheckStatusLeaf;
};
class SAFE_WARP final : public GroupF::SafeWarpLeaf<GroupF::kYuukonK> {
public:
    using SafeWarpLeaf::SafeWarpLeaf;
};
class BUDDY_GRAPPLE final : public GroupF::BuddyGrappleLeaf<GroupF::kYuukonK> {
public:
    using BuddyGrappleLeaf::BuddyGrappleLeaf;
};
class Initialize final : public GroupF::InitializeLeaf<GroupF::kYuukonK> {
public:
    using InitializeLeaf::InitializeLeaf;
};
class PAD_CONTROL final : public GroupF::PadControlLeaf<GroupF::kYuukonK> {
public:
    using PadControlLeaf::PadControlLeaf;
};
class DAMAGE_REACTION_S final : public GroupF::DamageReactionSmall<GroupF::kYuukonK, GroupF::Leaf> {
public:
    using DamageReactionSmall::DamageReactionSmall;
};
class DAMAGE_REACTION_L final : public GroupF::DamageReactionLarge<GroupF::kYuukonK> {
public:
    using DamageReactionLarge::DamageReactionLarge;
};
class DEAD_REACTION final : public GroupF::DeadReactionLeaf<GroupF::kYuukonK> {
public:
    using DeadReactionLeaf::DeadReactionLeaf;
};
class STAND final : public GroupF::StandLeaf<GroupF::kYuukonK> {
public:
    using StandLeaf::StandLeaf;
};
class MOVE_TO_TARGET final : public GroupF::MoveToTargetLeaf<GroupF::kYuukonK> {
public:
    using MoveToTargetLeaf::MoveToTargetLeaf;
};
class MOVE_BACK final : public GroupF::MoveBackLeaf<GroupF::kYuukonK> {
public:
    using MoveBackLeaf::MoveBackLeaf;
};
class WARP_RANDOM final : public GroupF::WarpRandomLeaf<GroupF::kYuukonK> {
public:
    using WarpRandomLeaf::WarpRandomLeaf;
};
class WARP_TRANSITION final : public GroupF::WarpTransition<GroupF::kYuukonK, Act::PriorityBehaviorSelector> {
public:
    using WarpTransition::WarpTransition;
};

// Appends the combat tree's children to `root` (null does nothing).
void BuildRootTree(Root* root);

}  // namespace CharacterAct::YUUKON_K_ComBehavior
