// What MUSUBIME's and TADASUME's name lists have alike at the same
// positions: the first 12 move states (INIT to MOVE_RIGHT), the normal and
// the guard mode, and the first eight act macros (the common three, then
// each kind's own five box grasps). Each kind's lists begin with these and
// its state, mode and macro numbers take them in.
//
// Immutable data; any thread may read.
#pragma once
#include <cstdint>

#include "act/story_actor/story_actor_names.h"

namespace CharacterAct::PairNames {

namespace SharedState {
enum : int32_t {
    INIT = 0,
    STAND = 1,
    GRASP = 2,
    DEAD_REACTION = 3,
    DAMAGE_REACTION = 4,
    MORROW_REACTION = 5,
    WARP_RANDOM = 6,
    DOWN_MOVE_WARP = 7,
    MOVE_TO_TARGET = 8,
    MOVE_BACK = 9,
    MOVE_LEFT = 10,
    MOVE_RIGHT = 11,
};
}  // namespace SharedState
constexpr int32_t kSharedStateCount = 12;

namespace SharedMode {
enum : int32_t {
    NORMAL = 0,
    GUARD = 1,
};
}  // namespace SharedMode

namespace SharedMacro {
enum : int32_t {
    CMN_ENEMY_COMBAT = 0,
    CMN_ENEMY_STAND = 1,
    CMN_ENEMY_STAND_TURN = 2,
    HAKOGRASP_ST = 3,
    HAKOGRASP_SLIDE_R = 4,
    HAKOGRASP_SLIDE_L = 5,
    HAKOGRASP_STOP = 6,
    HAKOGRASP_CLOSER = 7,
};
}  // namespace SharedMacro

inline constexpr Character::ActNameView kSharedStates[] = {
    StoryActor::ListName("INIT"),  // 0
    StoryActor::ListName("STAND"),  // 1
    StoryActor::ListName("GRASP"),  // 2
    StoryActor::ListName("DEAD_REACTION"),  // 3
    StoryActor::ListName("DAMAGE_REACTION"),  // 4
    StoryActor::ListName("MORROW_REACTION"),  // 5
    StoryActor::ListName("WARP_RANDOM"),  // 6
    StoryActor::ListName("DOWN_MOVE_WARP"),  // 7
    StoryActor::ListName("MOVE_TO_TARGET"),  // 8
    StoryActor::ListName("MOVE_BACK"),  // 9
    StoryActor::ListName("MOVE_LEFT"),  // 10
    StoryActor::ListName("MOVE_RIGHT"),  // 11
};
// The macros both kinds name alike (the box grasps carry the kind's name).
inline constexpr Character::ActNameView kCommonMacros[] = {
    StoryActor::ListName("CMN_ENEMY_COMBAT"),  // 0
    StoryActor::ListName("CMN_ENEMY_STAND"),  // 1
    StoryActor::ListName("CMN_ENEMY_STAND_TURN"),  // 2
};
static_assert(sizeof(kSharedStates) / sizeof(kSharedStates[0]) == kSharedStateCount);

}  // namespace CharacterAct::PairNames
