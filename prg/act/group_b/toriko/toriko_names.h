// TORIKO's name lists: 52 move states on the decision side, 53 acts on the
// movement side (the same names in another order plus MOVE_WARP, which no
// decision requests), five decision modes (the movement list is the first
// four) and 39 act macros. The host's act table maps a move state to the
// act of the same name.
//
// Immutable data; any thread may read.
#pragma once
#include <cstdint>

#include "act/group_b/toriko_shared_names.h"
#include "act/story_actor/story_actor_names.h"

namespace CharacterAct::TORIKO_ComBehavior {

// The event states and the companion's two: positions 27 to 51 of both
// the move-state and the act list.
namespace TorikoEvent {
enum : int32_t {
    EV_STAND = 27,
    EV_JIDOU_STAND = 28,
    EV_WARP_WATER_GRAPPLE = 29,
    EV_DOWN_STAND = 30,
    EV_FUJOU = 31,
    EV_UP_YUKASHITA = 32,
    TEST_EV_MOVE_TO_POSITION = 33,
    CMN_ENEMY_STAND = 34,
    CMN_ENEMY_STAND_TURN = 35,
    EVENT_CMN_WARP_APPEAR = 36,
    EV_HAND_GROUND = 37,
    EVENT_WALK_BATTLE_IN = 38,
    EV_WALL_HAND_BATTLE = 39,
    JIDOU_M03A_JYUKA_RIVET_TEMANEKI = 40,
    JIDOU_M08A_HITAN_WATER_FLOAT = 41,
    EV_M10A_SHOWROOM_WALK = 42,
    TORIKO_EVENT_WALK = 43,
    CMN_SNEAK_WANDERING_WALK = 44,
    CMN_SNEAK_WANDERING_LOOK = 45,
    CMN_SNEAK_WATCHMOVE_TURN = 46,
    CMN_SNEAK_WATCHMOVE_WALK = 47,
    CMN_SNEAK_WATCHMOVE_WARP = 48,
    CMN_SNEAK_DAMAGE_STUN = 49,
    BUDDY_GRAPPLE = 50,
    BUDDY_TO_SAFE = 51,
};
}  // namespace TorikoEvent

// Positions in TorikoMoveStateNames: what the decision leaves write.
namespace TorikoState {
using namespace TorikoNames::SharedState;
using namespace TorikoEvent;
enum : int32_t {
    MORROW_REACTION = 25,
    SAFE_WARP = 26,
};
}  // namespace TorikoState

// Positions in TorikoActNames: what the movement root switches on.
namespace TorikoAct {
using namespace TorikoNames::SharedAct;
using namespace TorikoEvent;
enum : int32_t {
    MORROW_REACTION = 26,
    SAFE_WARP = 52,
};
}  // namespace TorikoAct

// Positions in TorikoDecideModeNames (the movement list holds 0-3: DISABLED
// reaches the movement root as a negative index).
namespace TorikoMode {
using namespace TorikoNames::SharedMode;
enum : int32_t {
    TORIKO_TUTO_LOCKON_MODE = 3,
    DISABLED = 4,
};
}  // namespace TorikoMode

// Positions in TorikoMacroNames.
namespace TorikoMacro {
enum : int32_t {
    CMN_ENEMY_COMBAT = 0,
    CMN_ENEMY_STAND = 1,
    CMN_ENEMY_STAND_TURN = 2,
    GROUND_APPEAR = 3,
    TORIKO_STAND = 4,
    TORIKO_CHANGE_STATE_COMBAT = 5,
    TORIKO_JIDOU_STAND = 6,
    TORIKO_WARP_WATER_GRAPPLE = 7,
    TORIKO_DOWN_STAND = 8,
    TEST_TORIKO_MOVE_TO_POSITION = 9,
    TORIKO_FUJOU = 10,
    TORIKO_CRAWL_UP = 11,
    CMN_ENEMY_WARP_APPEAR = 12,
    CMN_ENEMY_WARP_BACK_APPEAR = 13,
    CMN_ENEMY_WARP_SURPRISE_APPEAR = 14,
    TORIKO_JIDOU_M04A_RYOKAN_WATER_STAND = 15,
    TORIKO_HAND_GROUND = 16,
    TORIKO_WALK_BATTLE_IN = 17,
    TORIKO_JIDOU_M08A_MYIGM_ANAAKI_DOWN_STAND = 18,
    TORIKO_JIDOU_M04A_KYUUKAN_BEHIND_STAND = 19,
    TORIKO_WALL_HAND_BATTLE = 20,
    TORIKO_M10A_SHOWROOM_STAND = 21,
    TORIKO_M10A_VOZI_ROOM_FRONT_STAND = 22,
    TORIKO4_M10A_SHOWROOM_STAND = 23,
    TORIKO4_M10A_VOZI_ROOM_FRONT_STAND = 24,
    TORIKO_JIDOU_M03A_JYUKA_RIVET_TEMANEKI = 25,
    TORIKO_JIDOU_M08A_HITAN_WATER_FLOAT = 26,
    TORIKO3_M10A_SHOWROOM_WALK = 27,
    TORIKO3_M10A_TO_VOZI_ROOM_WALK = 28,
    TORIKO_EVENT_WALK = 29,
    CMN_SNEAK_WANDERING_WALK = 30,
    CMN_SNEAK_WANDERING_STAND = 31,
    CMN_SNEAK_WANDERING_LOOK = 32,
    CMN_SNEAK_WATCHMOVE_TURN = 33,
    CMN_SNEAK_WATCHMOVE_WALK = 34,
    CMN_SNEAK_WATCHMOVE_WARP = 35,
    CMN_SNEAK_COMBAT_MODE = 36,
    CMN_SNEAK_DAMAGE_STUN = 37,
    TORIKO_EV_TUTO_LOCKON = 38,
};
}  // namespace TorikoMacro

constexpr int32_t kTorikoStateCount = 52;
constexpr int32_t kTorikoActCount = 53;
constexpr int32_t kTorikoDecideModeCount = 5;
constexpr int32_t kTorikoMoveModeCount = 4;
constexpr int32_t kTorikoMacroCount = 39;

StoryActor::NameList TorikoMoveStateNames();
StoryActor::NameList TorikoActNames();
StoryActor::NameList TorikoDecideModeNames();
StoryActor::NameList TorikoMoveModeNames();
StoryActor::NameList TorikoMacroNames();

}  // namespace CharacterAct::TORIKO_ComBehavior
