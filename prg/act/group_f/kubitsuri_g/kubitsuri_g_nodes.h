// KUBITSURI_G's own combat-tree nodes. The leaves choose an act (a position
// in KUBITSURI_G's act list) with its timer and parameters and answer
// success; the composites gate by mode and by the act that has just ended,
// and the weighting composites rewrite their children's weights from the
// attack and warp pressures before the framework's selection. Checks read
// keys without creating them, Runs write through the creating accessors.
//
// The weighting composites are RoleSelectors: each keeps the node it built
// for every role (null when dropped) and weighs through that.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "character/act/behavior_node.h"
#include "act/ghost_tree_helpers.h"

namespace CharacterAct::KUBITSURI_G_ComBehavior {

using Leaf = Act::behavior_macro_detail::action_node;

#define KUBITSURI_G_LEAF(NAME)                           \
    class NAME final : public Leaf {                     \
    public:                                              \
        using Leaf::Leaf;                                \
        bool Check(Act::Blackboard& blackboard) override; \
        int32_t Run(Act::Blackboard& blackboard) override; \
    };
#define KUBITSURI_G_GATE(NAME, BASE)                     \
    class NAME final : public Act::BASE {                \
    public:                                              \
        using BASE::BASE;                                \
        bool Check(Act::Blackboard& blackboard) override; \
    };

KUBITSURI_G_LEAF(HANGED_DEAD_REACTION)
KUBITSURI_G_LEAF(GROUND_MORROW_REACTION)
KUBITSURI_G_LEAF(GROUND_DEAD_REACTION)
KUBITSURI_G_LEAF(CHANCE)
KUBITSURI_G_LEAF(CHOKING_GRAPPLE)
KUBITSURI_G_LEAF(GROUND_ATTACK)
KUBITSURI_G_LEAF(GROUND_DROP_ATTACK)
KUBITSURI_G_LEAF(HANGED_DASH_ATTACK)
KUBITSURI_G_LEAF(HANGED_DASH_ATTACK_IMMEDIATE)
KUBITSURI_G_LEAF(GROUND_DOWN_GRAPPLE)
KUBITSURI_G_LEAF(GROUND_MOVE_TO_TARGET)
KUBITSURI_G_LEAF(GROUND_MOVE_BACK)
KUBITSURI_G_LEAF(GROUND_MOVE_RANDOM)
KUBITSURI_G_LEAF(GROUND_FRONT_MOVE_WARP)
KUBITSURI_G_LEAF(GROUND_BACK_MOVE_WARP)
KUBITSURI_G_LEAF(GROUND_RESET_WARP)
KUBITSURI_G_LEAF(WARP_DROP_FAKE)
KUBITSURI_G_LEAF(LOOK_AROUND)

KUBITSURI_G_GATE(SEARCH_MODE, PriorityBehaviorSelector)
KUBITSURI_G_GATE(GROUND_MODE, PriorityBehaviorSelector)
KUBITSURI_G_GATE(DAMAGE_TRANSITION, PriorityBehaviorSelector)

#undef KUBITSURI_G_LEAF
#undef KUBITSURI_G_GATE

// The front warp, else the back warp.
class GROUND_MOVE_WARP final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
};

// The look around, after the warp pressure is spent.
class SEARCH_PLAYER final : public Act::RandomBehaviorSelector {
public:
    using RandomBehaviorSelector::RandomBehaviorSelector;
    int32_t Run(Act::Blackboard& blackboard) override;
};

// Weighting composites; their roles are their children in build order.
class GROUND_COUNTER_ATTACK final : public RoleSelector<Act::RandomBehaviorSelector, 3> {
public:
    enum Role : int32_t { kChoke, kDropAttack, kDash };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class GROUND_ATTACK_TRANSITION final : public RoleSelector<Act::RandomBehaviorSelector, 3> {
public:
    enum Role : int32_t { kMoveBack, kMoveWarp, kWarpRandom };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class GROUND_SHORT_RANGE_ACTION final : public RoleSelector<Act::RandomBehaviorSelector, 4> {
public:
    enum Role : int32_t { kAttack, kChoke, kMoveBack, kMoveWarp };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class GROUND_MIDDLE_RANGE_ACTION final : public RoleSelector<Act::RandomBehaviorSelector, 6> {
public:
    enum Role : int32_t { kMoveToTarget, kMoveBack, kDropAttack, kDash, kMoveWarp, kDropFake };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class GROUND_LONG_RANGE_ACTION final : public RoleSelector<Act::RandomBehaviorSelector, 7> {
public:
    enum Role : int32_t { kMoveToTarget, kStand, kImmediateDash, kDropAttack, kDash, kMoveWarp, kDropFake };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
// Its Check is the framework's (it has children).
class SEARCH_ACTION final : public RoleSelector<Act::RandomBehaviorSelector, 3> {
public:
    enum Role : int32_t { kSearchPlayer, kMoveRandom, kStand };
    using RoleSelector::RoleSelector;
    int32_t Run(Act::Blackboard& blackboard) override;
};

}  // namespace CharacterAct::KUBITSURI_G_ComBehavior
