// KUBITSURI_G's classes of group F's shared nodes, its two composite roots and
// BuildRootTree. Each class is the shared node of its name for KUBITSURI_G
// (shared/group_f_shared_nodes.h) and adds nothing; the tree that places
// them is the kind's own.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once

#include "character/act/behavior_node.h"
#include "act/group_f/shared/group_f_shared_nodes.h"

namespace CharacterAct::KUBITSURI_G_ComBehavior {

// The combat tree and the tree run instead while pad control is on.
class Root final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
};
class PadControl final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
};

class EVENT final : public GroupF::EventSelector<GroupF::kKubitsuriG> {
public:
    using EventSelector::EventSelector;
};
class CHECK_EVENT_BEGIN final : public GroupF::CheckEventBeginLeaf<GroupF::kKubitsuriG> {
public:
    using CheckEventBeginLeaf::CheckEventBeginLeaf;
};
class CHECK_EVENT_END final : public GroupF::CheckEventEndLeaf<GroupF::kKubitsuriG> {
public:
    using CheckEventEndLeaf::CheckEventEndLeaf;
};
class GRASP final : public GroupF::GraspLeaf<GroupF::kKubitsuriG> {
public:
    using GraspLeaf::GraspLeaf;
};
class BUDDY_GRASP_TRANSITION final : public GroupF::BuddyGraspTransitionSelector<GroupF::kKubitsuriG> {
public:
    using BuddyGraspTransitionSelector::BuddyGraspTransitionSelector;
};
class BUDDY_TO_SAFE final : public GroupF::BuddyToSafeLeaf<GroupF::kKubitsuriG> {
public:
    using BuddyToSafeLeaf::BuddyToSafeLeaf;
};
class CHECK_STATUS final : public GroupF::CheckStatusLeaf<GroupF::kKubitsuriG> {
public:
    using CheckStatusLeaf::CheckStatusLeaf;
};
class SAFE_WARP final : public GroupF::SafeWarpLeaf<GroupF::kKubitsuriG> {
public:
    using SafeWarpLeaf::SafeWarpLeaf;
};
class BUDDY_GRAPPLE final : public GroupF::BuddyGrappleLeaf<GroupF::kKubitsuriG> {
public:
    using BuddyGrappleLeaf::BuddyGrappleLeaf;
};
class Initialize final : public GroupF::InitializeLeaf<GroupF::kKubitsuriG> {
public:
    using InitializeLeaf::InitializeLeaf;
};
class PAD_CONTROL final : public GroupF::PadControlLeaf<GroupF::kKubitsuriG> {
public:
    using PadControlLeaf::PadControlLeaf;
};
class DAMAGE_REACTION_S final : public GroupF::DamageReactionSmall<GroupF::kKubitsuriG, Act::RandomBehaviorSelector> {
public:
    using DamageReactionSmall::DamageReactionSmall;
};
class DAMAGE_REACTION_L final : public GroupF::DamageReactionLarge<GroupF::kKubitsuriG> {
public:
    using DamageReactionLarge::DamageReactionLarge;
};
class STAND final : public GroupF::StandLeaf<GroupF::kKubitsuriG> {
public:
    using StandLeaf::StandLeaf;
};
class WARP_RANDOM final : public GroupF::WarpRandomLeaf<GroupF::kKubitsuriG> {
public:
    using WarpRandomLeaf::WarpRandomLeaf;
};
class WARP_TRANSITION final : public GroupF::WarpTransition<GroupF::kKubitsuriG, GroupF::Leaf> {
public:
    using WarpTransition::WarpTransition;
};

// Appends the combat tree's children to `root` (null does nothing).
void BuildRootTree(Root* root);

}  // namespace CharacterAct::KUBITSURI_G_ComBehavior
