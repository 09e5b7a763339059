// The numbers of HAKOME_K and HAKOME_G: the positions of the acts, the tree modes
// and the act macros in their lists (see group_f_numbers.h).
//
// Immutable data; any thread may read.
#pragma once
#include <cstdint>

namespace CharacterAct::GroupF {

// HAKOME_K.
namespace HakomeKAct {
enum : int32_t {
    STAND = 0,
    GRASP = 1,
    DAMAGE_REACTION_DROPDOWN = 2,
    DAMAGE_REACTION_CRAWL = 3,
    MORROW_REACTION = 4,
    DEAD_REACTION_DROPDOWN = 5,
    DEAD_REACTION_CRAWL = 6,
    WARP_RANDOM = 7,
    MOVE_WARP = 8,
    ATTACK_WARP = 9,
    TURN_LEFT = 10,
    TURN_RIGHT = 11,
    MOVE_TO_TARGET = 12,
    MOVE_BACK = 13,
    MOVE_LEFT = 14,
    MOVE_RIGHT = 15,
    MOVE_UP = 16,
    MOVE_DOWN = 17,
    FLYING_ATTACK = 18,
    FLYING_ATTACK_BACK = 19,
    FLYING_DOWN_GRAPPLE = 20,
    FLYING_GRAPPLE = 21,
    CRAWL_TO_FLYING = 22,
    INBOX = 23,
    EVENT_CMN_STAND = 24,
    EVENT_CMN_STAND_TURN = 25,
    EVENT_CMN_WARP_APPEAR = 26,
    M06A_CRAWL = 27,
    M08A_BOXOUT = 28,
    EVENT_BOXOUT_COMBAT = 29,
    CMN_SNEAK_WANDERING_WALK = 30,
    CMN_SNEAK_WANDERING_LOOK = 31,
    CMN_SNEAK_WATCHMOVE_TURN = 32,
    CMN_SNEAK_WATCHMOVE_WALK = 33,
    CMN_SNEAK_WATCHMOVE_WARP = 34,
    CMN_SNEAK_DAMAGE_STUN = 35,
    BUDDY_GRAPPLE = 36,
    BUDDY_TO_SAFE = 37,
    SAFE_WARP = 38,
};
constexpr int32_t kCount = 39;
}  // namespace HakomeKAct
namespace HakomeKMode {
enum : int32_t {
    FLYING = 0,
    CRAWL = 1,
    EVENT = 2,
};
constexpr int32_t kCount = 3;
}  // namespace HakomeKMode
namespace HakomeKMacro {
enum : int32_t {
    CMN_ENEMY_STAND = 0,
    CMN_ENEMY_STAND_TURN = 1,
    CMN_ENEMY_COMBAT = 2,
    CMN_ENEMY_WARP_APPEAR = 3,
    CMN_ENEMY_WARP_BACK_APPEAR = 4,
    CMN_ENEMY_WARP_SURPRISE_APPEAR = 5,
    HAKOME_M06A_CRAWL = 6,
    HAKOME_M08A_BOXOUT = 7,
    HAKOME_BOXOUT_COMBAT = 8,
    HAKOME_BOXOUT_COMBAT2 = 9,
    CMN_SNEAK_WANDERING_WALK = 10,
    CMN_SNEAK_WANDERING_STAND = 11,
    CMN_SNEAK_WANDERING_LOOK = 12,
    CMN_SNEAK_WATCHMOVE_TURN = 13,
    CMN_SNEAK_WATCHMOVE_WALK = 14,
    CMN_SNEAK_WATCHMOVE_WARP = 15,
    CMN_SNEAK_COMBAT_MODE = 16,
    CMN_SNEAK_DAMAGE_STUN = 17,
};
constexpr int32_t kCount = 18;
}  // namespace HakomeKMacro

// HAKOME_G.
namespace HakomeGAct {
enum : int32_t {
    STAND = 0,
    GRASP = 1,
    DAMAGE_REACTION_DROPDOWN = 2,
    DAMAGE_REACTION_GROUND = 3,
    DAMAGE_REACTION_CRAWL = 4,
    MORROW_REACTION = 5,
    DEAD_REACTION_DROPDOWN = 6,
    DEAD_REACTION_GROUND = 7,
    DEAD_REACTION_CRAWL = 8,
    WARP_TO_FLYING = 9,
    WARP_TO_CRAWL = 10,
    WARP_TO_GROUND = 11,
    FLYING_ATTACK_WARP = 12,
    CRAWL_GRAPPLE_WARP = 13,
    ANGUISH_WARP = 14,
    TURN_LEFT = 15,
    TURN_RIGHT = 16,
    MOVE_TO_TARGET = 17,
    MOVE_BACK = 18,
    MOVE_LEFT = 19,
    MOVE_RIGHT = 20,
    MOVE_UP = 21,
    MOVE_DOWN = 22,
    FLYING_ATTACK = 23,
    FLYING_ATTACK_BACK = 24,
    FLYING_DOWN_GRAPPLE = 25,
    STAND_GRAPPLE = 26,
    CRAWL_GRAPPLE = 27,
    CRAWL_TO_FLYING = 28,
    ANGUISH = 29,
    INBOX = 30,
    EVENT_CMN_STAND = 31,
    EVENT_CMN_STAND_TURN = 32,
    EVENT_CMN_WARP_APPEAR = 33,
    EVENT_SHOWS_FROM_CORNER = 34,
    EVENT_BOX_APPEAR = 35,
    BUDDY_GRAPPLE = 36,
    BUDDY_TO_SAFE = 37,
    SAFE_WARP = 38,
};
constexpr int32_t kCount = 39;
}  // namespace HakomeGAct
namespace HakomeGMode {
enum : int32_t {
    FLYING = 0,
    GROUND = 1,
    CRAWL = 2,
    EVENT = 3,
};
constexpr int32_t kCount = 4;
}  // namespace HakomeGMode
namespace HakomeGMacro {
enum : int32_t {
    CMN_ENEMY_STAND = 0,
    CMN_ENEMY_STAND_TURN = 1,
    CMN_ENEMY_COMBAT = 2,
    CMN_ENEMY_WARP_APPEAR = 3,
    CMN_ENEMY_WARP_BACK_APPEAR = 4,
    CMN_ENEMY_WARP_SURPRISE_APPEAR = 5,
    RUVARU_SHOWS_FROM_CORNER = 6,
    HAKOME_G_BOX_APPEAR = 7,
    HAKOME_G_M10A_2F_SOUKO_FRONT_STAND = 8,
};
constexpr int32_t kCount = 9;
}  // namespace HakomeGMacro

}  // namespace CharacterAct::GroupF
