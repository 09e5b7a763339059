// TOBIORI_G's own combat-tree nodes: the reactions on the ground and in the
// air (above 100 over the ground counts as flying), the counters of a small
// hit, the drop-cycle transitions and the range actions with the leaves
// they choose. Each leaf's Run chooses an act of TOBIORI_G's list with its
// timer and parameters and answers success; TOPPLE_TRANSITION and
// LONG_RANGE_ACTION weigh their children (by role) before the framework's
// selection.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "character/act/behavior_node.h"
#include "act/ghost_tree_helpers.h"

namespace CharacterAct::TOBIORI_G_ComBehavior {

using Leaf = Act::behavior_macro_detail::action_node;

#define QM_TOBIORI_G_CHECKED_LEAF(NAME)                    \
    class NAME final : public Leaf {                       \
    public:                                                \
        using Leaf::Leaf;                                  \
        bool Check(Act::Blackboard& blackboard) override;  \
        int32_t Run(Act::Blackboard& blackboard) override; \
    }
QM_TOBIORI_G_CHECKED_LEAF(DEAD_REACTION_GROUND);
QM_TOBIORI_G_CHECKED_LEAF(MORROW_REACTION_GROUND);
QM_TOBIORI_G_CHECKED_LEAF(DAMAGE_REACTION_L_GROUND);
QM_TOBIORI_G_CHECKED_LEAF(DEAD_REACTION_FLYING);
QM_TOBIORI_G_CHECKED_LEAF(MORROW_REACTION_FLYING);
QM_TOBIORI_G_CHECKED_LEAF(DAMAGE_REACTION_L_FLYING);
QM_TOBIORI_G_CHECKED_LEAF(RESET_WARP);
QM_TOBIORI_G_CHECKED_LEAF(DOWN_GRAPPLE);
#undef QM_TOBIORI_G_CHECKED_LEAF

#define QM_TOBIORI_G_LEAF(NAME)                            \
    class NAME final : public Leaf {                       \
    public:                                                \
        using Leaf::Leaf;                                  \
        int32_t Run(Act::Blackboard& blackboard) override; \
    }
QM_TOBIORI_G_LEAF(BREAKDOWN);
QM_TOBIORI_G_LEAF(SPEEDUP_GRAPPLE);
QM_TOBIORI_G_LEAF(WARP_ABOVE);
QM_TOBIORI_G_LEAF(KEEP_ABOVE);
QM_TOBIORI_G_LEAF(DROP_ATTACK);
QM_TOBIORI_G_LEAF(STANDUP);
QM_TOBIORI_G_LEAF(MOVE_FRONT);
QM_TOBIORI_G_LEAF(MOVE_PUSHED);
QM_TOBIORI_G_LEAF(MOVE_PUSHED_FAKE);
#undef QM_TOBIORI_G_LEAF

#define QM_TOBIORI_G_GATE(NAME, BASE)                     \
    class NAME final : public Act::BASE {                 \
    public:                                               \
        using BASE::BASE;                                 \
        bool Check(Act::Blackboard& blackboard) override; \
    }
QM_TOBIORI_G_GATE(DAMAGE_COUNTER, PriorityBehaviorSelector);
QM_TOBIORI_G_GATE(LONG_RANGE_COUNTER, RandomBehaviorSelector);
QM_TOBIORI_G_GATE(BREAKDOWN_TRANSITION, RandomBehaviorSelector);
QM_TOBIORI_G_GATE(WARP_ABOVE_TRANSITION, RandomBehaviorSelector);
QM_TOBIORI_G_GATE(KEEP_ABOVE_TRANSITION, PriorityBehaviorSelector);
QM_TOBIORI_G_GATE(SHORT_RANGE_ACTION, RandomBehaviorSelector);
#undef QM_TOBIORI_G_GATE

class SHORT_RANGE_COUNTER final : public Act::RandomBehaviorSelector {
public:
    using RandomBehaviorSelector::RandomBehaviorSelector;
};
class MOVE_TURN final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
};

// After a fall, a drop, a down grapple or a rush: the stand-up, the warp
// above or the stand, by the act that ended.
class TOPPLE_TRANSITION final : public RoleSelector<Act::PriorityBehaviorSelector, 3> {
public:
    enum Role : int32_t { kWarpAbove, kStandUp, kStand };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};

// The approach from 300 on: weights that shift from walking and turning
// toward the pushed walk, the feint and the collapse as AttackPressure
// grows by 5 with every choice.
class LONG_RANGE_ACTION final : public RoleSelector<Act::RandomBehaviorSelector, 5> {
public:
    enum Role : int32_t { kMoveTurn, kMoveFront, kMovePushed, kBreakdown, kMovePushedFake };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};

}  // namespace CharacterAct::TOBIORI_G_ComBehavior
