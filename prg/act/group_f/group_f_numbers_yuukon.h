// The numbers of YUUKON_K: the positions of the acts, the tree modes
// and the act macros in their lists (see group_f_numbers.h).
//
// Immutable data; any thread may read.
#pragma once
#include <cstdint>

namespace CharacterAct::GroupF {

// YUUKON_K.
namespace YuukonKAct {
enum : int32_t {
    STAND = 0,
    MOVE_TO_TARGET = 1,
    MOVE_TO_TARGET2 = 2,
    FRONT_ATTACK = 3,
    FRONT_TURN_ATTACK = 4,
    FRONT_GRAPPLE = 5,
    FRONT_DOWN_GRAPPLE = 6,
    DAMAGE_REACTION_L = 7,
    DAMAGE_REACTION_L2 = 8,
    MOVE_BACK = 9,
    MOVE_BACK2 = 10,
    BACK_ATTACK = 11,
    BACK_TURN_ATTACK = 12,
    BACK_GRAPPLE = 13,
    DOWN = 14,
    BOX_DOWN = 15,
    TURN_LEFT = 16,
    TURN_RIGHT = 17,
    DEAD_REACTION = 18,
    WARP_RANDOM = 19,
    MOVE_WARP = 20,
    GRASP = 21,
    BUDDY_GRAPPLE = 22,
    BUDDY_TO_SAFE = 23,
    SAFE_WARP = 24,
    BOSS_DIRECTION = 25,
    EV_BOX_DOWN = 26,
    CMN_ENEMY_STAND = 27,
    CMN_ENEMY_STAND_TURN = 28,
    EVENT_CMN_WARP_APPEAR = 29,
    BOX_OUT_BOSS_BATTLE = 30,
};
constexpr int32_t kCount = 31;
}  // namespace YuukonKAct
namespace YuukonKMode {
enum : int32_t {
    FRONT = 0,
    BACK = 1,
};
constexpr int32_t kCount = 2;
}  // namespace YuukonKMode
namespace YuukonKMacro {
enum : int32_t {
    CMN_ENEMY_COMBAT = 0,
    CMN_ENEMY_STAND = 1,
    CMN_ENEMY_STAND_TURN = 2,
    YUUKON_K_BOSS_DIRECTION = 3,
    YUUKON_K_KINDAN = 4,
    CMN_ENEMY_WARP_APPEAR = 5,
    CMN_ENEMY_WARP_BACK_APPEAR = 6,
    CMN_ENEMY_WARP_SURPRISE_APPEAR = 7,
    YUUKON_G_BOX_OUT_BOSS_BATTLE = 8,
    YUUKON_K_BOSS_DIRECTION_2 = 9,
};
constexpr int32_t kCount = 10;
}  // namespace YuukonKMacro

}  // namespace CharacterAct::GroupF
