// SHIRAGIKU's decision tree (types 60 and 61, and the fakes it summons,
// which are type-60 characters started in a fake mode): its act, mode and
// macro numbers, its node classes and the builders of its tree's shape.
// Its builder, BuildBehavior (group_d_builders.h), makes the four roots in
// the character arena and every other node in the behaviour arena; a node
// that cannot be allocated is left out with its subtree and counted.
//
// The tree has two halves: the hidden face (HIDE_FACE_MODE) while the face
// cover, equipment 17, is visible, and the shown face (SHOW_FACE_MODE) once
// it has faded out. Above them sit the reactions, the fakes' acts and the
// transitions that keep multi-step acts going.
//
// Leaves only write keys: an act request (ShiragikuAct) with its time
// limit and placement. Checks read keys without creating them.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "character/act/behavior_node.h"
#include "act/ghost_tree_helpers.h"

namespace CharacterAct::SHIRAGIKU_ComBehavior {

// Positions in both act lists.
namespace ShiragikuAct {
enum : int32_t {
    INIT = 0,
    SHOW_STAND = 1,
    SHOW_MOVE_TO_TARGET = 2,
    SHOW_TURN_LEFT = 3,
    SHOW_TURN_RIGHT = 4,
    SHOW_FRONT_MOVE_WARP = 5,
    SHOW_BACK_MOVE_WARP = 6,
    SHOW_LEFT_MOVE_WARP = 7,
    SHOW_RIGHT_MOVE_WARP = 8,
    SHOW_ATTACK = 9,
    SHOW_STAND_GRAPPLE = 10,
    SHOW_CREATE_DOLL_WARP = 11,
    HIDE_STAND = 12,
    HIDE_PEEK_LEFT = 13,
    HIDE_PEEK_RIGHT = 14,
    HIDE_MOVE_TO_TARGET = 15,
    HIDE_TURN_MOVE_LEFT = 16,
    HIDE_TURN_MOVE_RIGHT = 17,
    HIDE_FRONT_MOVE_WARP = 18,
    HIDE_BACK_MOVE_WARP = 19,
    HIDE_LEFT_MOVE_WARP = 20,
    HIDE_RIGHT_MOVE_WARP = 21,
    HIDE_ATTACK = 22,
    HIDE_WARP_ATTACK = 23,
    HIDE_STAND_GRAPPLE = 24,
    HIDE_WARP_STAND_GRAPPLE = 25,
    HIDE_CREATE_DOLL_WARP = 26,
    SUMMON_FAKE = 27,
    SUMMON_FAKE_1ST = 28,
    DAMAGE_HATE_LIGHT = 29,
    DAMAGE_REACTION_L = 30,
    FACE_DOWN = 31,
    DEAD_REACTION = 32,
    GRASP = 33,
    HIDE_WARP_RANDOM = 34,
    SHOW_WARP_RANDOM = 35,
    HIDE_ATTACK_TRANSITION_WARP = 36,
    SHOW_WARP_DOLL_GET = 37,
    FAKE_SHIRAGIKU_LEFT_MOVE = 38,
    FAKE_SHIRAGIKU_RIGHT_MOVE = 39,
    FAKE_SHIRAGIKU_MOVE_TO_ATTACK = 40,
    FAKE_SHIRAGIKU_DEAD_REACTION = 41,
    DAMAGE_GUARD_SUUMON = 42,
    MORROW_REACTION = 43,
    HIDE_STAND_FADE_IN = 44,
    FAKE_SHIRAGIKU_LEFT_MOVE_WARP = 45,
    FAKE_SHIRAGIKU_RIGHT_MOVE_WARP = 46,
    SAFE_WARP = 47,
    CMN_ENEMY_STAND = 48,
    CMN_ENEMY_STAND_TURN = 49,
    SUMMON_DOLL_DOWN_GRAPPLE = 50,
    EVENT_CMN_WARP_APPEAR = 51,
    SIT_SAIDAN_LOOP = 52,
    SIT_SAIDAN_OUT = 53,
};
}  // namespace ShiragikuAct

// Positions in the mode lists. The first thirteen are alike in both; from
// 13 on the decision list holds only the last battle, the movement list
// the two doll modes first (spawn requests name the movement list's).
namespace ShiragikuMode {
enum : int32_t {
    SOLO = 0,
    SOLO_FAKE_1ST = 1,
    DOLLS_SUMMON = 2,
    KIDS_SUMMON = 3,
    KIDS_CALL = 4,
    KIDS_ATTACK = 5,
    FAKE_SUMMON = 6,
    FAKE_LEFT_BORN = 7,
    FAKE_RIGHT_BORN = 8,
    FAKE_LEFT_BORN_WARP = 9,
    FAKE_RIGHT_BORN_WARP = 10,
    FAKE_ACT1 = 11,
    FAKE_ACT2 = 12,
    // Movement list only.
    DOLL_INSTANT_DEAD = 13,
    DOLL_SUMMON_ATTACK = 14,
};
}  // namespace ShiragikuMode

// Positions in the macro list.
namespace ShiragikuMacro {
enum : int32_t {
    CMN_ENEMY_COMBAT = 0,
    CMN_ENEMY_STAND = 1,
    CMN_ENEMY_STAND_TURN = 2,
    CMN_ENEMY_WARP_APPEAR = 3,
    CMN_ENEMY_WARP_BACK_APPEAR = 4,
    CMN_ENEMY_WARP_SURPRISE_APPEAR = 5,
    SIT_SAIDAN_LOOP = 6,
    SIT_SAIDAN_OUT = 7,
    FINAL_BATTLE_COMBAT = 8,
    HONDEN_STAND_01 = 9,
    HONDEN_STAND_02 = 10,
};
}  // namespace ShiragikuMacro

// The face cover's equipment id.
constexpr int32_t kFaceCover = 17;

using Leaf = Act::behavior_macro_detail::action_node;

// Selectors with the framework's Check.
class Root final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
};
class PadControl final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
};

