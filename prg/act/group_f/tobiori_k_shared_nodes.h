// TOBIORI_K's classes of group F's shared nodes, its two composite roots and
// BuildRootTree. Each class is the shared node of its name for TOBIORI_K
// (shared/group_f_shared_nodes.h) and adds nothing; the tree that places
// them is the kind's own.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once

#include "character/act/behavior_node.h"
#include "act/group_f/shared/group_f_shared_nodes.h"

namespace CharacterAct::TOBIORI_K_ComBehavior {

// The combat tree and the tree run instead while pad control is on.
class Root final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
};
class PadControl final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
};

class EVENT final : public GroupF::EventSelector<GroupF::kTobioriK> {
public:
    using EventSelector::EventSelector;
};
class CHECK_EVENT_BEGIN final : public GroupF::CheckEventBeginLeaf<GroupF::kTobioriK> {
public:
    using CheckEventBeginLeaf::CheckEventBeginLeaf;
};
class CHECK_EVENT_END final : public GroupF::CheckEventEndLeaf<GroupF::kTobioriK> {
public:
    using CheckEventEndLeaf::CheckEventEndLeaf;
};
class GRASP final : public GroupF::GraspLeaf<GroupF::kTobioriK> {
public:
    using GraspLeaf::GraspLeaf;
};
class BUDDY_GRASP_TRANSITION final : public GroupF::BuddyGraspTransitionSelector<GroupF::kTobioriK> {
public:
    using BuddyGraspTransitionSelector::BuddyGraspTransitionSelector;
};
class BUDDY_TO_SAFE final : public GroupF::BuddyToSafeLeaf<GroupF::kTobioriK> {
public:
    using BuddyToSafeLeaf::BuddyToSafeLeaf;
};
class CHECK_STATUS final : public GroupF::CheckStatusLeaf<GroupF::kTobioriK> {
public:
    using CheckStatusLeaf::CheckStatusLeaf;
};
class SAFE_WARP final : public GroupF::SafeWarpLeaf<GroupF::kTobioriK> {
public:
    using SafeWarpLeaf::SafeWarpLeaf;
};
class BUDDY_GRAPPLE final : public GroupF::BuddyGrappleLeaf<GroupF::kTobioriK> {
public:
    using BuddyGrappleLeaf::BuddyGrappleLeaf;
};
class Initialize final : public GroupF::InitializeLeaf<GroupF::kTobioriK> {
public:
    using InitializeLeaf::InitializeLeaf;
};
class PAD_CONTROL final : public GroupF::PadControlLeaf<GroupF::kTobioriK> {
public:
    using PadControlLeaf::PadControlLeaf;
};
class DAMAGE_REACTION_S final : public GroupF::DamageReactionSmall<GroupF::kTobioriK, Act::PriorityBehaviorSelector> {
public:
    using DamageReactionSmall::DamageReactionSmall;
};
class STAND final : public GroupF::StandLeaf<GroupF::kTobioriK> {
public:
    using StandLeaf::StandLeaf;
};
class WARP_TRANSITION final : public GroupF::WarpTransition<GroupF::kTobioriK, Act::RandomBehaviorSelector> {
public:
    using WarpTransition::WarpTransition;
};

// Appends the combat tree's children to `root` (null does nothing).
void BuildRootTree(Root* root);

}  // namespace CharacterAct::TOBIORI_K_ComBehavior
