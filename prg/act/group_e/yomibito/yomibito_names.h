// YOMIBITO's name lists: 43 acts in two numberings (list A, which the
// combat tree writes; list B, which the move controller switches on: A's
// "SAFE_WARP" moved from 29 to the end, so A's 30-42 are B's 29-41), two
// modes (the same list for both sides) and 18 act macros.
//
// Immutable data; any thread may read.
#pragma once
#include <cstdint>

#include "act/story_actor/story_actor_names.h"

namespace CharacterAct::YOMIBITO_ComBehavior {

// Positions in ActListA (the combat tree's numbers).
namespace YomibitoAct {
enum : int32_t {
    INIT = 0,
    STAND = 1,
    TURN_LEFT = 2,
    TURN_RIGHT = 3,
    MOVE_TO_TARGET = 4,
    FAST_TO_TARGET = 5,
    MOVE_BACK = 6,
    ATTACK = 7,
    DOUBLE_ATTACK = 8,
    PUT_ATTACK = 9,
    MASKED_ATTACK = 10,
    STAND_GRAPPLE = 11,
    DOWN_GRAPPLE = 12,
    DAMAGE_REACTION_MASKOFF = 13,
    DAMAGE_REACTION_L = 14,
    DAMAGE_REACTION_L2 = 15,
    DEAD_REACTION = 16,
    DEAD_REACTION2 = 17,
    WARP_RANDOM = 18,
    WARP_RANDOM_GET_MASK = 19,
    EQUIP_MASK = 20,
    GRASP = 21,
    WAIT_STAND = 22,
    MOVE_BACK_ATTACK = 23,
    MOVE_WARP = 24,
    DOWN_MOVE_WARP = 25,
    STAND_GRAPPLE_WARP = 26,
    DAMAGE_REACTION_BREAK_BOX = 27,
    DAMAGE_REACTION_BREAK_BOX2 = 28,
    SAFE_WARP = 29,
    CMN_ENEMY_STAND = 30,
    CMN_ENEMY_STAND_TURN = 31,
    EVENT_CMN_WARP_APPEAR = 32,
    JIDOU_M14A_KOYAS_DOUKUTSU_WALK = 33,
    EV_FUJOU_COMBAT = 34,
    CMN_SNEAK_WANDERING_WALK = 35,
    CMN_SNEAK_WANDERING_LOOK = 36,
    CMN_SNEAK_WATCHMOVE_TURN = 37,
    CMN_SNEAK_WATCHMOVE_WALK = 38,
    CMN_SNEAK_WATCHMOVE_WARP = 39,
    CMN_SNEAK_DAMAGE_STUN = 40,
    BUDDY_GRAPPLE = 41,
    BUDDY_TO_SAFE = 42,
};
}  // namespace YomibitoAct

// Positions in ActListB (the move controller's numbers): 0-28 as in list A.
namespace YomibitoMoveAct {
enum : int32_t {
    CMN_ENEMY_STAND = 29,
    CMN_ENEMY_STAND_TURN = 30,
    EVENT_CMN_WARP_APPEAR = 31,
    JIDOU_M14A_KOYAS_DOUKUTSU_WALK = 32,
    EV_FUJOU_COMBAT = 33,
    CMN_SNEAK_WANDERING_WALK = 34,
    CMN_SNEAK_WANDERING_LOOK = 35,
    CMN_SNEAK_WATCHMOVE_TURN = 36,
    CMN_SNEAK_WATCHMOVE_WALK = 37,
    CMN_SNEAK_WATCHMOVE_WARP = 38,
    CMN_SNEAK_DAMAGE_STUN = 39,
    BUDDY_GRAPPLE = 40,
    BUDDY_TO_SAFE = 41,
    SAFE_WARP = 42,
};
}  // namespace YomibitoMoveAct

// Positions in both mode lists.
namespace YomibitoMode {
enum : int32_t {
    MASK = 0,
    FACE = 1,
};
}  // namespace YomibitoMode

// Positions in the macro list.
namespace YomibitoMacro {
enum : int32_t {
    CMN_ENEMY_COMBAT = 0,
    CMN_ENEMY_STAND = 1,
    CMN_ENEMY_STAND_TURN = 2,
    YOMIBITO_BREAK_BOX = 3,
    CMN_ENEMY_WARP_APPEAR = 4,
    CMN_ENEMY_WARP_BACK_APPEAR = 5,
    CMN_ENEMY_WARP_SURPRISE_APPEAR = 6,
    YOMIBITO_JIDOU_M13A_HITAN_STAND = 7,
    YOMIBITO_FUJOU_COMBAT = 8,
    YOMIBITO_JIDOU_M14A_KOYAS_DOUKUTSU_WALK = 9,
    CMN_SNEAK_WANDERING_WALK = 10,
    CMN_SNEAK_WANDERING_STAND = 11,
    CMN_SNEAK_WANDERING_LOOK = 12,
    CMN_SNEAK_WATCHMOVE_TURN = 13,
    CMN_SNEAK_WATCHMOVE_WALK = 14,
    CMN_SNEAK_WATCHMOVE_WARP = 15,
    CMN_SNEAK_COMBAT_MODE = 16,
    CMN_SNEAK_DAMAGE_STUN = 17,
};
}  // namespace YomibitoMacro

// YOMIBITO's character type.
constexpr int32_t kYomibitoType = 38;

constexpr int32_t kYomibitoActCount = 43;
constexpr int32_t kYomibitoModeCount = 2;
constexpr int32_t kYomibitoMacroCount = 18;

// The mode list (both sides) and the macro list.
StoryActor::NameList YomibitoModeNames();
StoryActor::NameList YomibitoMacroNames();

}  // namespace CharacterAct::YOMIBITO_ComBehavior
