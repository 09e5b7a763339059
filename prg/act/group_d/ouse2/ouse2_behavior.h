// OUSE2's decision tree (type 70), the hovering second form of OUSE: its
// act, mode and macro numbers, its node classes and the builder of its
// tree's shape. Its builder, BuildBehavior (group_d_builders.h), makes the
// four roots in the character arena and every other node in the behaviour
// arena; a node that cannot be allocated is left out with its subtree and
// counted.
//
// Leaves only write keys: an act request (Ouse2Act) with its time limit and
// placement. Checks read keys without creating them; Runs create them.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "character/act/behavior_node.h"
#include "act/ghost_tree_helpers.h"

namespace CharacterAct::OUSE2_ComBehavior {

// Positions in both act lists (the two lists are alike).
namespace Ouse2Act {
enum : int32_t {
    INIT_APPEAR_MODE = 0,
    INIT = 1,
    STAND = 2,
    GRASP = 3,
    DEAD_REACTION = 4,
    MORROW_REACTION = 5,
    DAMAGE_REACTION = 6,
    WARP_RANDOM = 7,
    MOVE_LEFT_WARP = 8,
    MOVE_RIGHT_WARP = 9,
    MOVE_FORWARD_WARP = 10,
    MOVE_BACK_WARP = 11,
    ATTACK_WARP = 12,
    TURN_LEFT = 13,
    TURN_RIGHT = 14,
    MOVE_TO_TARGET = 15,
    MOVE_BACK = 16,
    MOVE_LEFT = 17,
    MOVE_RIGHT = 18,
    ATTACK = 19,
    STAND_GRAPPLE = 20,
    SUMMON_ISAME = 21,
    SUMMON_ISAME_UNION = 22,
    MODE_RETURN = 23,
    MODE_RETURN_OUT = 24,
    HAKOGRASP_ST = 25,
    HAKOGRASP_SLIDE_R = 26,
    HAKOGRASP_SLIDE_L = 27,
    HAKOGRASP_STOP = 28,
    HAKOGRASP_CLOSER = 29,
    EVENT_CMN_STAND = 30,
    EVENT_CMN_STAND_TURN = 31,
    EVENT_CMN_WARP_APPEAR = 32,
    SAFE_WARP = 33,
};
constexpr int32_t kCount = 34;
}  // namespace Ouse2Act

// Positions in the decision mode list; the movement list holds the first
// five.
namespace Ouse2Mode {
enum : int32_t {
    OUSE2_APPEAR_MODE = 0,
    OUSE2_NORMAL_MODE = 1,
    OUSE_RETURN_MODE = 2,
    ISAME_BOB_SUMMON_MODE = 3,
    ISAME_BOB_UNION_MODE = 4,
    OUSE2_EVENT_MODE = 5,
};
}  // namespace Ouse2Mode

// Positions in the macro list.
namespace Ouse2Macro {
enum : int32_t {
    CMN_ENEMY_STAND = 0,
    CMN_ENEMY_STAND_TURN = 1,
    CMN_ENEMY_COMBAT = 2,
    CMN_ENEMY_WARP_APPEAR = 3,
    CMN_ENEMY_WARP_BACK_APPEAR = 4,
    CMN_ENEMY_WARP_SURPRISE_APPEAR = 5,
    OUSE2_HAKOGRASP_ST = 6,
    OUSE2_HAKOGRASP_SLIDE_R = 7,
    OUSE2_HAKOGRASP_SLIDE_L = 8,
    OUSE2_HAKOGRASP_STOP = 9,
    OUSE2_HAKOGRASP_CLOSER = 10,
    OUSE2_CHANGE_FROM_OUSE = 11,
    OUSE2_CHANGE_TO_OUSE_IN = 12,
    OUSE2_CHANGE_TO_OUSE_COMP = 13,
};
}  // namespace Ouse2Macro

// The time limit of acts the movement root ends itself (seconds).
constexpr float kSelfEndingTime = 999.0f;

using Leaf = Act::behavior_macro_detail::action_node;

// Priority selectors with the default Check.
class Root final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
};
class PadControl final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
};
class NORMAL_MODE final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
};
class MOVE_DISTANCE final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
};
// Priority selectors with their own Check.
#define QM_OUSE2_SELECTOR(NAME)                                   \
    class NAME final : public Act::PriorityBehaviorSelector {     \
    public:                                                       \
        using PriorityBehaviorSelector::PriorityBehaviorSelector; \
        bool Check(Act::Blackboard& blackboard) override;         \
    }
QM_OUSE2_SELECTOR(EVENT_MODE);
QM_OUSE2_SELECTOR(DAMAGE_COUNTER);
QM_OUSE2_SELECTOR(MOVE_TURN);
#undef QM_OUSE2_SELECTOR

// A light hit: half of the time a counter-attack may start; the damage
// score grows by 10 either way, and the decision ends with success.
class DAMAGE_REACTION_S final : public Act::RandomBehaviorSelector {
public:
    using RandomBehaviorSelector::RandomBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};

