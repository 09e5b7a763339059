// OUSE's decision tree (types 69 and 71, one builder): its act, mode and
// macro numbers, its node classes and the builder of its tree's shape. Its
// builder, BuildBehavior (group_d_builders.h), makes the four roots in the
// character arena and every other node in the behaviour arena; a node that
// cannot be allocated is left out with its subtree and counted.
//
// Leaves only write keys: an act request (OuseAct) with its time limit and
// placement, counters, the mode and the macro. Checks read keys without
// creating them. The weighting selectors rewrite their children's weights
// on every run, so the build's weights only hold until the first one.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "character/act/behavior_node.h"
#include "act/ghost_tree_helpers.h"

namespace qmgl {
class IMemoryAllocator;
}

namespace CharacterAct::OUSE_ComBehavior {

// Positions in both act lists (the movement root's states).
namespace OuseAct {
enum : int32_t {
    INIT_RETURN_MODE = 0,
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
    TURN_LEFT = 12,
    TURN_RIGHT = 13,
    MOVE_TO_TARGET = 14,
    MOVE_SLIDE_LEFT = 15,
    MOVE_SLIDE_RIGHT = 16,
    STAND_GRAPPLE = 17,
    MODE_CHANGE = 18,
    MODE_CHANGE_OUT = 19,
    SUMMON_ZANNEI = 20,
    SUMMON_ISAME = 21,
    HAKOGRASP_IN = 22,
    HAKOGRASP_OUT = 23,
    EVENT_CMN_STAND = 24,
    EVENT_CMN_STAND_TURN = 25,
    EVENT_CMN_WARP_APPEAR = 26,
    EVENT_OUSE_CHASE_WALK = 27,
    OUSE_M09A_CHASE_WALK = 28,
    WALK_M01A = 29,
    STAND_M01A = 30,
    OUSE_WALK = 31,
    OUSE_JIDOU_M14A_SUIJO_WATER_STAND = 32,
    OUSE_WALK_M07A = 33,
    SAFE_WARP = 34,
};
}  // namespace OuseAct

// Positions in both mode lists.
namespace OuseMode {
enum : int32_t {
    OUSE_NORMAL_MODE = 0,
    OUSE_BARRIER_MODE = 1,
    OUSE_RETURN_MODE = 2,
    OUSE2_APPEAR_MODE = 3,
    ISAME_BOS_SUMMON_MODE = 4,
    ISAME_BOS_SUMMON_SUCCESS_MODE = 5,
    ISAME_BOB_SUMMON_MODE = 6,
    OUSE_EVENT_MODE = 7,
};
}  // namespace OuseMode

// Positions in the macro list.
namespace OuseMacro {
enum : int32_t {
    FINISH = 0,
    OUSE_HAKOGRASP_IN = 1,
    OUSE_HAKOGRASP_OUT = 2,
    CMN_ENEMY_STAND = 3,
    CMN_ENEMY_STAND_TURN = 4,
    CMN_ENEMY_COMBAT = 5,
    CMN_ENEMY_WARP_APPEAR = 6,
    CMN_ENEMY_WARP_BACK_APPEAR = 7,
    CMN_ENEMY_WARP_SURPRISE_APPEAR = 8,
    OUSE_CHASE_WALK = 9,
    OUSE_M09A_CHASE_WALK = 10,
    BETA_OUSE_WALK_M01A = 11,
    BETA_NO_MOVE_ONE_KILL = 12,
    OUSE_WALK = 13,
    OUSE_JIDOU_M14A_SUIJO_WATER_STAND = 14,
    OUSE_WALK_M07A = 15,
    OUSE_CHANGE_FROM_OUSE2 = 16,
    OUSE_CHANGE_TO_OUSE2_IN = 17,
    OUSE_CHANGE_TO_OUSE2_COMP = 18,
    kCount = 19,
};
}  // namespace OuseMacro

using Leaf = Act::behavior_macro_detail::action_node;

// Selectors without their own Check or Run.
class Root final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
};
class NORMAL_MODE final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
};
class PadControl final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
};

// An event macro or the event mode: begin the macro, a grasp, the return
// from OUSE2, or hold the event act while its time runs.
class EVENT_MODE final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    // The selector with its four leaves, not pushed anywhere; null when
    // the selector itself cannot be had.
    static EVENT_MODE* Create(qmgl::IMemoryAllocator* allocator);
    bool Check(Act::Blackboard& blackboard) override;
};
// Beyond 45 degrees off the target: turn towards it.
class MOVE_TURN final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};

