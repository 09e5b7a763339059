// The numbers of TOBIORI_K and TOBIORI_G: the positions of the acts, the tree modes
// and the act macros in their lists (see group_f_numbers.h).
//
// Immutable data; any thread may read.
#pragma once
#include <cstdint>

namespace CharacterAct::GroupF {

// TOBIORI_K.
namespace TobioriKAct {
enum : int32_t {
    INIT = 0,
    STAND = 1,
    GRASP = 2,
    DEAD_REACTION_GROUND = 3,
    DEAD_REACTION_FLYING = 4,
    DAMAGE_REACTION_FLYING = 5,
    DAMAGE_REACTION_FRONT = 6,
    DAMAGE_REACTION_BACK = 7,
    MORROW_REACTION_GROUND = 8,
    MORROW_REACTION_FLYING = 9,
    WARP_RANDOM = 10,
    TURN_LEFT_AWAY = 11,
    TURN_RIGHT_AWAY = 12,
    MOVE_AWAY = 13,
    ATTACK = 14,
    STAND_GRAPPLE_FRONT = 15,
    STAND_GRAPPLE_BACK = 16,
    DOWN_GRAPPLE = 17,
    DROP_GRAPPLE = 18,
    LOOK_BACK_WARP_ATTACK = 19,
    CROUCH = 20,
    STANDUP = 21,
    BREAKDOWN = 22,
    KEEP_ABOVE = 23,
    RISE_ABOVE = 24,
    EVENT_CMN_STAND = 25,
    EVENT_CMN_STAND_TURN = 26,
    EVENT_CMN_WARP_APPEAR = 27,
    EVENT_TRANCE_STAND = 28,
    CMN_SNEAK_WANDERING_WALK = 29,
    CMN_SNEAK_WANDERING_LOOK = 30,
    CMN_SNEAK_WATCHMOVE_TURN = 31,
    CMN_SNEAK_WATCHMOVE_WALK = 32,
    CMN_SNEAK_WATCHMOVE_WARP = 33,
    CMN_SNEAK_DAMAGE_STUN = 34,
    BUDDY_GRAPPLE = 35,
    BUDDY_TO_SAFE = 36,
    SAFE_WARP = 37,
};
constexpr int32_t kCount = 38;
}  // namespace TobioriKAct
namespace TobioriKMode {
enum : int32_t {
    NORMAL = 0,
    EVENT = 1,
};
constexpr int32_t kCount = 2;
}  // namespace TobioriKMode
namespace TobioriKMacro {
enum : int32_t {
    CMN_ENEMY_STAND = 0,
    CMN_ENEMY_STAND_TURN = 1,
    CMN_ENEMY_COMBAT = 2,
    CMN_ENEMY_WARP_APPEAR = 3,
    CMN_ENEMY_WARP_BACK_APPEAR = 4,
    CMN_ENEMY_WARP_SURPRISE_APPEAR = 5,
    TOBIORI_K_JIDOU_M03A_OIRAN_GAKE_STAND = 6,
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
}  // namespace TobioriKMacro

// TOBIORI_G.
namespace TobioriGAct {
enum : int32_t {
    INIT = 0,
    STAND = 1,
    GRASP = 2,
    DEAD_REACTION_GROUND = 3,
    DEAD_REACTION_FLYING = 4,
    DAMAGE_REACTION_FLYING = 5,
    DAMAGE_REACTION_FRONT = 6,
    DAMAGE_REACTION_BACK = 7,
    MORROW_REACTION_GROUND = 8,
    MORROW_REACTION_FLYING = 9,
    WARP_RANDOM = 10,
    WARP_ABOVE = 11,
    TURN_LEFT = 12,
    TURN_RIGHT = 13,
    TURN_LEFT_AWAY = 14,
    TURN_RIGHT_AWAY = 15,
    MOVE_FRONT = 16,
    MOVE_PUSHED = 17,
    MOVE_PUSHED_FAKE = 18,
    DROP_ATTACK = 19,
    DOWN_GRAPPLE = 20,
    SPEEDUP_GRAPPLE = 21,
    FINAL_DROP_ATTACK = 22,
    STANDUP = 23,
    BREAKDOWN = 24,
    KEEP_ABOVE = 25,
    EVENT_CMN_STAND = 26,
    EVENT_CMN_STAND_TURN = 27,
    EVENT_CMN_WARP_APPEAR = 28,
    EV_JIDOU_OIRAN_GAKE_STAND = 29,
    EV_OIRAN_GAKE_FALL = 30,
    EV_JYUKA_GAKE_FALL = 31,
    EV_JYUKA_GAKE_FALL_TO_COMBAT = 32,
    TOBIORI_G_JIDOU_M04A_RYOKA_ROOF_FALL = 33,
    BUDDY_GRAPPLE = 34,
    BUDDY_TO_SAFE = 35,
    SAFE_WARP = 36,
};
constexpr int32_t kCount = 37;
}  // namespace TobioriGAct
namespace TobioriGMode {
enum : int32_t {
    GROUND = 0,
    EVENT = 1,
};
constexpr int32_t kCount = 2;
}  // namespace TobioriGMode
namespace TobioriGMacro {
enum : int32_t {
    CMN_ENEMY_STAND = 0,
    CMN_ENEMY_STAND_TURN = 1,
    CMN_ENEMY_COMBAT = 2,
    CMN_ENEMY_WARP_APPEAR = 3,
    CMN_ENEMY_WARP_BACK_APPEAR = 4,
    CMN_ENEMY_WARP_SURPRISE_APPEAR = 5,
    TOBIORI_G_JIDOU_M03A_OIRAN_GAKE_STAND = 6,
    TOBIORI_G_JIDOU_M03A_OIRAN_GAKE_FALL = 7,
    TOBIORI_G_JIDOU_M03A_JYUKA_GAKE_FALL = 8,
    TOBIORI_G_FALL_COMBAT = 9,
    TOBIORI_G_JIDOU_M04A_RYOKA_ROOF_FALL = 10,
};
constexpr int32_t kCount = 11;
}  // namespace TobioriGMacro

}  // namespace CharacterAct::GroupF
