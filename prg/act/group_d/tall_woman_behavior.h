// The TALL_WOMAN's decision tree (type 68): its act and macro numbers, its
// node classes and the builder of its tree's shape. Its builder,
// BuildBehavior (group_d_builders.h), makes the four roots in the character
// arena and every other node in the behaviour arena; a node that cannot be
// allocated is left out with its subtree and counted. It has no mode lists.
//
// Leaves only write keys: an act request (TallWomanAct) with its time limit
// and placement. Checks read keys without creating them.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "character/act/behavior_node.h"
#include "act/ghost_tree_helpers.h"

namespace CharacterAct::TALL_WOMAN_ComBehavior {

// Positions in both act lists.
namespace TallWomanAct {
enum : int32_t {
    STAND = 0,
    TURN_LEFT = 1,
    TURN_RIGHT = 2,
    MOVE_TO_TARGET = 3,
    ATTACK = 4,
    GRAPPLE = 5,
    DAMAGE_REACTION_L = 6,
    DEAD_REACTION = 7,
    DEAD_REACTION2 = 8,
    GRASP = 9,
    WARP_RANDOM = 10,
    INIT = 11,
    SAFE_WARP = 12,
    CMN_ENEMY_STAND = 13,
    CMN_ENEMY_STAND_TURN = 14,
    EVENT_CMN_WARP_APPEAR = 15,
    JIDOU_M13A_MYIGM_STAND = 16,
    JIDOU_M13A_MYIGM_WALK = 17,
    EV_TURN_REACTION = 18,
};
}  // namespace TallWomanAct

// Positions in the macro list.
namespace TallWomanMacro {
enum : int32_t {
    CMN_ENEMY_COMBAT = 0,
    CMN_ENEMY_STAND = 1,
    CMN_ENEMY_STAND_TURN = 2,
    CMN_ENEMY_WARP_APPEAR = 3,
    CMN_ENEMY_WARP_BACK_APPEAR = 4,
    CMN_ENEMY_WARP_SURPRISE_APPEAR = 5,
    TALL_WOMAN_JIDOU_M13A_MYIGM_STAND = 6,
    TALL_WOMAN_JIDOU_M13A_MYIGM_WALK = 7,
    TALL_WOMAN_TURN_REACTION = 8,
};
}  // namespace TallWomanMacro

using Leaf = Act::behavior_macro_detail::action_node;

// Selectors.
class Root final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
};
class PadControl final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
};
class COMBAT_MODE final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
};
#define QM_TALL_WOMAN_SELECTOR(NAME)                            \
    class NAME final : public Act::PriorityBehaviorSelector {   \
    public:                                                     \
        using PriorityBehaviorSelector::PriorityBehaviorSelector; \
        bool Check(Act::Blackboard& blackboard) override;       \
    }
QM_TALL_WOMAN_SELECTOR(GRASP_TRANSITION);
QM_TALL_WOMAN_SELECTOR(WARP_TRANSITION);
QM_TALL_WOMAN_SELECTOR(RESET_RANGE_ACTION);
QM_TALL_WOMAN_SELECTOR(LONG_RANGE_ACTION);
QM_TALL_WOMAN_SELECTOR(TURN_ACTION);
#undef QM_TALL_WOMAN_SELECTOR

// Between 350 and 650: approach (50) or stand (5), each decision raising
// the seizure urge by one. The weights never change: the builder gives
// them once, after recording both roles.
class MIDDLE_RANGE_ACTION final : public RoleSelector<Act::RandomBehaviorSelector, 2> {
public:
    enum Role : int32_t { kMoveToTarget, kStand };
    using RoleSelector::RoleSelector;
    void SetFixedWeights();
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
// Between 190 and 350: strike (30) or seize (10 more than the urge before
// this decision, which adds 3 to it).
class SHORT_RANGE_ACTION final : public RoleSelector<Act::RandomBehaviorSelector, 2> {
public:
    enum Role : int32_t { kAttack, kGrapple };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};

// Leaves with the default Check.
#define QM_TALL_WOMAN_RUN_LEAF(NAME)                       \
    class NAME final : public Leaf {                       \
    public:                                                \
        using Leaf::Leaf;                                  \
        int32_t Run(Act::Blackboard& blackboard) override; \
    }
QM_TALL_WOMAN_RUN_LEAF(Initialize);
QM_TALL_WOMAN_RUN_LEAF(PAD_CONTROL);
QM_TALL_WOMAN_RUN_LEAF(WARP_RANDOM);
QM_TALL_WOMAN_RUN_LEAF(STAND);
QM_TALL_WOMAN_RUN_LEAF(RESET_WARP_RANDOM);
#undef QM_TALL_WOMAN_RUN_LEAF

// Leaves with their own Check.
#define QM_TALL_WOMAN_LEAF(NAME)                           \
    class NAME final : public Leaf {                       \
    public:                                                \
        using Leaf::Leaf;                                  \
        bool Check(Act::Blackboard& blackboard) override;  \
        int32_t Run(Act::Blackboard& blackboard) override; \
    }
QM_TALL_WOMAN_LEAF(EVENT);
QM_TALL_WOMAN_LEAF(GRASP);
QM_TALL_WOMAN_LEAF(CHECK_STATUS);
QM_TALL_WOMAN_LEAF(DEAD_REACTION);
QM_TALL_WOMAN_LEAF(DAMAGE_REACTION_L);
QM_TALL_WOMAN_LEAF(DAMAGE_REACTION_S);
QM_TALL_WOMAN_LEAF(SAFE_WARP);
QM_TALL_WOMAN_LEAF(MOVE_TO_TARGET);
QM_TALL_WOMAN_LEAF(TURN_LEFT);
QM_TALL_WOMAN_LEAF(TURN_RIGHT);
QM_TALL_WOMAN_LEAF(ATTACK);
QM_TALL_WOMAN_LEAF(GRAPPLE);
#undef QM_TALL_WOMAN_LEAF

// Appends the decision tree's eleven top-level children to `root`.
void BuildRootTree(Root* root);
// Appends the pad control tree's two children to `pad`.
void BuildPadTree(PadControl* pad);

}  // namespace CharacterAct::TALL_WOMAN_ComBehavior
