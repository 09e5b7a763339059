// The DOLL's decision tree (types 65 and 66): its act, mode and macro
// numbers, its node classes and the builder of its tree's shape. Its
// builder, BuildBehavior (group_d_builders.h), makes the four roots in the
// character arena and every other node in the behaviour arena; a node that
// cannot be allocated is left out with its subtree and counted.
//
// Leaves only write keys: an act request (DollAct) with its time limit and
// placement. Checks read keys without creating them.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "character/act/behavior_node.h"
#include "act/ghost_tree_helpers.h"

namespace CharacterAct::DOLL_ComBehavior {

// Positions in the DOLL's act lists (both sides number alike).
namespace DollAct {
enum : int32_t {
    STAND = 0,
    MOVE_TO_TARGET = 1,
    STAND_GRAPPLE = 2,
    DOWN_GRAPPLE = 3,
    DEAD_REACTION = 4,
    INSTANT_DEAD_REACTION = 5,
    MOVE_WARP = 6,
    WARP_RANDOM = 7,
    GRASP = 8,
    STAND_NO_INTERPOLATE = 9,
    SUMMON_STAND = 10,
    SAFE_WARP = 11,
    EV_STAND = 12,
    EV_MOVE_TO_TARGET = 13,
    EV_STAND_GRAPPLE = 14,
    EV_DEAD_REACTION = 15,
    CMN_ENEMY_STAND = 16,
    CMN_ENEMY_STAND_TURN = 17,
    EVENT_CMN_WARP_APPEAR = 18,
    // The movement side's last act, which no decision requests.
    DOLL_JIDOU_M06A_NINGY_NO_MOVE_STAND = 19,
};
}  // namespace DollAct

// Positions in both mode lists.
namespace DollMode {
enum : int32_t {
    INSTANT_DEAD = 0,
    SUMMON_ATTACK = 1,
    COMBAT = 2,
    EVENT = 3,
};
}  // namespace DollMode

// Positions in the macro list.
namespace DollMacro {
enum : int32_t {
    CMN_ENEMY_COMBAT = 0,
    CMN_ENEMY_STAND = 1,
    CMN_ENEMY_STAND_TURN = 2,
    DOLL_WALK_ATTACK = 3,
    CMN_ENEMY_WARP_APPEAR = 4,
    CMN_ENEMY_WARP_BACK_APPEAR = 5,
    CMN_ENEMY_WARP_SURPRISE_APPEAR = 6,
    DOLL_JIDOU_M06A_NINGY_NO_MOVE_STAND = 7,
};
}  // namespace DollMacro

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
class EVENT_DOLL_WALK_ATTACK_MODE final : public Act::PriorityBehaviorSelector {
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
// Raises the short-range counters and weighs the standing seizure by them
// before its pick (its only child, kept by role).
class SHORT_RANGE_ACTION final : public RoleSelector<Act::RandomBehaviorSelector, 1> {
public:
    enum Role : int32_t { kStandGrapple };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};

// Leaves with the default Check.
class Initialize final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class PAD_CONTROL final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class EV_MOVE_TO_TARGET final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class WARP_RANDOM final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};

// Leaves with their own Check.
#define QM_DOLL_LEAF(NAME)                                     \
    class NAME final : public Leaf {                           \
    public:                                                    \
        using Leaf::Leaf;                                      \
        bool Check(Act::Blackboard& blackboard) override;      \
        int32_t Run(Act::Blackboard& blackboard) override;     \
    }
QM_DOLL_LEAF(EVENT);
QM_DOLL_LEAF(EV_CHECK_STATUS);
QM_DOLL_LEAF(EV_DEAD_REACTION);
QM_DOLL_LEAF(EV_STAND_GRAPPLE);
QM_DOLL_LEAF(INSTANT_DEAD_REACTION);
QM_DOLL_LEAF(GRASP);
QM_DOLL_LEAF(CHECK_STATUS);
QM_DOLL_LEAF(DEAD_REACTION);
QM_DOLL_LEAF(DAMAGE_REACTION_L);
QM_DOLL_LEAF(DAMAGE_REACTION_S);
QM_DOLL_LEAF(SAFE_WARP);
QM_DOLL_LEAF(SUMMON_STAND);
QM_DOLL_LEAF(DOWN_GRAPPLE);
QM_DOLL_LEAF(MOVE_TO_TARGET);
QM_DOLL_LEAF(STAND_GRAPPLE);
QM_DOLL_LEAF(STAND);
#undef QM_DOLL_LEAF

// Appends the decision tree's twelve top-level children to `root`.
void BuildRootTree(Root* root);
// Appends the pad control tree's two children to `pad`.
void BuildPadTree(PadControl* pad);

}  // namespace CharacterAct::DOLL_ComBehavior