// A light hit: one time in two a counter, always the damage count.
class DAMAGE_REACTION_S final : public Act::RandomBehaviorSelector {
public:
    using RandomBehaviorSelector::RandomBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
// The counter: a slide, or a summon while no other enemy is counted.
class DAMAGE_COUNTER final : public RoleSelector<Act::RandomBehaviorSelector, 3> {
public:
    enum Role : int32_t { kSlide, kZannei, kIsame };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
// Closer than 300: grapple, slide, or back away from a downed target.
class NORMAL_MODE_SHORT_RANGE_ACTION final : public RoleSelector<Act::RandomBehaviorSelector, 3> {
public:
    enum Role : int32_t { kGrapple, kSlide, kBackWarp };
    using RoleSelector::RoleSelector;
    // The selector with its three leaves (weights 5, 1, 0) pushed into
    // `parent`; null, nothing pushed, when the selector cannot be had.
    static NORMAL_MODE_SHORT_RANGE_ACTION* MakeChild(Act::CompositeBehaviorNode* parent);
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
// The middle (300 to 600) and long (from 600) bands: approach, summon or
// slide.
class NORMAL_MODE_MIDDLE_RANGE_ACTION final : public RoleSelector<Act::RandomBehaviorSelector, 4> {
public:
    enum Role : int32_t { kApproach, kZannei, kIsame, kSlide };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class NORMAL_MODE_LONG_RANGE_ACTION final : public RoleSelector<Act::RandomBehaviorSelector, 4> {
public:
    enum Role : int32_t { kApproach, kZannei, kIsame, kSlide };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};

// Leaves with the default Check.
#define QM_OUSE_RUN_LEAF(NAME)                             \
    class NAME final : public Leaf {                       \
    public:                                                \
        using Leaf::Leaf;                                  \
        int32_t Run(Act::Blackboard& blackboard) override; \
    }
QM_OUSE_RUN_LEAF(CHECK_EVENT_END);
QM_OUSE_RUN_LEAF(STAND_GRAPPLE);
QM_OUSE_RUN_LEAF(MOVE_BACK_WARP);
QM_OUSE_RUN_LEAF(STAND);
QM_OUSE_RUN_LEAF(Initialize);
QM_OUSE_RUN_LEAF(PAD_CONTROL);
#undef QM_OUSE_RUN_LEAF

// Leaves with the default Check that several places of the tree make.
#define QM_OUSE_MADE_LEAF(NAME)                                       \
    class NAME final : public Leaf {                                  \
    public:                                                           \
        using Leaf::Leaf;                                             \
        /* A leaf of value 1 pushed into `parent`; null when it could \
           not be made. */                                            \
        static NAME* MakeChild(Act::CompositeBehaviorNode* parent);   \
        int32_t Run(Act::Blackboard& blackboard) override;            \
    }
QM_OUSE_MADE_LEAF(MOVE_SLIDE);
QM_OUSE_MADE_LEAF(MOVE_TO_TARGET);
QM_OUSE_MADE_LEAF(SUMMON_ISAME);
QM_OUSE_MADE_LEAF(SUMMON_ZANNEI);
#undef QM_OUSE_MADE_LEAF

// Leaves with their own Check.
#define QM_OUSE_LEAF(NAME)                                 \
    class NAME final : public Leaf {                       \
    public:                                                \
        using Leaf::Leaf;                                  \
        bool Check(Act::Blackboard& blackboard) override;  \
        int32_t Run(Act::Blackboard& blackboard) override; \
    }
QM_OUSE_LEAF(CHECK_EVENT_BEGIN);
QM_OUSE_LEAF(GRASP);
QM_OUSE_LEAF(INIT_RETURN_MODE);
QM_OUSE_LEAF(CHECK_STATUS);
QM_OUSE_LEAF(MORROW_REACTION);
QM_OUSE_LEAF(DEAD_REACTION);
QM_OUSE_LEAF(WARP_TRANSITION);
QM_OUSE_LEAF(SAFE_WARP);
QM_OUSE_LEAF(TURN_LEFT);
QM_OUSE_LEAF(TURN_RIGHT);
#undef QM_OUSE_LEAF

// A strong hit; also answered under pad control.
class DAMAGE_REACTION_L final : public Leaf {
public:
    using Leaf::Leaf;
    static DAMAGE_REACTION_L* MakeChild(Act::CompositeBehaviorNode* parent);
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};

// Appends the decision tree's eleven top-level children to `root`.
void BuildRootTree(Root* root);
// Appends the pad control tree's two children to `pad`.
void BuildPadTree(PadControl* pad);

}  // namespace CharacterAct::OUSE_ComBehavior
