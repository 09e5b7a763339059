// YUUKON_K's own combat-tree nodes: the gates of its two sides (the mode
// subtrees, the side change, the follow-up warp after an attack, the reset
// warp and the long range), the range composites that count the range
// decisions and weigh their children, and the leaves of its attacks,
// grapples, side changes and warps. Each leaf's Run chooses an act of
// YUUKON_K's list with its timer and answers success; the range composites
// raise AttackPressure and SecondaryPressure, weigh their children (by
// role) and then run the framework's random selection.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "character/act/behavior_node.h"
#include "act/ghost_tree_helpers.h"

namespace CharacterAct::YUUKON_K_ComBehavior {

using Leaf = Act::behavior_macro_detail::action_node;

#define QM_YUUKON_K_CHECKED_LEAF(NAME)                     \
    class NAME final : public Leaf {                       \
    public:                                                \
        using Leaf::Leaf;                                  \
        bool Check(Act::Blackboard& blackboard) override;  \
        int32_t Run(Act::Blackboard& blackboard) override; \
    }
QM_YUUKON_K_CHECKED_LEAF(CHANGE_FRONT_MODE);
QM_YUUKON_K_CHECKED_LEAF(CHANGE_BACK_MODE);
QM_YUUKON_K_CHECKED_LEAF(DOWN_MOVE_WARP);
QM_YUUKON_K_CHECKED_LEAF(FRONT_DOWN_GRAPPLE);
QM_YUUKON_K_CHECKED_LEAF(FRONT_ATTACK);
QM_YUUKON_K_CHECKED_LEAF(FRONT_TURN_ATTACK);
QM_YUUKON_K_CHECKED_LEAF(FRONT_GRAPPLE);
QM_YUUKON_K_CHECKED_LEAF(BACK_ATTACK);
QM_YUUKON_K_CHECKED_LEAF(BACK_TURN_ATTACK);
QM_YUUKON_K_CHECKED_LEAF(BACK_GRAPPLE);
#undef QM_YUUKON_K_CHECKED_LEAF

// The reset warp: 0.6 s, reappearing 300 to 400 away at any angle.
class RESET_WARP_RANDOM final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};

#define QM_YUUKON_K_GATE(NAME)                                    \
    class NAME final : public Act::PriorityBehaviorSelector {     \
    public:                                                       \
        using PriorityBehaviorSelector::PriorityBehaviorSelector; \
        bool Check(Act::Blackboard& blackboard) override;         \
    }
QM_YUUKON_K_GATE(ATTACK_TRANSITION);
QM_YUUKON_K_GATE(CHANGE_MODE_ACTION);
QM_YUUKON_K_GATE(FRONT_COMBAT_MODE);
QM_YUUKON_K_GATE(BACK_COMBAT_MODE);
QM_YUUKON_K_GATE(RESET_RANGE_ACTION);
QM_YUUKON_K_GATE(FRONT_LONG_RANGE_ACTION);
QM_YUUKON_K_GATE(BACK_LONG_RANGE_ACTION);
#undef QM_YUUKON_K_GATE

// From 300 to below 1000 on the front side: the approach ten times in
// eleven, else the stand.
class FRONT_MIDDLE_RANGE_ACTION final : public RoleSelector<Act::RandomBehaviorSelector, 2> {
public:
    enum Role : int32_t { kMoveToTarget, kStand };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};

// From 300 to below 1000 on the back side: the back-off.
class BACK_MIDDLE_RANGE_ACTION final : public RoleSelector<Act::RandomBehaviorSelector, 1> {
public:
    enum Role : int32_t { kMoveBack };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};

// Below 300: the side's attack, turn attack or grapple, the attack that
// does not fit the target's side (ahead of or behind 90 degrees) weighed
// out; at exactly 90 all three stay.
class FRONT_SHORT_RANGE_ACTION final : public RoleSelector<Act::RandomBehaviorSelector, 3> {
public:
    enum Role : int32_t { kAttack, kTurnAttack, kGrapple };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class BACK_SHORT_RANGE_ACTION final : public RoleSelector<Act::RandomBehaviorSelector, 3> {
public:
    enum Role : int32_t { kAttack, kTurnAttack, kGrapple };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};

}  // namespace CharacterAct::YUUKON_K_ComBehavior
