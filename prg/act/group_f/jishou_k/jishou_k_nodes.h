// JISHOU_K's own combat-tree nodes: the attack, feint and knife leaves,
// the move warps, the counter under a light hit by the horizontal
// distance (below 300, below 600, beyond), the follow-ups of a feint and
// of a knife draw, the reset warp, the down grapple, the turn and the
// three knife modes' subtrees with their range actions (by TargetDistance).
// The weighting composites keep their children by role
// (ghost_tree_helpers.h).
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "character/act/behavior_node.h"
#include "act/ghost_tree_helpers.h"
#include "act/group_f/group_f_numbers.h"
#include "act/group_f/shared/jishou_tree_nodes.h"

namespace CharacterAct::JISHOU_K_ComBehavior {

namespace KA = GroupF::JishouKAct;
using Leaf = Act::behavior_macro_detail::action_node;

// Leaves: the attacks and grapples clear the attack pressure.
class ATTACK final : public GroupF::LongActLeaf<KA::ATTACK, true, false> {
public:
    using LongActLeaf::LongActLeaf;
};
class DASH_ATTACK final : public GroupF::LongActLeaf<KA::DASH_ATTACK, true, false> {
public:
    using LongActLeaf::LongActLeaf;
};
class DASH_GRAPPLE final : public GroupF::LongActLeaf<KA::DASH_GRAPPLE, true, false> {
public:
    using LongActLeaf::LongActLeaf;
};
class DASH_GRAPPLE_IMMEDIATE final : public GroupF::LongActLeaf<KA::DASH_GRAPPLE_IMMEDIATE, true, false> {
public:
    using LongActLeaf::LongActLeaf;
};
class DOWN_GRAPPLE final : public GroupF::LongActLeaf<KA::DOWN_GRAPPLE, true, false> {
public:
    using LongActLeaf::LongActLeaf;
};
class SUICIDE_GRAPPLE final : public GroupF::LongActLeaf<KA::SUICIDE_GRAPPLE, true, false> {
public:
    using LongActLeaf::LongActLeaf;
};
class FEINT_RIGHT final : public GroupF::LongActLeaf<KA::FEINT_RIGHT, false, false> {
public:
    using LongActLeaf::LongActLeaf;
};
class FEINT_ATTACK final : public GroupF::LongActLeaf<KA::FEINT_ATTACK, false, false> {
public:
    using LongActLeaf::LongActLeaf;
};
class DRAW_KNIFE final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class WARP_DRAW_KNIFE final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
// The move warps after an approach and after a back-off.
class FRONT_MOVE_WARP final : public Leaf {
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

// Gates.
class DAMAGE_COUNTER final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};
class SHORT_RANGE_COUNTER final : public Act::RandomBehaviorSelector {
public:
    using RandomBehaviorSelector::RandomBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};
class MIDDLE_RANGE_COUNTER final : public Act::RandomBehaviorSelector {
public:
    using RandomBehaviorSelector::RandomBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};
class LONG_RANGE_COUNTER final : public Act::RandomBehaviorSelector {
public:
    using RandomBehaviorSelector::RandomBehaviorSelector;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class FEINT_TRANSITION final : public GroupF::AfterActSelector<KA::FEINT_ATTACK, Act::RandomBehaviorSelector> {
public:
    using AfterActSelector::AfterActSelector;
};
class DRAW_KNIFE_TRANSITION final : public GroupF::AfterActSelector<KA::DRAW_KNIFE, Act::PriorityBehaviorSelector> {
public:
    using AfterActSelector::AfterActSelector;
};
class CHECK_RESET_WARP final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};
class MOVE_WARP final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
};
class CHECK_DOWN final : public GroupF::TargetDownSelector {
public:
    using TargetDownSelector::TargetDownSelector;
};
class MOVE_TURN final : public GroupF::TurnTowardSelector {
public:
    using TurnTowardSelector::TurnTowardSelector;
};
class KNIFE_MODE final : public GroupF::ModeSelector<GroupF::JishouKMode::KNIFE> {
public:
    using ModeSelector::ModeSelector;
};
class NORMAL_MODE final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
};
// The knife mode's ranges keep their construction weights.
class KNIFE_MODE_SHORT_RANGE_ACTION final : public Act::RandomBehaviorSelector {
public:
    using RandomBehaviorSelector::RandomBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};
class KNIFE_MODE_LONG_RANGE_ACTION final : public Act::RandomBehaviorSelector {
public:
    using RandomBehaviorSelector::RandomBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};

// The knife at the neck: draw it, warp away or feint.
class NECK_MODE final : public RoleSelector<Act::RandomBehaviorSelector, 3> {
public:
    enum Role : int32_t { kDrawKnife, kWarpRandom, kFeintAttack };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
// No knife: the range actions; their roles are their children in build order.
class NORMAL_MODE_SHORT_RANGE_ACTION final : public RoleSelector<Act::RandomBehaviorSelector, 5> {
public:
    enum Role : int32_t { kWarpDrawKnife, kMoveBack, kFeintRight, kFeintAttack, kAttack };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class NORMAL_MODE_MIDDLE_RANGE_ACTION final : public RoleSelector<Act::RandomBehaviorSelector, 6> {
public:
    enum Role : int32_t { kWarpDrawKnife, kMoveToTarget, kFeintRight, kFeintAttack, kDashAttack, kDashGrapple };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class NORMAL_MODE_LONG_RANGE_ACTION final : public RoleSelector<Act::RandomBehaviorSelector, 2> {
public:
    enum Role : int32_t { kWarpDrawKnife, kMoveToTarget };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};

}  // namespace CharacterAct::JISHOU_K_ComBehavior
