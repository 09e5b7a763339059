// KILLER's name lists: 74 acts (lists A and B hold the same names in the
// same order, so the combat tree and the move controller number acts
// alike), six combat modes, five move modes and 23 act macros.
//
// Immutable data; any thread may read.
#pragma once
#include <cstdint>

#include "act/story_actor/story_actor_names.h"

namespace CharacterAct::KILLER_ComBehavior {

// Positions in ActListA (and in ActListB).
namespace KillerAct {
enum : int32_t {
    INIT = 0,
    STAND = 1,
    TURN_LEFT = 2,
    TURN_RIGHT = 3,
    MOVE_TO_TARGET = 4,
    RUN_TO_TARGET = 5,
    MOVE_BACK = 6,
    MOVE_LEFT = 7,
    MOVE_RIGHT = 8,
    ATTACK = 9,
    DOUBLE_ATTACK1 = 10,
    DOUBLE_ATTACK2 = 11,
    SLASH_CHARGE = 12,
    THRUST_CHARGE = 13,
    HIDE_CHARGE = 14,
    SLASH_ATTACK = 15,
    SLASH_ATTACK_AFTER = 16,
    THRUST_ATTACK = 17,
    THRUST_ATTACK_AFTER = 18,
    TURN_ATTACK = 19,
    AVOID_LEFT = 20,
    AVOID_RIGHT = 21,
    LOOK_AROUND = 22,
    BLOOD_PUT = 23,
    FIRE_ON = 24,
    FIRE_OFF = 25,
    DAMAGE_REACTION_L = 26,
    DAMAGE_REACTION_L2 = 27,
    DAMAGE_REACTION_FIRE_HITBACK = 28,
    DAMAGE_REACTION_FIRE_HITBACK2 = 29,
    DAMAGE_REACTION_WEAPON_HITBACK = 30,
    DAMAGE_REACTION_WEAPON_HITBACK2 = 31,
    DAMAGE_REACTION_FF = 32,
    DAMAGE_REACTION_FF2 = 33,
    DEAD_REACTION = 34,
    BURN = 35,
    BURN_DEAD = 36,
    HIDE_WARP = 37,
    HIDE_MOVE = 38,
    HIDE_BACK = 39,
    HIDE_LEFT_MOVE = 40,
    HIDE_RIGHT_MOVE = 41,
    RUN_AWAY_TURN = 42,
    RUN_AWAY = 43,
    MOVE_WARP = 44,
    KILL_GRAPPLE = 45,
    GRASP = 46,
    WARP_ATTACK_CHARGE = 47,
    WARP_ATTACK_WARP = 48,
    WARP_ATTACK_RECHARGE = 49,
    WARP_ATTACK_SLASH = 50,
    HIDE_GRAPPLE_WARP = 51,
    LOST_STAND = 52,
    LOST_LOOK_AROUND = 53,
    HIDE_DAMAGE_REACTION_L = 54,
    HIDE_DAMAGE_REACTION_L2 = 55,
    HIDE_DAMAGE_REACTION_S = 56,
    JIDOU_M03A_OIRAN_POOL_STAND = 57,
    JIDOU_M03A_OIRAN_YAMAM_RUN = 58,
    MYIGM_BREAK_TOITA = 59,
    CMN_ENEMY_STAND = 60,
    CMN_ENEMY_STAND_TURN = 61,
    EVENT_CMN_WARP_APPEAR = 62,
    M12A_TREE_APPEAR = 63,
    KILLER_JIDOU_M06A_JYUKA_BREAK_EYES_WITH_NURE_MIKO = 64,
    CMN_SNEAK_WANDERING_WALK = 65,
    CMN_SNEAK_WANDERING_LOOK = 66,
    CMN_SNEAK_WATCHMOVE_TURN = 67,
    CMN_SNEAK_WATCHMOVE_WALK = 68,
    CMN_SNEAK_WATCHMOVE_WARP = 69,
    CMN_SNEAK_DAMAGE_STUN = 70,
    BUDDY_GRAPPLE = 71,
    BUDDY_TO_SAFE = 72,
    SAFE_WARP = 73,
};
}  // namespace KillerAct

// Positions in the combat mode list; the move mode list has no burning
// mode, so its 3 and 4 are the two hitback modes (only 0 and 1 agree).
namespace KillerMode {
enum : int32_t {
    COMBAT = 0,
    HIDE = 1,
    PROWL = 2,
    BURN = 3,
    FIRE_HITBACK = 4,
    NO_WEAPON = 5,
};
}  // namespace KillerMode

// Positions in the macro list.
namespace KillerMacro {
enum : int32_t {
    CMN_ENEMY_COMBAT = 0,
    CMN_ENEMY_STAND = 1,
    CMN_ENEMY_STAND_TURN = 2,
    KILLER_FIRE_HITBACK = 3,
    KILLER_WEAPON_HITBACK = 4,
    KILLER_JIDOU_M03A_OIRAN_POOL_STAND = 5,
    KILLER_JIDOU_M03A_OIRAN_YAMAM_RUN = 6,
    KILLER_JIDOU_M03A_OIRAN_YAMAM_RUN_RETURN = 7,
    KILLER_MYIGM_BREAK_TOITA = 8,
    CMN_ENEMY_WARP_APPEAR = 9,
    CMN_ENEMY_WARP_BACK_APPEAR = 10,
    CMN_ENEMY_WARP_SURPRISE_APPEAR = 11,
    KILLER_M12A_TREE_APPEAR = 12,
    KILLER_TREE_APPEAR = 13,
    KILLER_JIDOU_M06A_JYUKA_BREAK_EYES_WITH_NURE_MIKO = 14,
    CMN_SNEAK_WANDERING_WALK = 15,
    CMN_SNEAK_WANDERING_STAND = 16,
    CMN_SNEAK_WANDERING_LOOK = 17,
    CMN_SNEAK_WATCHMOVE_TURN = 18,
    CMN_SNEAK_WATCHMOVE_WALK = 19,
    CMN_SNEAK_WATCHMOVE_WARP = 20,
    CMN_SNEAK_COMBAT_MODE = 21,
    CMN_SNEAK_DAMAGE_STUN = 22,
};
}  // namespace KillerMacro

// KILLER's character type.
constexpr int32_t kKillerType = 36;

constexpr int32_t kKillerActCount = 74;
constexpr int32_t kKillerMacroCount = 23;

StoryActor::NameList KillerComModeNames();
StoryActor::NameList KillerMoveModeNames();
StoryActor::NameList KillerMacroNames();

}  // namespace CharacterAct::KILLER_ComBehavior
