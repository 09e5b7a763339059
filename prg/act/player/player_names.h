// The player behaviour's static name lists: the 76 acts (an act is its
// position in PlayerActNames), the 3 decision modes and the 90 act macros
// the trees address by position. The lists are constant arrays, shared by
// every player character; each is handed out as a (first, end) pair.
//
// Immutable data; any thread may read.
#pragma once
#include <cstdint>

namespace Act {
class Blackboard;
}
namespace Character {
struct ActNameView;
}

namespace CharacterAct::PLAYER_ComBehavior {

// Positions in PlayerActNames, named as the list names them.
namespace PlayerAct {
enum : int32_t {
    STAND_IN_DEFAULT = 0,
    STAND_MANUAL = 1,
    STAND_ZAVURO_CHANGE_STATUS_SP = 2,
    STAND_ZAVURO_CHANGE_STATUS_NORMAL = 3,
    STAND = 4,
    STAND_BATTLE_END = 5,
    STAND_ZAVURO_CONCENTRATION = 6,
    STAND_ZAVURO_CONCENTRATION_OUT = 7,
    PAD_TURN = 8,
    MANUAL_TURN = 9,
    MANUAL_TURN_TO_TARGET = 10,
    MANUAL_TURN_WITH_CAMRESET = 11,
    PAD_WALK = 12,
    PAD_WALK_OUT = 13,
    MANUAL_WALK = 14,
    MANUAL_WALK_OUT = 15,
    MANUAL_WALK_BACK = 16,
    MANUAL_WALK_BACK_OUT = 17,
    PAD_RUN_IN = 18,
    PAD_RUN = 19,
    PAD_RUN_OUT = 20,
    MANUAL_RUN = 21,
    MANUAL_RUN_TO_TARGET_IN = 22,
    MANUAL_RUN_TO_TARGET = 23,
    MANUAL_RUN_OUT = 24,
    CAM_IN_INIT = 25,
    CAM_IN = 26,
    CAM_WALK = 27,
    CAM_SHOT = 28,
    CAM_OUT = 29,
    DMG_FRONT_S = 30,
    DMG_FRONT_L = 31,
    DMG_BACK_S = 32,
    DMG_BACK_L = 33,
    DOWN_DMG_FRONT_CHECK_AVOID = 34,
    DOWN_DMG_FRONT = 35,
    DOWN_ENDURE_FRONT = 36,
    DOWN_DMG_BACK_CHECK_AVOID = 37,
    DOWN_DMG_BACK = 38,
    DOWN_ENDURE_BACK = 39,
    FACE_UP = 40,
    FACE_UP_INSTANT = 41,
    FACE_UP_TO_STAND = 42,
    FACE_UP_CAM = 43,
    FACE_UP_CAM_OUT = 44,
    GRAPPLE_ATTACK = 45,
    GRAPPLE_DEFENCE_TO_CAM = 46,
    GRAPPLE_DEFENCE_TO_OUT = 47,
    GRAPPLE_DEFENCE_CAM_IN = 48,
    GRAPPLE_DEFENCE_CAM = 49,
    GRAPPLE_OUT = 50,
    AVOID = 51,
    CRAWL = 52,
    CRAWL_BACK = 53,
    CRAWL_TO_STAND = 54,
    CRAWL_TO_STAND_NO_INTERP = 55,
    PAD_CRAWL_WALK = 56,
    PAD_CRAWL_WALK_OUT = 57,
    PAD_CRAWL_WALK_BACK = 58,
    PAD_CRAWL_WALK_BACK_OUT = 59,
    PAD_CRAWL_TO_BACK = 60,
    PAD_BACK_TO_CRAWL = 61,
    MANUAL_CRAWL_WALK = 62,
    MANUAL_CRAWL_WALK_OUT = 63,
    MANUAL_CRAWL_BACK = 64,
    MANUAL_CRAWL_BACK_OUT = 65,
    CRAWL_CAM_IN = 66,
    CRAWL_CAM = 67,
    CRAWL_CAM_OUT = 68,
    EVENT_OPEN_DOOR_LOCKED = 69,
    EVENT_PROD_TO_STAND = 70,
    EVENT_PROD_LOOP = 71,
    EVENT_PROD_FORCE_LOOP = 72,
    EVENT_GRAPPLE_IN = 73,
    EVENT_GRAPPLE_CAM = 74,
    EVENT_GRAPPLE_OUT = 75,
};
}  // namespace PlayerAct

// Positions in PlayerModeNames.
namespace PlayerMode {
enum : int32_t {
    PLAYER_ETC = 0,
    PLAYER_GRAPPLE_CAMECHECK = 1,
    PLAYER_GRAPPLE_CAMECHECK_END = 2,
};
}  // namespace PlayerMode

constexpr int32_t kPlayerActCount = 76;
constexpr int32_t kPlayerModeCount = 3;
constexpr int32_t kPlayerMacroCount = 90;

struct PlayerNameList {
    const Character::ActNameView* first;
    const Character::ActNameView* end;
};

PlayerNameList PlayerActNames();
PlayerNameList PlayerModeNames();
PlayerNameList PlayerMacroNames();

// Whether an act lies in first..last (inclusive), and whether the act the
// blackboard's NextAct holds does (its default when the key is unset).
constexpr bool IsActIn(int32_t act, int32_t first, int32_t last) { return first <= act && act <= last; }
bool IsNextActIn(const Act::Blackboard& blackboard, int32_t first, int32_t last);

}  // namespace CharacterAct::PLAYER_ComBehavior
