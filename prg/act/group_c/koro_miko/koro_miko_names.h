// KORO_MIKO's name lists: 57 move states in two orders (the decision's
// move-state list and the movement root's act list differ only in where
// "WARP_GRAPPLE" stands, so decision 36 is movement 41 and decision 37..41
// movement 36..40), five decision modes (the movement list holds free,
// notice and float only: the warp-grapple and event modes reach the
// movement root as negative indices) and 22 act macros.
//
// Immutable data; any thread may read.
#pragma once
#include <cstdint>

#include "act/story_actor/story_actor_names.h"

namespace CharacterAct::KORO_MIKO_ComBehavior {

// Positions in KoroMikoMoveStateNames: what the decision leaves write.
namespace KoroState {
enum : int32_t {
    STAND = 0,
    TURN_LEFT = 1,
    TURN_RIGHT = 2,
    MOVE_TO_TARGET = 3,
    INV_MOVE_TO_TARGET = 4,
    MOVE_BACK = 5,
    INV_MOVE_BACK = 6,
    MOVE_BACK2 = 7,
    ATTACK = 8,
    INV_ATTACK = 9,
    INV_DOUBLE_ATTACK = 10,
    FACE_GRAPPLE = 11,
    DOWN_GRAPPLE = 12,
    DAMAGE_REACTION_L = 13,
    DAMAGE_REACTION_L2 = 14,
    DEAD_REACTION = 15,
    DEAD_REACTION2 = 16,
    MOVE_WARP = 17,
    WARP_RANDOM = 18,
    GRASP = 19,
    FLOAT = 20,
    DOWN = 21,
    DOWN_GRAPPLE_WARP = 22,
    MOVE_TO_TARGET_RIGHT_SLIDE = 23,
    MOVE_TO_TARGET_LEFT_SLIDE = 24,
    MOVE_BACK_RIGHT_SLIDE = 25,
    MOVE_BACK2_LEFT_SLIDE = 26,
    FREE_TURN_LEFT = 27,
    FREE_TURN_RIGHT = 28,
    FREE_SLIDE_BEFORE_TURN_LEFT = 29,
    FREE_SLIDE_BEFORE_TURN_RIGHT = 30,
    FREE_MOVE_SLIDE = 31,
    WAIT_WARP_RANDOM = 32,
    FREE_STAND = 33,
    FREE_INV_ATTACK = 34,
    FREE_WARP_RANDOM = 35,
    WARP_GRAPPLE = 36,
    EV_STAND = 37,
    EV_TURN_LEFT = 38,
    EV_TURN_RIGHT = 39,
    CMN_ENEMY_STAND = 40,
    CMN_ENEMY_STAND_TURN = 41,
    EVENT_CMN_WARP_APPEAR = 42,
    JIDOU_M03A_JYUKA_RIVER_FLOAT = 43,
    JIDOU_M03A_OIRAN_POOL_LOOK_LEFT = 44,
    JIDOU_M03A_OIRAN_POOL_LOOK_RIGHT = 45,
    JIDOU_M03A_OIRAN_POOL_LOOK_FRONT = 46,
    KORO_MIKO_JIDOU_M06A_JYUKA_BROKEN_EYES_WITH_KILLER = 47,
    CMN_SNEAK_WANDERING_WALK = 48,
    CMN_SNEAK_WANDERING_LOOK = 49,
    CMN_SNEAK_WATCHMOVE_TURN = 50,
    CMN_SNEAK_WATCHMOVE_WALK = 51,
    CMN_SNEAK_WATCHMOVE_WARP = 52,
    CMN_SNEAK_DAMAGE_STUN = 53,
    BUDDY_GRAPPLE = 54,
    BUDDY_TO_SAFE = 55,
    SAFE_WARP = 56,
};
}  // namespace KoroState

// Positions in KoroMikoActNames: what the movement root switches on. Equal
// to KoroState except for the six entries below.
namespace KoroAct {
enum : int32_t {
    EV_STAND = 36,
    EV_TURN_LEFT = 37,
    EV_TURN_RIGHT = 38,
    CMN_ENEMY_STAND = 39,
    CMN_ENEMY_STAND_TURN = 40,
    WARP_GRAPPLE = 41,
};
}  // namespace KoroAct

// Positions in KoroMikoDecideModeNames.
namespace KoroMode {
enum : int32_t {
    FREE = 0,
    NOTICE = 1,
    WARP_GRAPPLE = 2,
    FLOAT = 3,
    EVENT = 4,
};
}  // namespace KoroMode

// Positions in KoroMikoMoveModeNames.
namespace KoroMoveMode {
enum : int32_t {
    FREE = 0,
    NOTICE = 1,
    FLOAT = 2,
};
}  // namespace KoroMoveMode

// Positions in KoroMikoMacroNames.
namespace KoroMacro {
enum : int32_t {
    CMN_ENEMY_COMBAT = 0,
    CMN_ENEMY_STAND = 1,
    CMN_ENEMY_STAND_TURN = 2,
    OIRAN_POOL_STAND = 3,
    OIRAN_POOL_TURN_LEFT_FADEOUT = 4,
    OIRAN_POOL_TURN_RIGHT_FADEOUT = 5,
    CMN_ENEMY_WARP_APPEAR = 6,
    CMN_ENEMY_WARP_BACK_APPEAR = 7,
    CMN_ENEMY_WARP_SURPRISE_APPEAR = 8,
    OIRAN_POOL_LOOK_LEFT = 9,
    OIRAN_POOL_LOOK_RIGHT = 10,
    OIRAN_POOL_LOOK_FRONT = 11,
    JYUKA_RIVER_FLOAT = 12,
    JYUKA_BROKEN_EYES_WITH_KILLER = 13,
    CMN_SNEAK_WANDERING_WALK = 14,
    CMN_SNEAK_WANDERING_STAND = 15,
    CMN_SNEAK_WANDERING_LOOK = 16,
    CMN_SNEAK_WATCHMOVE_TURN = 17,
    CMN_SNEAK_WATCHMOVE_WALK = 18,
    CMN_SNEAK_WATCHMOVE_WARP = 19,
    CMN_SNEAK_COMBAT_MODE = 20,
    CMN_SNEAK_DAMAGE_STUN = 21,
};
}  // namespace KoroMacro

constexpr int32_t kKoroMikoStateCount = 57;
constexpr int32_t kKoroMikoDecideModeCount = 5;
constexpr int32_t kKoroMikoMoveModeCount = 3;
constexpr int32_t kKoroMikoMacroCount = 22;

StoryActor::NameList KoroMikoMoveStateNames();
StoryActor::NameList KoroMikoActNames();
StoryActor::NameList KoroMikoDecideModeNames();
StoryActor::NameList KoroMikoMoveModeNames();
StoryActor::NameList KoroMikoMacroNames();

}  // namespace CharacterAct::KORO_MIKO_ComBehavior
