// TORIKO_EX's decision composites. `Root` is the decision tree, `PadControl`
// the tree run instead while pad control is on. The three tutorial
// subtrees answer in their modes (3, 4, 5), the mode subtrees in theirs;
// the range selectors rewrite their children's weights at every Run,
// keeping the children by role (RoleSelector).
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "act/behavior_node.h"
#include "act/ghost_tree_helpers.h"

namespace CharacterAct::TORIKO_EX_ComBehavior {

// Framework selectors.
class Root final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
};
class PadControl final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
};
class SEARCH_PLAYER final : public Act::RandomBehaviorSelector {
public:
    using RandomBehaviorSelector::RandomBehaviorSelector;
};

// Priority selectors with their own Check.
class EV_TORIKO_EX_TUTO_LOCKON final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};
class EV_TORIKO_EX_TUTO_MORROW final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};
class EV_TORIKO_EX_TUTO_CHANCE final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};
class DAMAGE_REACTION_TRANSITION final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};
class WATER_GRAPPLE_WARP_TRANSITION final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};
class WARP_TRANSITION final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};
class RESET_TRANSITION final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};
class LOCKED_ACTION final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};
class LOCKED_MOVE final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};
class ATTACK_TRANSITION final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};
class PROWL_MODE final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};
class COMBAT_MODE final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};
class RESET_RANGE_ACTION final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};
class LONG_RANGE_ACTION final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};
class TURN_ACTION final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};

// A plain shot hit: back to combat, and farther away an approach ever
// likelier (from 840 on always).
class DAMAGE_REACTION_S final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};

// The range selectors: each Run steps the three counters and weighs its
// children from their old values before the framework's draw.
class MIDDLE_RANGE_ACTION final : public RoleSelector<Act::RandomBehaviorSelector, 4> {
public:
    enum Role : int32_t { kMoveLeft, kMoveRight, kMoveToTarget, kSqueal };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class SHORT_RANGE_ACTION final : public RoleSelector<Act::RandomBehaviorSelector, 6> {
public:
    enum Role : int32_t { kMoveToTarget, kResetAction, kStand, kMoveLeft, kMoveRight, kSqueal };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};

}  // namespace CharacterAct::TORIKO_EX_ComBehavior
