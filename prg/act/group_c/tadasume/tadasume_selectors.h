// TADASUME's decision composites. `Root` is the decision tree, `PadControl`
// the tree run instead while pad control is on. The mode selectors pass in
// their mode; the range selectors split DistanceToTarget into long (500
// and more), middle (300 to 500) and short (below 300) bands without a gap.
//
// The range selectors step the warp-attack counter (ActionCounter) and the
// approach counter (ActionRepeatCount) at every Run and, but for the long
// band, rewrite their children's weights from the values before the step;
// they keep the node they built for every role (null when dropped) and
// weigh through that. LOCKED_COUNTER draws whether the mirror attack
// answers.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "act/behavior_node.h"
#include "act/ghost_tree_helpers.h"

namespace CharacterAct::TADASUME_ComBehavior {

// Framework selectors.
class Root final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
};
class PadControl final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
};
class MOVE_SIDEWAYS final : public Act::RandomBehaviorSelector {
public:
    using RandomBehaviorSelector::RandomBehaviorSelector;
};
class GUARD_MOVE_SIDEWAYS final : public Act::RandomBehaviorSelector {
public:
    using RandomBehaviorSelector::RandomBehaviorSelector;
};

// Selectors with their own Check.
class NORMAL_MODE final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};
class GUARD_MODE final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};
class WARP_TRANSITION final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};
class RESET_RANGE_ACTION final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};
class MOVE_TURN final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};
class ATTACK_TRANSITION final : public Act::RandomBehaviorSelector {
public:
    using RandomBehaviorSelector::RandomBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};
class DOWN_GRAPPLE final : public Act::RandomBehaviorSelector {
public:
    using RandomBehaviorSelector::RandomBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};

// The mirror attack answers one decision in three once its Check holds.
class LOCKED_COUNTER final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
// The long band steps the counters and draws with its built weights.
class LONG_RANGE_ACTION final : public Act::RandomBehaviorSelector {
public:
    using RandomBehaviorSelector::RandomBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};

// The weighting range selectors.
class GUARD_LONG_RANGE_ACTION final : public RoleSelector<Act::PriorityBehaviorSelector, 1> {
public:
    enum Role : int32_t { kMoveToTarget };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class MIDDLE_RANGE_ACTION final : public RoleSelector<Act::RandomBehaviorSelector, 3> {
public:
    enum Role : int32_t { kMoveSideways, kMoveToTarget, kWarpAttack3 };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class SHORT_RANGE_ACTION final : public RoleSelector<Act::RandomBehaviorSelector, 2> {
public:
    enum Role : int32_t { kAttack, kStandGrapple };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class GUARD_MIDDLE_RANGE_ACTION final : public RoleSelector<Act::RandomBehaviorSelector, 7> {
public:
    enum Role : int32_t { kMoveSideways, kMoveToTarget, kWarpAttack1, kWarpAttack2, kWarpAttack3, kWarpAttack4, kWarpRandom };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class GUARD_SHORT_RANGE_ACTION final : public RoleSelector<Act::RandomBehaviorSelector, 6> {
public:
    enum Role : int32_t { kAttack, kStandGrapple, kWarpAttack1, kWarpAttack2, kWarpAttack3, kWarpAttack4 };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};

}  // namespace CharacterAct::TADASUME_ComBehavior
