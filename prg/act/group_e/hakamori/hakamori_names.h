// HAKAMORI's name lists: 47 acts (one list for the tree and the move
// controller), two mode lists that number the same modes differently (the
// move list lacks "HAKAMORI_STAFF_WARP_MODE", so from index 3 on a mode is
// one lower there) and 18 act macros.
//
// Immutable data; any thread may read.
#pragma once
#include <cstdint>

#include "act/story_actor/story_actor_names.h"

namespace CharacterAct::HAKAMORI_ComBehavior {

// Positions in the act list (both sides).
namespace HakamoriAct {
enum : int32_t {
    INIT = 0,
    STAND = 1,
    TURN_LEFT = 2,
    TURN_RIGHT = 3,
    MOVE_TO_TARGET = 4,
    MOVE_BACK = 5,
    ATTACK = 6,
    SHOOT = 7,
    DAMAGE_REACTION_L = 8,
    DAMAGE_REACTION_L2 = 9,
    DEAD_REACTION = 10,
    KNOCK_GROUND = 11,
    REVIVE_WAIT = 12,
    REVIVE = 13,
    KNOCK_WARP = 14,
    DOWN_ATTACK = 15,
    MOVE_SLIDE_LEFT = 16,
    MOVE_SLIDE_RIGHT = 17,
    FIRE_SET = 18,
    DASH_ATTACK = 19,
    MOVE_WARP = 20,
    REVIVE_WAIT_LOOP = 21,
    REVIVE_MEMBER_WARP = 22,
    REVIVE_MEMBER = 23,
    REVIVE_DEAD = 24,
    STAFF_WARP = 25,
    WARP_RANDOM = 26,
    DASH_ATTACK_CALL = 27,
    DASH_ATTACK_CALL_WAIT = 28,
    FIRE_SET_CALL = 29,
    FIRE_SET_CALL_WAIT = 30,
    MORROW_REACTION = 31,
    CMN_ENEMY_STAND = 32,
    CMN_ENEMY_STAND_TURN = 33,
    EVENT_CMN_WARP_APPEAR = 34,
    WALK_IN_WITH_BUDDY = 35,
    CMN_SNEAK_WANDERING_WALK = 36,
    CMN_SNEAK_WANDERING_LOOK = 37,
    CMN_SNEAK_WATCHMOVE_TURN = 38,
    CMN_SNEAK_WATCHMOVE_WALK = 39,
    CMN_SNEAK_WATCHMOVE_WARP = 40,
    CMN_SNEAK_DAMAGE_STUN = 41,
    BUDDY_GRAPPLE = 42,
    BUDDY_TO_SAFE = 43,
    SAFE_WARP = 44,
    EV_SIT_DOWN = 45,
    EV_STAND_UP = 46,
};
}  // namespace HakamoriAct

// Positions in the combat mode list (the tree's numbers).
namespace HakamoriMode {
enum : int32_t {
    COMBAT = 0,
    WAIT = 1,
    REVIVE_WARP = 2,
    STAFF_WARP = 3,
    REVIVE = 4,
    DASH_ATTACK_CALL = 5,
    DASH_ATTACK_READY = 6,
    DASH_ATTACK_FAILURE = 7,
    FIRE_SET_CALL = 8,
    FIRE_SET_READY = 9,
    FIRE_SET_FAILURE = 10,
    STAFF_WAIT = 11,
    STAFF_REVIVE = 12,
};
}  // namespace HakamoriMode

// Positions in the move mode list (the move controller's numbers).
namespace HakamoriMoveMode {
enum : int32_t {
    COMBAT = 0,
    WAIT = 1,
    REVIVE_WARP = 2,
    REVIVE = 3,
    DASH_ATTACK_CALL = 4,
    DASH_ATTACK_READY = 5,
    DASH_ATTACK_FAILURE = 6,
    FIRE_SET_CALL = 7,
    FIRE_SET_READY = 8,
    FIRE_SET_FAILURE = 9,
    STAFF_WAIT = 10,
    STAFF_REVIVE = 11,
};
}  // namespace HakamoriMoveMode

// Positions in the macro list.
namespace HakamoriMacro {
enum : int32_t {
    CMN_ENEMY_COMBAT = 0,
    CMN_ENEMY_STAND = 1,
    CMN_ENEMY_STAND_TURN = 2,
    CMN_ENEMY_WARP_APPEAR = 3,
    CMN_ENEMY_WARP_BACK_APPEAR = 4,
    CMN_ENEMY_WARP_SURPRISE_APPEAR = 5,
    HAKAMORI_WALK_IN_WITH_BUDDY = 6,
    HAKAMORI_JIDOU_M13A_MYIGS_SPELL_STAND = 7,
    CMN_SNEAK_WANDERING_WALK = 8,
    CMN_SNEAK_WANDERING_STAND = 9,
    CMN_SNEAK_WANDERING_LOOK = 10,
    CMN_SNEAK_WATCHMOVE_TURN = 11,
    CMN_SNEAK_WATCHMOVE_WALK = 12,
    CMN_SNEAK_WATCHMOVE_WARP = 13,
    CMN_SNEAK_COMBAT_MODE = 14,
    CMN_SNEAK_DAMAGE_STUN = 15,
    HAKAMORI_SIT_DOWN = 16,
    HAKAMORI_STAND_UP = 17,
};
}  // namespace HakamoriMacro

// HAKAMORI's character type, and that of the staffs it plants.
constexpr int32_t kHakamoriType = 37;
constexpr int32_t kHakamoriStaffType = 74;

constexpr int32_t kHakamoriActCount = 47;
constexpr int32_t kHakamoriModeCount = 13;
constexpr int32_t kHakamoriMoveModeCount = 12;
constexpr int32_t kHakamoriMacroCount = 18;

// The two mode lists and the macro list.
StoryActor::NameList HakamoriModeNames();
StoryActor::NameList HakamoriMoveModeNames();
StoryActor::NameList HakamoriMacroNames();

}  // namespace CharacterAct::HAKAMORI_ComBehavior
