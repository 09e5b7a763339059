// KAGOME's name lists: 42 move states (the decision and the movement side
// hand over the same names in the same order, so a move state has one
// number on both sides), four decision modes (the movement
// list is their first three: the event mode reaches the movement root as a
// negative index) and 15 act macros.
//
// Immutable data; any thread may read.
#pragma once
#include <cstdint>

#include "act/story_actor/story_actor_names.h"

namespace CharacterAct::KAGOME_ComBehavior {

// Positions in KagomeMoveStateNames (the decision and movement sides share
// one list).
namespace KagomeState {
enum : int32_t {
    STAND = 0,
    GRASP = 1,
    DEAD_REACTION = 2,
    MORROW_REACTION = 3,
    DAMAGE_REACTION = 4,
    WARP_RANDOM = 5,
    WARP_FAST_RISE = 6,
    WARP_FAST_RISE_BARRIER = 7,
    WARP_FAKE = 8,
    WARP_ATTACK = 9,
    WARP_DASH_ATTACK = 10,
    WARP_LIE_GRAPPLE = 11,
    WARP_UPSIDEDOWN_GRAPPLE = 12,
    WARP_DISTURB = 13,
    TURN_LEFT = 14,
    TURN_RIGHT = 15,
    MOVE_TO_TARGET = 16,
    MOVE_BACKWARD = 17,
    MOVE_UP = 18,
    MOVE_DOWN = 19,
    MOVE_LEFT = 20,
    MOVE_RIGHT = 21,
    ATTACK = 22,
    DASH_ATTACK = 23,
    LIE_GRAPPLE = 24,
    UPSIDEDOWN_GRAPPLE = 25,
    DOWN_GRAPPLE = 26,
    HAIR_ATTACK = 27,
    WRITHE = 28,
    PAIN = 29,
    EVENT_CMN_STAND = 30,
    EVENT_CMN_STAND_TURN = 31,
    EVENT_CMN_WARP_APPEAR = 32,
    CMN_SNEAK_WANDERING_WALK = 33,
    CMN_SNEAK_WANDERING_LOOK = 34,
    CMN_SNEAK_WATCHMOVE_TURN = 35,
    CMN_SNEAK_WATCHMOVE_WALK = 36,
    CMN_SNEAK_WATCHMOVE_WARP = 37,
    CMN_SNEAK_DAMAGE_STUN = 38,
    BUDDY_GRAPPLE = 39,
    BUDDY_TO_SAFE = 40,
    SAFE_WARP = 41,
};
}  // namespace KagomeState

// Positions in KagomeDecideModeNames (the movement list holds 0-2).
namespace KagomeMode {
enum : int32_t {
    NORMAL = 0,
    ANGRY = 1,
    SAVAGE = 2,
    EVENT = 3,
};
}  // namespace KagomeMode

// Positions in KagomeMacroNames.
namespace KagomeMacro {
enum : int32_t {
    CMN_ENEMY_STAND = 0,
    CMN_ENEMY_STAND_TURN = 1,
    CMN_ENEMY_COMBAT = 2,
    CMN_ENEMY_WARP_APPEAR = 3,
    CMN_ENEMY_WARP_BACK_APPEAR = 4,
    CMN_ENEMY_WARP_SURPRISE_APPEAR = 5,
    KAGOME_KINDAN = 6,
    CMN_SNEAK_WANDERING_WALK = 7,
    CMN_SNEAK_WANDERING_STAND = 8,
    CMN_SNEAK_WANDERING_LOOK = 9,
    CMN_SNEAK_WATCHMOVE_TURN = 10,
    CMN_SNEAK_WATCHMOVE_WALK = 11,
    CMN_SNEAK_WATCHMOVE_WARP = 12,
    CMN_SNEAK_COMBAT_MODE = 13,
    CMN_SNEAK_DAMAGE_STUN = 14,
};
}  // namespace KagomeMacro

constexpr int32_t kKagomeStateCount = 42;
constexpr int32_t kKagomeDecideModeCount = 4;
constexpr int32_t kKagomeMoveModeCount = 3;
constexpr int32_t kKagomeMacroCount = 15;

StoryActor::NameList KagomeMoveStateNames();
StoryActor::NameList KagomeDecideModeNames();
StoryActor::NameList KagomeMoveModeNames();
StoryActor::NameList KagomeMacroNames();

}  // namespace CharacterAct::KAGOME_ComBehavior
