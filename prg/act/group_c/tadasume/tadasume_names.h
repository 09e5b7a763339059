// TADASUME's name lists: 43 move states (the decision and
// the movement side hand over two tables with the same names in the same
// order), six modes (both sides alike; entries 3-5 name the partner's modes
// and the pair marker) and 14 act macros.
//
// Immutable data; any thread may read.
#pragma once
#include <cstdint>

#include "act/group_c/pair/pair_names.h"
#include "act/story_actor/story_actor_names.h"

namespace CharacterAct::TADASUME_ComBehavior {

// Positions in both move-state lists.
namespace TadaState {
using namespace PairNames::SharedState;
enum : int32_t {
    CLOSE_BOX = 12,
    ATTACK = 13,
    MIRROR_ATTACK = 14,
    STAND_GRAPPLE = 15,
    DOWN_FACE_GRAPPLE = 16,
    DOWN_CHEST_GRAPPLE = 17,
    TURN_LEFT = 18,
    TURN_RIGHT = 19,
    DAMAGE_WARP = 20,
    BACK_SLIDE_MOVE = 21,
    MODE_CHANGE = 22,
    GUARD_STAND = 23,
    GUARD_MOVE_TO_TARGET = 24,
    GUARD_MOVE_LEFT = 25,
    GUARD_MOVE_RIGHT = 26,
    GUARD_ATTACK = 27,
    GUARD_STAND_GRAPPLE = 28,
    WARP_ATTACK1 = 29,
    WARP_ATTACK2 = 30,
    WARP_ATTACK3 = 31,
    WARP_ATTACK4 = 32,
    CHANGE_WARP_CALL = 33,
    SAFE_WARP = 34,
    CMN_ENEMY_STAND = 35,
    CMN_ENEMY_STAND_TURN = 36,
    HAKOGRASP_ST = 37,
    HAKOGRASP_SLIDE_R = 38,
    HAKOGRASP_SLIDE_L = 39,
    HAKOGRASP_STOP = 40,
    HAKOGRASP_CLOSER = 41,
    EVENT_CMN_WARP_APPEAR = 42,
};
}  // namespace TadaState

// Positions in both mode lists.
namespace TadaMode {
using namespace PairNames::SharedMode;
enum : int32_t {
    CHANGE_WARP_READY = 2,
    MUSUBIME_NORMAL = 3,
    MUSUBIME_CHANGE_WARP_CALL = 4,
    PAIR = 5,
};
}  // namespace TadaMode

// Positions in the act-macro list.
namespace TadaMacro {
using namespace PairNames::SharedMacro;
enum : int32_t {
    CMN_ENEMY_WARP_APPEAR = 8,
    CMN_ENEMY_WARP_BACK_APPEAR = 9,
    CMN_ENEMY_WARP_SURPRISE_APPEAR = 10,
    ZARNE_STAND_01 = 11,
    ZARNE_STAND_02 = 12,
    ZARNE_STAND_03 = 13,
};
}  // namespace TadaMacro

constexpr int32_t kTadasumeStateCount = 43;
constexpr int32_t kTadasumeModeCount = 6;
constexpr int32_t kTadasumeMacroCount = 14;

// Two tables with equal contents each: the decision side's and the movement side's.
StoryActor::NameList TadasumeDecideStateNames();
StoryActor::NameList TadasumeMoveStateNames();
StoryActor::NameList TadasumeDecideModeNames();
StoryActor::NameList TadasumeMoveModeNames();
StoryActor::NameList TadasumeMacroNames();

}  // namespace CharacterAct::TADASUME_ComBehavior
