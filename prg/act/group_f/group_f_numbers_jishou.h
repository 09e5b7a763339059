// The numbers of JISHOU_K and JISHOU_G: the positions of the acts, the tree modes
// and the act macros in their lists (see group_f_numbers.h).
//
// Immutable data; any thread may read.
#pragma once
#include <cstdint>

namespace CharacterAct::GroupF {

// JISHOU_K.
namespace JishouKAct {
enum : int32_t {
    INIT = 0,
    STAND = 1,
    GRASP = 2,
    DEAD_REACTION = 3,
    MORROW_REACTION = 4,
    DAMAGE_REACTION = 5,
    WARP_RANDOM = 6,
    WARP_DRAW_KNIFE = 7,
    MOVE_WARP = 8,
    TURN_LEFT = 9,
    TURN_RIGHT = 10,
    MOVE_TO_TARGET = 11,
    MOVE_BACK = 12,
    ATTACK = 13,
    DASH_ATTACK = 14,
    DASH_ATTACK_IMMEDIATE = 15,
    DASH_GRAPPLE = 16,
    DASH_GRAPPLE_IMMEDIATE = 17,
    DOWN_GRAPPLE = 18,
    SUICIDE_GRAPPLE = 19,
    FEINT_RIGHT = 20,
    FEINT_ATTACK = 21,
    DRAW_KNIFE = 22,
    CROUCH = 23,
    EVENT_CMN_STAND = 24,
    EVENT_CMN_STAND_TURN = 25,
    EVENT_CMN_WARP_APPEAR = 26,
    CMN_SNEAK_WANDERING_WALK = 27,
    CMN_SNEAK_WANDERING_LOOK = 28,
    CMN_SNEAK_WATCHMOVE_TURN = 29,
    CMN_SNEAK_WATCHMOVE_WALK = 30,
    CMN_SNEAK_WATCHMOVE_WARP = 31,
    CMN_SNEAK_DAMAGE_STUN = 32,
    BUDDY_GRAPPLE = 33,
    BUDDY_TO_SAFE = 34,
    SAFE_WARP = 35,
};
constexpr int32_t kCount = 36;
}  // namespace JishouKAct
namespace JishouKMode {
enum : int32_t {
    NO_KNIFE = 0,
    NECK_KNIFE = 1,
    KNIFE = 2,
    CHANCE = 3,
    EVENT = 4,
};
constexpr int32_t kCount = 5;
}  // namespace JishouKMode
namespace JishouKMacro {
enum : int32_t {
    HIT_KNIFE = 0,
    CMN_ENEMY_STAND = 1,
    CMN_ENEMY_STAND_TURN = 2,
    CMN_ENEMY_COMBAT = 3,
    CMN_ENEMY_WARP_APPEAR = 4,
    CMN_ENEMY_WARP_BACK_APPEAR = 5,
    CMN_ENEMY_WARP_SURPRISE_APPEAR = 6,
    CMN_SNEAK_WANDERING_WALK = 7,
    CMN_SNEAK_WANDERING_STAND = 8,
    CMN_SNEAK_WANDERING_LOOK = 9,
    CMN_SNEAK_WATCHMOVE_TURN = 10,
    CMN_SNEAK_WATCHMOVE_WALK = 11,
    CMN_SNEAK_WATCHMOVE_WARP = 12,
    CMN_SNEAK_COMBAT_MODE = 13,
    CMN_SNEAK_DAMAGE_STUN = 14,
};
constexpr int32_t kCount = 15;
}  // namespace JishouKMacro

// JISHOU_G.
namespace JishouGAct {
enum : int32_t {
    INIT = 0,
    STAND = 1,
    GRASP = 2,
    DEAD_REACTION = 3,
    MORROW_REACTION = 4,
    DAMAGE_REACTION = 5,
    WARP_RANDOM = 6,
    MOVE_WARP = 7,
    TURN_LEFT = 8,
    TURN_RIGHT = 9,
    MOVE_TO_TARGET = 10,
    MOVE_BACK = 11,
    ATTACK = 12,
    DASH_ATTACK = 13,
    DASH_GRAPPLE = 14,
    DASH_GRAPPLE_IMMEDIATE = 15,
    DOWN_GRAPPLE = 16,
    LIVE_DASH_GRAPPLE = 17,
    FEINT_RIGHT = 18,
    FEINT_ATTACK = 19,
    CROUCH = 20,
    SUICIDE = 21,
    EVENT_CMN_STAND = 22,
    EVENT_CMN_STAND_TURN = 23,
    EVENT_CMN_WARP_APPEAR = 24,
    EVENT_KINDAN = 25,
    EVENT_BLOOD_STAND = 26,
    EVENT_BLOOD_COMBAT = 27,
    EVENT_LIVE_WALK = 28,
    BUDDY_GRAPPLE = 29,
    BUDDY_TO_SAFE = 30,
    SAFE_WARP = 31,
};
constexpr int32_t kCount = 32;
}  // namespace JishouGAct
namespace JishouGMode {
enum : int32_t {
    LIVE = 0,
    SUICIDED = 1,
    EVENT = 2,
};
constexpr int32_t kCount = 3;
}  // namespace JishouGMode
namespace JishouGMacro {
enum : int32_t {
    HIT_KNIFE = 0,
    CMN_ENEMY_STAND = 1,
    CMN_ENEMY_STAND_TURN = 2,
    CMN_ENEMY_COMBAT = 3,
    CMN_ENEMY_WARP_APPEAR = 4,
    CMN_ENEMY_WARP_BACK_APPEAR = 5,
    CMN_ENEMY_WARP_SURPRISE_APPEAR = 6,
    JISHOU_G_KINDAN = 7,
    JISHOU_G_BLOOD_STAND = 8,
    JISHOU_G_BLOOD_COMBAT = 9,
    JISHOU_G_WALK_LOOP = 10,
    JISHOU_G_STAND = 11,
};
constexpr int32_t kCount = 12;
}  // namespace JishouGMacro

}  // namespace CharacterAct::GroupF