// Priority selectors with their own Check.
#define QM_SHIRAGIKU_SELECTOR(NAME)                               \
    class NAME final : public Act::PriorityBehaviorSelector {     \
    public:                                                       \
        using PriorityBehaviorSelector::PriorityBehaviorSelector; \
        bool Check(Act::Blackboard& blackboard) override;         \
    }
QM_SHIRAGIKU_SELECTOR(DOWN_GRAPPLE);
QM_SHIRAGIKU_SELECTOR(PUSH_ATTACK_TRANSITION);
QM_SHIRAGIKU_SELECTOR(HIDE_TURN);
QM_SHIRAGIKU_SELECTOR(HIDE_ATTACK_TRANSITION);
QM_SHIRAGIKU_SELECTOR(SHOW_TURN);
QM_SHIRAGIKU_SELECTOR(SUMMON_FAKE_TRANSITION);
QM_SHIRAGIKU_SELECTOR(SUMMON_FAKE_1ST_TRANSITION);
#undef QM_SHIRAGIKU_SELECTOR

// The two halves; BuildChildren pushes the half's children.
class HIDE_FACE_MODE final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
    void BuildChildren();
};
class SHOW_FACE_MODE final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
    void BuildChildren();
};

// The long band of the shown face: the framework's pick between its two
// children at their fixed weights 10 and 10.
class SHOW_LONG_RANGE_ACTION final : public Act::RandomBehaviorSelector {
public:
    using RandomBehaviorSelector::RandomBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};

