// MUSUBIME's name lists: 45 move states (the decision and
// the movement side hand over two tables with the same names in the same
// order), six modes (both sides alike; entries 3-5 name the partner's modes
// and the pair marker) and ten act macros.
//
// Immutable data; any thread may read.
#pragma once
#include <cstdint>

#include "act/group_c/pair/pair_names.h"
#include "act/story_actor/story_actor_names.h"

namespace CharacterAct::MUSUBIME_ComBehavior {

// Positions in both move-state lists.
namespace MusuState {
using namespace PairNames::SharedState;
enum : int32_t {
    SHOOT1 = 12,
    GUARD_MOVE_LEFT_SHOOT_MIRROR = 13,
    GUARD_MOVE_RIGHT_SHOOT_MIRROR = 14,
    GUARD_MOVE_LEFT_SHOOT_GRAPPLE = 15,
    GUARD_MOVE_RIGHT_SHOOT_GRAPPLE = 16,
    CLOSE_BOX = 17,
    MIRROR_ATTACK = 18,
    STAND_GRAPPLE = 19,
    DOWN_FACE_GRAPPLE = 20,
    DOWN_CHEST_GRAPPLE = 21,
    TURN_LEFT = 22,
    TURN_RIGHT = 23,
    BACK_SLIDE_MOVE = 24,
    MODE_CHANGE = 25,
    GUARD_STAND = 26,
    GUARD_MOVE_TO_TARGET = 27,
    GUARD_MOVE_LEFT = 28,
    GUARD_MOVE_RIGHT = 29,
    GUARD_ATTACK = 30,
    GUARD_STAND_GRAPPLE = 31,
    DAMAGE_WARP_GRAPPLE = 32,
    GUARD_BACK_SLIDE_MOVE_SHOOT = 33,
    CHANGE_WARP_CALL = 34,
    SAFE_WARP = 35,
    CMN_ENEMY_STAND = 36,
    CMN_ENEMY_STAND_TURN = 37,
    HAKOGRASP_ST = 38,
    HAKOGRASP_SLIDE_R = 39,
    HAKOGRASP_SLIDE_L = 40,
    HAKOGRASP_STOP = 41,
    HAKOGRASP_CLOSER = 42,
    WALK_IN_WITH_BUDDY = 43,
    EVENT_KUMITUKI = 44,
};
}  // namespace MusuState

// Positions in both mode lists.
namespace MusuMode {
using namespace PairNames::SharedMode;
enum : int32_t {
    CHANGE_WARP_CALL = 2,
    TADASUME_NORMAL = 3,
    TADASUME_CHANGE_WARP_READY = 4,
    PAIR = 5,
};
}  // namespace MusuMode

// Positions in the act-macro list.
namespace MusuMacro {
using namespace PairNames::SharedMacro;
enum : int32_t {
    WALK_IN_WITH_BUDDY = 8,
    KUMITUKI = 9,
};
}  // namespace MusuMacro

constexpr int32_t kMusubimeStateCount = 45;
constexpr int32_t kMusubimeModeCount = 6;
constexpr int32_t kMusubimeMacroCount = 10;

// Two tables with equal contents each: the decision side's and the movement side's.
StoryActor::NameList MusubimeDecideStateNames();
StoryActor::NameList MusubimeMoveStateNames();
StoryActor::NameList MusubimeDecideModeNames();
StoryActor::NameList MusubimeMoveModeNames();
StoryActor::NameList MusubimeMacroNames();

}  // namespace CharacterAct::MUSUBIME_ComBehavior
