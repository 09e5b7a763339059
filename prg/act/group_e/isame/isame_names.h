// ISAME's name lists and their positions: 52 acts (list A numbers the acts
// the combat tree writes; list B, which the move controller switches on,
// is list A with entries 39 and 40 swapped), ten modes (one list for both
// sides) and 23 act macros.
//
// Immutable data; any thread may read.
#pragma once
#include <cstdint>

#include "act/story_actor/story_actor_names.h"

namespace CharacterAct::ISAME_ComBehavior {

// Positions in ActListA.
namespace IsameAct {
enum : int32_t {
    STAND = 0,
    GRASP = 1,
    DAMAGE_REACTION_L = 2,
    DAMAGE_REACTION_L2 = 3,
    MORROW_REACTION = 4,
    DEAD_REACTION = 5,
    WARP_RANDOM = 6,
    TURN_LEFT = 7,
    TURN_RIGHT = 8,
    MOVE_TO_TARGET = 9,
    MOVE_LEFT = 10,
    MOVE_RIGHT = 11,
    MOVE_BACK = 12,
    MOVE_UP = 13,
    MOVE_DOWN = 14,
    ATTACK = 15,
    FLY_ATTACK1 = 16,
    FLY_ATTACK2 = 17,
    FLY_ATTACK3 = 18,
    DOWN_GRAPPLE = 19,
    WATER_GRAPPLE = 20,
    HAND_GRAPPLE = 21,
    HAND_UNION_ATTACK = 22,
    HAND_UNION_ATTACK_WAIT = 23,
    HAND_UNION_ATTACK_BROKEN = 24,
    DOWN = 25,
    WATER_APPEAR = 26,
    WATER_DIVE = 27,
    INIT_BOB_SUMMON_MODE = 28,
    INIT_BOB_UNION_MODE = 29,
    BOS_SUMMON_WATER_GRAPPLE = 30,
    BOS_SUMMON_DAMAGE_REACTION = 31,
    EVENT_CMN_STAND = 32,
    EVENT_CMN_STAND_TURN = 33,
    EVENT_CMN_WARP_APPEAR = 34,
    EVENT_STAND = 35,
    EVENT_OUSE_HAKOGRASP_ATTACK = 36,
    EVENT_Y_PLUS_UP_AND_WAIT = 37,
    EVENT_WALK_M01A = 38,
    EVENT_APP_WALK_M01A = 39,
    EVENT_SUDDEN_GRASP = 40,
    EVENT_M01A_WATER_APPEAR1 = 41,
    EVENT_M01A_WATER_APPEAR2 = 42,
    CMN_SNEAK_WANDERING_WALK = 43,
    CMN_SNEAK_WANDERING_LOOK = 44,
    CMN_SNEAK_WATCHMOVE_TURN = 45,
    CMN_SNEAK_WATCHMOVE_WALK = 46,
    CMN_SNEAK_WATCHMOVE_WARP = 47,
    CMN_SNEAK_DAMAGE_STUN = 48,
    BUDDY_GRAPPLE = 49,
    BUDDY_TO_SAFE = 50,
    SAFE_WARP = 51,
};
}  // namespace IsameAct

// The two positions list B swaps; every other act keeps its number.
namespace IsameMoveAct {
enum : int32_t {
    EVENT_SUDDEN_GRASP = 39,
    EVENT_APP_WALK_M01A = 40,
};
}  // namespace IsameMoveAct

// Positions in the mode list.
namespace IsameMode {
enum : int32_t {
    NORMAL = 0,
    BOS_SUMMON = 1,
    BOS_SUMMON_SUCCESS = 2,
    BOB_SUMMON = 3,
    BOB_UNION = 4,
    HAND_CALL = 5,
    HAND_READY = 6,
    HAND_BROKEN = 7,
    HAND_FAILURE = 8,
    EVENT = 9,
};
}  // namespace IsameMode

// Positions in the macro list.
namespace IsameMacro {
enum : int32_t {
    BREAK_HAND_UNION = 0,
    ISAME_SUDDEN_GRASP = 9,
    BETA_ISAME_WALK_M01A = 11,
};
}  // namespace IsameMacro

// ISAME's character type, and OUSE2's, whose presence changes the hand union.
constexpr int32_t kIsameType = 40;
constexpr int32_t kOuse2Type = 70;

constexpr int32_t kIsameActCount = 52;
constexpr int32_t kIsameModeCount = 10;
constexpr int32_t kIsameMacroCount = 23;

StoryActor::NameList IsameModeNames();
StoryActor::NameList IsameMacroNames();

}  // namespace CharacterAct::ISAME_ComBehavior