// The range selectors that weigh their children (kept by role, in push
// order) from the attack and summon urges before their pick and raise the
// urges.
class HIDE_LONG_RANGE_ACTION final : public RoleSelector<Act::RandomBehaviorSelector, 6> {
public:
    enum Role : int32_t { kMoveToTarget, kFrontWarp, kPeek, kWarpAttack, kWarpGrapple, kSummonFake };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class HIDE_MIDDLE_RANGE_ACTION final : public RoleSelector<Act::RandomBehaviorSelector, 8> {
public:
    enum Role : int32_t {
        kMoveToTarget, kFrontWarp, kLeftWarp, kRightWarp, kPeek, kWarpAttack, kWarpGrapple, kSummonFake
    };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class HIDE_SHORT_RANGE_ACTION final : public RoleSelector<Act::RandomBehaviorSelector, 10> {
public:
    enum Role : int32_t {
        kMoveToTarget, kFrontWarp, kLeftWarp, kRightWarp, kStand,
        kAttack, kGrapple, kWarpAttack, kWarpGrapple, kSummonFake
    };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class SHOW_MIDDLE_RANGE_ACTION final : public RoleSelector<Act::RandomBehaviorSelector, 6> {
public:
    enum Role : int32_t { kMoveToTarget, kFrontWarp, kLeftWarp, kRightWarp, kStand, kDollGet };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class SHOW_SHORT_RANGE_ACTION final : public RoleSelector<Act::RandomBehaviorSelector, 8> {
public:
    enum Role : int32_t { kMoveToTarget, kFrontWarp, kLeftWarp, kRightWarp, kStand, kAttack, kGrapple, kDollGet };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};

// Leaves with the default Check.
#define QM_SHIRAGIKU_RUN_LEAF(NAME)                        \
    class NAME final : public Leaf {                       \
    public:                                                \
        using Leaf::Leaf;                                  \
        int32_t Run(Act::Blackboard& blackboard) override; \
    }
QM_SHIRAGIKU_RUN_LEAF(Initialize);
QM_SHIRAGIKU_RUN_LEAF(PAD_CONTROL);
QM_SHIRAGIKU_RUN_LEAF(SUMMON_DOLL_DOWN_GRAPPLE);
QM_SHIRAGIKU_RUN_LEAF(FAKE_SUMMON_HIDE_STAND);
QM_SHIRAGIKU_RUN_LEAF(FAKE_SUMMON_1ST_HIDE_STAND);
QM_SHIRAGIKU_RUN_LEAF(SHOW_WARP_DOLL_GET);
#undef QM_SHIRAGIKU_RUN_LEAF

// Leaves with their own Check.
#define QM_SHIRAGIKU_LEAF(NAME)                            \
    class NAME final : public Leaf {                       \
    public:                                                \
        using Leaf::Leaf;                                  \
        bool Check(Act::Blackboard& blackboard) override;  \
        int32_t Run(Act::Blackboard& blackboard) override; \
    }
// Reactions, status and events.
QM_SHIRAGIKU_LEAF(EVENT);
QM_SHIRAGIKU_LEAF(GRASP);
QM_SHIRAGIKU_LEAF(CHECK_STATUS);
QM_SHIRAGIKU_LEAF(FACE_DOWN);
QM_SHIRAGIKU_LEAF(DAMAGE_REACTION_L);
QM_SHIRAGIKU_LEAF(DAMAGE_REACTION_S);
QM_SHIRAGIKU_LEAF(DEAD_REACTION);
QM_SHIRAGIKU_LEAF(SAFE_WARP);
// The hidden face.
QM_SHIRAGIKU_LEAF(HIDE_STAND);
QM_SHIRAGIKU_LEAF(HIDE_TURN_MOVE_LEFT);
QM_SHIRAGIKU_LEAF(HIDE_TURN_MOVE_RIGHT);
QM_SHIRAGIKU_LEAF(HIDE_MOVE_TO_TARGET);
QM_SHIRAGIKU_LEAF(HIDE_FRONT_MOVE_WARP);
QM_SHIRAGIKU_LEAF(HIDE_BACK_MOVE_WARP);
QM_SHIRAGIKU_LEAF(HIDE_LEFT_MOVE_WARP);
QM_SHIRAGIKU_LEAF(HIDE_RIGHT_MOVE_WARP);
QM_SHIRAGIKU_LEAF(HIDE_PEEK);
QM_SHIRAGIKU_LEAF(HIDE_ATTACK);
QM_SHIRAGIKU_LEAF(HIDE_WARP_ATTACK);
QM_SHIRAGIKU_LEAF(HIDE_STAND_GRAPPLE);
QM_SHIRAGIKU_LEAF(HIDE_WARP_STAND_GRAPPLE);
QM_SHIRAGIKU_LEAF(HIDE_ATTACK_TRANSITION_WARP);
// The shown face.
QM_SHIRAGIKU_LEAF(SHOW_STAND);
QM_SHIRAGIKU_LEAF(SHOW_TURN_LEFT);
QM_SHIRAGIKU_LEAF(SHOW_TURN_RIGHT);
QM_SHIRAGIKU_LEAF(SHOW_MOVE_TO_TARGET);
QM_SHIRAGIKU_LEAF(SHOW_FRONT_MOVE_WARP);
QM_SHIRAGIKU_LEAF(SHOW_BACK_MOVE_WARP);
QM_SHIRAGIKU_LEAF(SHOW_LEFT_MOVE_WARP);
QM_SHIRAGIKU_LEAF(SHOW_RIGHT_MOVE_WARP);
QM_SHIRAGIKU_LEAF(SHOW_ATTACK);
QM_SHIRAGIKU_LEAF(SHOW_STAND_GRAPPLE);
// Summons, fakes and dolls.
QM_SHIRAGIKU_LEAF(SUMMON_FAKE);
QM_SHIRAGIKU_LEAF(SUMMON_FAKE_1ST);
QM_SHIRAGIKU_LEAF(FAKE_SHIRAGIKU_BORN_MOVE);
QM_SHIRAGIKU_LEAF(FAKE_SHIRAGIKU_MOVE_TO_ATTACK);
QM_SHIRAGIKU_LEAF(HIDE_CREATE_DOLL_WARP);
QM_SHIRAGIKU_LEAF(SHOW_CREATE_DOLL_WARP);
QM_SHIRAGIKU_LEAF(CREATE_DOLL_WARP_TRANSITION);
#undef QM_SHIRAGIKU_LEAF

// Appends the decision tree's top-level children to `root`.
void BuildRootTree(Root* root);
// Appends the pad control tree's two children to `pad`.
void BuildPadTree(PadControl* pad);

}  // namespace CharacterAct::SHIRAGIKU_ComBehavior