// The range actions: each weighs its attack and grapple (kept by role) by
// the ISAME present and the angle to the target's facing, then picks among
// its five children (the first three keep their built weights).
class RangeAction : public RoleSelector<Act::RandomBehaviorSelector, 2> {
public:
    enum Role : int32_t { kAttack, kGrapple };
    using RoleSelector::RoleSelector;

protected:
    // Weighs attack and grapple by `base` - `perIsame` x IsameCount, then picks.
    int32_t WeighAndPick(Act::Blackboard& blackboard, int32_t base, int32_t perIsame);
};
#define QM_OUSE2_RANGE(NAME)                               \
    class NAME final : public RangeAction {                \
    public:                                                \
        using RangeAction::RangeAction;                    \
        bool Check(Act::Blackboard& blackboard) override;  \
        int32_t Run(Act::Blackboard& blackboard) override; \
    }
QM_OUSE2_RANGE(NORMAL_MODE_SHORT_RANGE_ACTION);
QM_OUSE2_RANGE(NORMAL_MODE_MIDDLE_RANGE_ACTION);
QM_OUSE2_RANGE(NORMAL_MODE_LONG_RANGE_ACTION);
#undef QM_OUSE2_RANGE

// Sideways only while OUSE2 is on the positive side of the target's facing.
class MOVE_SIDE final : public RoleSelector<Act::RandomBehaviorSelector, 2> {
public:
    enum Role : int32_t { kLeft, kRight };
    using RoleSelector::RoleSelector;
    int32_t Run(Act::Blackboard& blackboard) override;
};
// The warps, weighed by the horizontal distance to the target.
class MOVE_WARP final : public RoleSelector<Act::RandomBehaviorSelector, 4> {
public:
    enum Role : int32_t { kLeft, kRight, kForward, kBack };
    using RoleSelector::RoleSelector;
    int32_t Run(Act::Blackboard& blackboard) override;
};

// Leaves with the default Check.
#define QM_OUSE2_RUN_LEAF(NAME)                            \
    class NAME final : public Leaf {                       \
    public:                                                \
        using Leaf::Leaf;                                  \
        int32_t Run(Act::Blackboard& blackboard) override; \
    }
QM_OUSE2_RUN_LEAF(CHECK_EVENT_END);
QM_OUSE2_RUN_LEAF(ATTACK_WARP);
QM_OUSE2_RUN_LEAF(MOVE_TO_TARGET);
QM_OUSE2_RUN_LEAF(MOVE_LEFT);
QM_OUSE2_RUN_LEAF(MOVE_RIGHT);
QM_OUSE2_RUN_LEAF(MOVE_LEFT_WARP);
QM_OUSE2_RUN_LEAF(MOVE_RIGHT_WARP);
QM_OUSE2_RUN_LEAF(MOVE_FORWARD_WARP);
QM_OUSE2_RUN_LEAF(MOVE_BACK_WARP);
QM_OUSE2_RUN_LEAF(STAND_GRAPPLE);
QM_OUSE2_RUN_LEAF(STAND);
QM_OUSE2_RUN_LEAF(Initialize);
QM_OUSE2_RUN_LEAF(PAD_CONTROL);
#undef QM_OUSE2_RUN_LEAF

// Leaves with their own Check.
#define QM_OUSE2_LEAF(NAME)                                \
    class NAME final : public Leaf {                       \
    public:                                                \
        using Leaf::Leaf;                                  \
        bool Check(Act::Blackboard& blackboard) override;  \
        int32_t Run(Act::Blackboard& blackboard) override; \
    }
QM_OUSE2_LEAF(CHECK_EVENT_BEGIN);
QM_OUSE2_LEAF(GRASP);
QM_OUSE2_LEAF(INIT_APPEAR_MODE);
QM_OUSE2_LEAF(INIT_APPEAR_MODE_TRANSITION);
QM_OUSE2_LEAF(CHECK_STATUS);
QM_OUSE2_LEAF(MORROW_REACTION);
QM_OUSE2_LEAF(DAMAGE_REACTION_L);
QM_OUSE2_LEAF(DEAD_REACTION);
QM_OUSE2_LEAF(WARP_TRANSITION);
QM_OUSE2_LEAF(SAFE_WARP);
QM_OUSE2_LEAF(TURN_LEFT);
QM_OUSE2_LEAF(TURN_RIGHT);
QM_OUSE2_LEAF(SUMMON_ISAME_UNION);
QM_OUSE2_LEAF(SUMMON_ISAME);
QM_OUSE2_LEAF(MOVE_BACK);
#undef QM_OUSE2_LEAF

// Appends the decision tree's thirteen top-level children to `root`.
void BuildRootTree(Root* root);
// Appends the pad control tree's three children to `pad`.
void BuildPadTree(PadControl* pad);

}  // namespace CharacterAct::OUSE2_ComBehavior
