// NURE_MIKO's name lists: 41 move states (the decision and the movement
// side hand over two tables with the same names in the same order, so a
// move state has one number on both sides), four decision modes (the
// movement list is their first three: "DISABLED" reaches the movement root
// as a negative index) and 20 act macros.
//
// Immutable data; any thread may read.
#pragma once
#include <cstdint>

#include "act/story_actor/story_actor_names.h"

namespace CharacterAct::NURE_MIKO_ComBehavior {

// Positions in NureMikoDecideStateNames and NureMikoMoveStateNames.
namespace NureState {
enum : int32_t {
    STAND = 0,
    TURN_LEFT = 1,
    TURN_RIGHT = 2,
    MOVE_TO_TARGET = 3,
    MOVE_BACK = 4,
    ATTACK = 5,
    PUSH_ATTACK = 6,
    KAGURA_ATTACK = 7,
    STAND_GRAPPLE = 8,
    KAGURA_GRAPPLE = 9,
    DOWN_GRAPPLE = 10,
    DAMAGE_REACTION_L = 11,
    DAMAGE_REACTION_L2 = 12,
    DEAD_REACTION = 13,
    DEAD_REACTION2 = 14,
    MOVE_WARP = 15,
    WARP_RANDOM = 16,
    GRASP = 17,
    KAGURA_A = 18,
    KAGURA_B = 19,
    KAGURA_C = 20,
    KAGURA_WARP = 21,
    SHOW_EYE = 22,
    DOWN = 23,
    MOVE_TO_TARGET_SLIDE = 24,
    KAGURA_STAND = 25,
    CMN_ENEMY_STAND = 26,
    CMN_ENEMY_STAND_TURN = 27,
    EVENT_CMN_WARP_APPEAR = 28,
    EVENT_FLYING_STAND = 29,
    NURE_MIKO_M17A_KNIFE_DOWN = 30,
    NURE_MIKO_JIDOU_M06A_JYUKA_SLIDE_ADVANCE = 31,
    CMN_SNEAK_WANDERING_WALK = 32,
    CMN_SNEAK_WANDERING_LOOK = 33,
    CMN_SNEAK_WATCHMOVE_TURN = 34,
    CMN_SNEAK_WATCHMOVE_WALK = 35,
    CMN_SNEAK_WATCHMOVE_WARP = 36,
    CMN_SNEAK_DAMAGE_STUN = 37,
    BUDDY_GRAPPLE = 38,
    BUDDY_TO_SAFE = 39,
    SAFE_WARP = 40,
};
}  // namespace NureState

// Positions in NureMikoDecideModeNames (the movement list holds 0-2).
namespace NureMode {
enum : int32_t {
    COMBAT = 0,
    DOWN = 1,
    SHOW_EYE = 2,
    DISABLED = 3,
};
}  // namespace NureMode

// Positions in NureMikoMacroNames.
namespace NureMacro {
enum : int32_t {
    CMN_ENEMY_COMBAT = 0,
    CMN_ENEMY_STAND = 1,
    CMN_ENEMY_STAND_TURN = 2,
    CMN_ENEMY_WARP_APPEAR = 3,
    CMN_ENEMY_WARP_BACK_APPEAR = 4,
    CMN_ENEMY_WARP_SURPRISE_APPEAR = 5,
    KOYAS_FUNE_STAND = 6,
    KOYAS_URAMON_STAND = 7,
    KOYAS_HAKOBEYA_STAND = 8,
    FLYING_STAND = 9,
    M17A_KNIFE_DOWN = 10,
    JYUKA_SLIDE_ADVANCE = 11,
    CMN_SNEAK_WANDERING_WALK = 12,
    CMN_SNEAK_WANDERING_STAND = 13,
    CMN_SNEAK_WANDERING_LOOK = 14,
    CMN_SNEAK_WATCHMOVE_TURN = 15,
    CMN_SNEAK_WATCHMOVE_WALK = 16,
    CMN_SNEAK_WATCHMOVE_WARP = 17,
    CMN_SNEAK_COMBAT_MODE = 18,
    CMN_SNEAK_DAMAGE_STUN = 19,
};
}  // namespace NureMacro

constexpr int32_t kNureMikoStateCount = 41;
constexpr int32_t kNureMikoDecideModeCount = 4;
constexpr int32_t kNureMikoMoveModeCount = 3;
constexpr int32_t kNureMikoMacroCount = 20;

// Two tables with equal contents: the decision side's and the movement side's.
StoryActor::NameList NureMikoDecideStateNames();
StoryActor::NameList NureMikoMoveStateNames();
StoryActor::NameList NureMikoDecideModeNames();
StoryActor::NameList NureMikoMoveModeNames();
StoryActor::NameList NureMikoMacroNames();

}  // namespace CharacterAct::NURE_MIKO_ComBehavior
