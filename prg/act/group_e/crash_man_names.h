// CRASH_MAN's name lists: 26 acts (lists A and B are one list, so the
// combat tree and the move controller number acts alike), two combat modes
// (no move mode list: the move controller sees every mode as a negative
// index) and six act macros.
//
// Immutable data; any thread may read.
#pragma once
#include <cstdint>

#include "act/story_actor/story_actor_names.h"

namespace CharacterAct::CRASH_MAN_ComBehavior {

// Positions in ActListA (and in the move controller's list).
namespace CrashManAct {
enum : int32_t {
    STAND = 0,
    GRASP = 1,
    DEAD_REACTION = 2,
    MORROW_REACTION = 3,
    DAMAGE_REACTION = 4,
    WARP_RANDOM = 5,
    MOVE_WARP = 6,
    TURN_WARP = 7,
    ATTACK_WARP = 8,
    TURN_LEFT = 9,
    TURN_RIGHT = 10,
    MOVE_FRONT = 11,
    MOVE_FRONT_FAST = 12,
    DASH_CLOSE = 13,
    CLIMB_GRAPPLE = 14,
    DOWN_GRAPPLE = 15,
    LEGS_GRAPPLE = 16,
    SURPRIZE_LEGS_GRAPPLE = 17,
    APPEAR = 18,
    PAIN = 19,
    EVENT_CMN_STAND = 20,
    EVENT_CMN_STAND_TURN = 21,
    EVENT_CMN_WARP_APPEAR = 22,
    BUDDY_GRAPPLE = 23,
    BUDDY_TO_SAFE = 24,
    SAFE_WARP = 25,
};
}  // namespace CrashManAct

// Positions in the combat mode list.
namespace CrashManMode {
enum : int32_t {
    NORMAL = 0,
    EVENT = 1,
};
}  // namespace CrashManMode

// Positions in the macro list.
namespace CrashManMacro {
enum : int32_t {
    CMN_ENEMY_STAND = 0,
    CMN_ENEMY_STAND_TURN = 1,
    CMN_ENEMY_COMBAT = 2,
    CMN_ENEMY_WARP_APPEAR = 3,
    CMN_ENEMY_WARP_BACK_APPEAR = 4,
    CMN_ENEMY_WARP_SURPRISE_APPEAR = 5,
};
}  // namespace CrashManMacro

// CRASH_MAN's character type.
constexpr int32_t kCrashManType = 39;

constexpr int32_t kCrashManActCount = 26;
constexpr int32_t kCrashManModeCount = 2;
constexpr int32_t kCrashManMacroCount = 6;

StoryActor::NameList CrashManModeNames();
StoryActor::NameList CrashManMacroNames();

}  // namespace CharacterAct::CRASH_MAN_ComBehavior
