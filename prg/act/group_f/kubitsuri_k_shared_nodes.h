// KUBITSURI_K's classes of group F's shared nodes, its two composite roots and
// BuildRootTree. Each class is the shared node of its name for KUBITSURI_K
// (shared/group_f_shared_nodes.h) and adds nothing; the tree that places
// them is the kind's own.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once

#include "character/act/behavior_node.h"
#include "act/group_f/shared/group_f_shared_nodes.h"

namespace CharacterAct::KUBITSURI_K_ComBehavior {

// The combat tree and the tree run instead while pad control is on.
class Root final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
};
class PadControl final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
};

class EVENT final : public GroupF::EventSelector<GroupF::kKubitsuriK> {
public:
    using EventSelector::EventSelector;
};
class CHECK_EVENT_BEGIN final : public GroupF::CheckEventBeginLeaf<GroupF::kKubitsuriK> {
public:
    using CheckEventBeginLeaf::CheckEventBeginLeaf;
};
class CHECK_EVENT_END final : public GroupF::CheckEventEndLeaf<GroupF::kKubitsuriK> {
public:
    using CheckEventEndLeaf::CheckEventEndLeaf;
};
class GRASP final : public GroupF::GraspLeaf<GroupF::kKubitsuriK> {
public:
    using GraspLeaf::GraspLeaf;
};
class BUDDY_GRASP_TRANSITION final : public GroupF::BuddyGraspTransitionSelector<GroupF::kKubitsuriK> {
public:
    using BuddyGraspTransitionSelector::BuddyGraspTransitionSelector;
};
class BUDDY_TO_SAFE final : public GroupF::BuddyToSafeLeaf<GroupF::kKubitsuriK> {
public:
    using BuddyToSafeLeaf::BuddyToSafeLeaf;
};
class CHECK_STATUS final : public GroupF::CheckStatusLeaf<GroupF::kKubitsuriK> {
public:
    using CheckStatusLeaf::CheckStatusLeaf;
};
class SAFE_WARP final : public GroupF::SafeWarpLeaf<GroupF::kKubitsuriK> {
public:
    using SafeWarpLeaf::SafeWarpLeaf;
};
class BUDDY_GRAPPLE final : public GroupF::BuddyGrappleLeaf<GroupF::kKubitsuriK> {
public:
    using BuddyGrappleLeaf::BuddyGrappleLeaf;
};
class Initialize final : public GroupF::InitializeLeaf<GroupF::kKubitsuriK> {
public:
    using InitializeLeaf::InitializeLeaf;
};
class PAD_CONTROL final : public GroupF::PadControlLeaf<GroupF::kKubitsuriK> {
public:
    using PadControlLeaf::PadControlLeaf;
};
class DAMAGE_REACTION_S final : public GroupF::DamageReactionSmall<GroupF::kKubitsuriK, Act::RandomBehaviorSelector> {
public:
    using DamageReactionSmall::DamageReactionSmall;
};
class DAMAGE_REACTION_L final : public GroupF::DamageReactionLarge<GroupF::kKubitsuriK> {
public:
    using DamageReactionLarge::DamageReactionLarge;
};
class MORROW_REACTION final : public GroupF::MorrowReactionLeaf<GroupF::kKubitsuriK> {
public:
    using MorrowReactionLeaf::MorrowReactionLeaf;
};
class STAND final : public GroupF::StandLeaf<GroupF::kKubitsuriK> {
public:
    using StandLeaf::StandLeaf;
};
class TURN_LEFT final : public GroupF::TurnLeftLeaf<GroupF::kKubitsuriK> {
public:
    using TurnLeftLeaf::TurnLeftLeaf;
};
class TURN_RIGHT final : public GroupF::TurnRightLeaf<GroupF::kKubitsuriK> {
public:
    using TurnRightLeaf::TurnRightLeaf;
};
class WARP_RANDOM final : public GroupF::WarpRandomLeaf<GroupF::kKubitsuriK> {
public:
    using WarpRandomLeaf::WarpRandomLeaf;
};
class WARP_TRANSITION final : public GroupF::WarpTransition<GroupF::kKubitsuriK, GroupF::Leaf> {
public:
    using WarpTransition::WarpTransition;
};

// Appends the combat tree's children to `root` (null does nothing).
void BuildRootTree(Root* root);

}  // namespace CharacterAct::KUBITSURI_K_ComBehavior
