// TOBIORI_K's own combat-tree nodes: the reactions on the ground and in the
// air (above 130 over the ground counts as flying), the counter of a small
// hit, the transitions of the attack from above and the range actions with
// the leaves they choose. Each leaf's Run chooses an act of TOBIORI_K's list
// with its timer and answers success; DROP_TRANSITION and
// SHORT_RANGE_ACTION weigh their children (by role) before the framework's
// random selection.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "character/act/behavior_node.h"
#include "act/ghost_tree_helpers.h"

namespace CharacterAct::TOBIORI_K_ComBehavior {

using Leaf = Act::behavior_macro_detail::action_node;

#define QM_TOBIORI_K_CHECKED_LEAF(NAME)                    \
    class NAME final : public Leaf {                       \
    public:                                                \
        using Leaf::Leaf;                                  \
        bool Check(Act::Blackboard& blackboard) override;  \
        int32_t Run(Act::Blackboard& blackboard) override; \
    }
QM_TOBIORI_K_CHECKED_LEAF(MORROW_REACTION_GROUND);
QM_TOBIORI_K_CHECKED_LEAF(DAMAGE_REACTION_L_GROUND);
QM_TOBIORI_K_CHECKED_LEAF(DEAD_REACTION_GROUND);
QM_TOBIORI_K_CHECKED_LEAF(DEAD_REACTION_FLYING);
QM_TOBIORI_K_CHECKED_LEAF(MORROW_REACTION_FLYING);
QM_TOBIORI_K_CHECKED_LEAF(DAMAGE_REACTION_L_FLYING);
QM_TOBIORI_K_CHECKED_LEAF(DOWN_GRAPPLE);
QM_TOBIORI_K_CHECKED_LEAF(TURN_LEFT_AWAY);
QM_TOBIORI_K_CHECKED_LEAF(TURN_RIGHT_AWAY);
#undef QM_TOBIORI_K_CHECKED_LEAF

#define QM_TOBIORI_K_LEAF(NAME)                            \
    class NAME final : public Leaf {                       \
    public:                                                \
        using Leaf::Leaf;                                  \
        int32_t Run(Act::Blackboard& blackboard) override; \
    }
QM_TOBIORI_K_LEAF(LOOK_BACK_WARP_ATTACK);
QM_TOBIORI_K_LEAF(BREAKDOWN);
QM_TOBIORI_K_LEAF(DROP_GRAPPLE);
QM_TOBIORI_K_LEAF(KEEP_ABOVE);
QM_TOBIORI_K_LEAF(RISE_ABOVE);
QM_TOBIORI_K_LEAF(CROUCH);
QM_TOBIORI_K_LEAF(STANDUP);
QM_TOBIORI_K_LEAF(STAND_GRAPPLE);
QM_TOBIORI_K_LEAF(MOVE_AWAY);
#undef QM_TOBIORI_K_LEAF

#define QM_TOBIORI_K_GATE(NAME, BASE)                     \
    class NAME final : public Act::BASE {                 \
    public:                                               \
        using BASE::BASE;                                 \
        bool Check(Act::Blackboard& blackboard) override; \
    }
QM_TOBIORI_K_GATE(DAMAGE_COUNTER, RandomBehaviorSelector);
QM_TOBIORI_K_GATE(MOVE_AWAY_TRANSITION, RandomBehaviorSelector);
QM_TOBIORI_K_GATE(BREAKDOWN_TRANSITION, RandomBehaviorSelector);
QM_TOBIORI_K_GATE(RISE_ABOVE_TRANSITION, PriorityBehaviorSelector);
QM_TOBIORI_K_GATE(KEEP_ABOVE_TRANSITION, PriorityBehaviorSelector);
QM_TOBIORI_K_GATE(ATTACK_TRANSITION_1, RandomBehaviorSelector);
QM_TOBIORI_K_GATE(ATTACK_TRANSITION_2, RandomBehaviorSelector);
QM_TOBIORI_K_GATE(MOVE_TURN_AWAY, PriorityBehaviorSelector);
QM_TOBIORI_K_GATE(MIDDLE_RANGE_ACTION, RandomBehaviorSelector);
QM_TOBIORI_K_GATE(LONG_RANGE_ACTION, RandomBehaviorSelector);
#undef QM_TOBIORI_K_GATE

// After a down or drop grapple the crouch, after a hit in the air the
// stand-up.
class DROP_TRANSITION final : public RoleSelector<Act::RandomBehaviorSelector, 2> {
public:
    enum Role : int32_t { kCrouch, kStandUp };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};

// Below 300: the standing grapple while AttackPressure is 0, the back-off
// otherwise.
class SHORT_RANGE_ACTION final : public RoleSelector<Act::RandomBehaviorSelector, 2> {
public:
    enum Role : int32_t { kStandGrapple, kMoveAway };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};

}  // namespace CharacterAct::TOBIORI_K_ComBehavior
