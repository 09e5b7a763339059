// JISHOU_G's own combat-tree nodes: the attack and feint leaves, the
// transitions after a hit, a feint and an attack, the down grapple, the
// reset warp, the turn, and the two forms' mode subtrees with their range
// actions (by TargetDistance: below 300, below 500, beyond). The range
// actions raise the kind's pressures and weigh their children by role
// (ghost_tree_helpers.h) before the framework's random choice.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "character/act/behavior_node.h"
#include "act/ghost_tree_helpers.h"
#include "act/group_f/group_f_numbers.h"
#include "act/group_f/shared/jishou_tree_nodes.h"

namespace CharacterAct::JISHOU_G_ComBehavior {

namespace JA = GroupF::JishouGAct;

// Leaves: the attacks clear the attack pressure, the ghost form's also
// count towards its reset warp; the suicide clears the suicide pressures.
class ATTACK final : public GroupF::LongActLeaf<JA::ATTACK, true, true> {
public:
    using LongActLeaf::LongActLeaf;
};
class DASH_ATTACK final : public GroupF::LongActLeaf<JA::DASH_ATTACK, true, true> {
public:
    using LongActLeaf::LongActLeaf;
};
class DASH_GRAPPLE final : public GroupF::LongActLeaf<JA::DASH_GRAPPLE, true, true> {
public:
    using LongActLeaf::LongActLeaf;
};
class DASH_GRAPPLE_IMMEDIATE final : public GroupF::LongActLeaf<JA::DASH_GRAPPLE_IMMEDIATE, true, true> {
public:
    using LongActLeaf::LongActLeaf;
};
class DOWN_GRAPPLE final : public GroupF::LongActLeaf<JA::DOWN_GRAPPLE, true, true> {
public:
    using LongActLeaf::LongActLeaf;
};
class LIVE_DASH_GRAPPLE final : public GroupF::LongActLeaf<JA::LIVE_DASH_GRAPPLE, true, false> {
public:
    using LongActLeaf::LongActLeaf;
};
class FEINT_RIGHT final : public GroupF::LongActLeaf<JA::FEINT_RIGHT, false, false> {
public:
    using LongActLeaf::LongActLeaf;
};
class FEINT_ATTACK final : public GroupF::LongActLeaf<JA::FEINT_ATTACK, false, false> {
public:
    using LongActLeaf::LongActLeaf;
};
class SUICIDE final : public Act::behavior_macro_detail::action_node {
public:
    using action_node::action_node;
    int32_t Run(Act::Blackboard& blackboard) override;
};

// Gates with a priority selection.
class DAMAGE_COUNTER final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};
class DAMAGE_TRANSITION final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};
class FEINT_TRANSITION final : public GroupF::AfterActSelector<JA::FEINT_ATTACK, Act::PriorityBehaviorSelector> {
public:
    using AfterActSelector::AfterActSelector;
};
class CHECK_DOWN final : public GroupF::TargetDownSelector {
public:
    using TargetDownSelector::TargetDownSelector;
};
class CHECK_RESET_WARP final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};
class MOVE_TURN final : public GroupF::TurnTowardSelector {
public:
    using TurnTowardSelector::TurnTowardSelector;
};
class ATTACK_TRANSITION final : public Act::RandomBehaviorSelector {
public:
    using RandomBehaviorSelector::RandomBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};
class SUICIDED_MODE final : public GroupF::ModeSelector<GroupF::JishouGMode::SUICIDED> {
public:
    using ModeSelector::ModeSelector;
};
class LIVE_MODE final : public GroupF::ModeSelector<GroupF::JishouGMode::LIVE> {
public:
    using ModeSelector::ModeSelector;
};

// The range actions; their roles are their children in build order.
class SUICIDED_SHORT_RANGE_ACTION final : public RoleSelector<Act::RandomBehaviorSelector, 4> {
public:
    enum Role : int32_t { kMoveBack, kFeintAttack, kDashGrappleImmediate, kDashAttack };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class SUICIDED_MIDDLE_RANGE_ACTION final : public RoleSelector<Act::RandomBehaviorSelector, 5> {
public:
    enum Role : int32_t { kMoveToTarget, kFeintRight, kFeintAttack, kDashGrapple, kDashAttack };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class SUICIDED_LONG_RANGE_ACTION final : public RoleSelector<Act::RandomBehaviorSelector, 3> {
public:
    enum Role : int32_t { kMoveToTarget, kFeintRight, kDashAttack };
    using RoleSelector::RoleSelector;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class LIVE_SHORT_RANGE_ACTION final : public RoleSelector<Act::RandomBehaviorSelector, 2> {
public:
    enum Role : int32_t { kMoveBack, kSuicide };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class LIVE_MIDDLE_RANGE_ACTION final : public RoleSelector<Act::RandomBehaviorSelector, 4> {
public:
    enum Role : int32_t { kMoveToTarget, kLiveDashGrapple, kSuicide, kAttack };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class LIVE_LONG_RANGE_ACTION final : public RoleSelector<Act::RandomBehaviorSelector, 3> {
public:
    enum Role : int32_t { kMoveToTarget, kLiveDashGrapple, kSuicide };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};

}  // namespace CharacterAct::JISHOU_G_ComBehavior
