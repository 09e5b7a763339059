// The names TORIKO and TORIKO_EX share at the same positions: the first 25
// move states (INIT to GRASP), the first 26 acts (the same states in the
// movement root's order, with MOVE_WARP and FAST_MOVE_TO_TARGET) and the
// first three modes. Each kind's lists begin with these and go on with its
// own names (the move states: kFirstMoves, kLaterStates; the acts:
// kFirstMoves, kLaterActs); the kinds' state, act and mode numbers take
// these in.
//
// Immutable data; any thread may read.
#pragma once
#include <cstdint>
#include <iterator>

#include "act/story_actor/story_actor_names.h"

namespace CharacterAct::TorikoNames {

namespace FirstMoves {
enum : int32_t {
    INIT = 0,
    STAND = 1,
    TURN_LEFT = 2,
    TURN_RIGHT = 3,
    MOVE_LEFT = 4,
    MOVE_RIGHT = 5,
    MOVE_TO_TARGET = 6,
};
}  // namespace FirstMoves

namespace SharedState {
using namespace FirstMoves;
enum : int32_t {
    WARP_RANDOM = 7,
    ATTACK = 8,
    ATTACK2 = 9,
    DAMAGE_REACTION_L = 10,
    DAMAGE_REACTION_L2 = 11,
    DEAD_REACTION = 12,
    RESET_ACTION = 13,
    MOVE_BACK = 14,
    LOOK_AROUND = 15,
    SQUEAL = 16,
    SQUEAL_REACT = 17,
    GROUND_APPEAR = 18,
    FAST_MOVE_TO_TARGET = 19,
    STAND_GRAPPLE = 20,
    DOWN_GRAPPLE = 21,
    WATER_GRAPPLE_WARP = 22,
    WATER_GRAPPLE = 23,
    GRASP = 24,
};
}  // namespace SharedState
constexpr int32_t kSharedStateCount = 25;

namespace SharedAct {
using namespace FirstMoves;
enum : int32_t {
    MOVE_BACK = 7,
    MOVE_WARP = 8,
    WARP_RANDOM = 9,
    RESET_ACTION = 10,
    ATTACK = 11,
    ATTACK2 = 12,
    DAMAGE_REACTION_L = 13,
    DAMAGE_REACTION_L2 = 14,
    DEAD_REACTION = 15,
    LOOK_AROUND = 16,
    SQUEAL = 17,
    SQUEAL_REACT = 18,
    GROUND_APPEAR = 19,
    STAND_GRAPPLE = 20,
    DOWN_GRAPPLE = 21,
    WATER_GRAPPLE_WARP = 22,
    WATER_GRAPPLE = 23,
    GRASP = 24,
    FAST_MOVE_TO_TARGET = 25,
};
}  // namespace SharedAct
constexpr int32_t kSharedActCount = 26;

namespace SharedMode {
enum : int32_t {
    TORIKO_COMBAT_MODE = 0,
    TORIKO_PROWL_MODE = 1,
    TORIKO_SQUEAL_MODE = 2,
};
}  // namespace SharedMode
constexpr int32_t kSharedModeCount = 3;

inline constexpr Character::ActNameView kFirstMoves[] = {
    StoryActor::ListName("INIT"),  // 0
    StoryActor::ListName("STAND"),  // 1
    StoryActor::ListName("TURN_LEFT"),  // 2
    StoryActor::ListName("TURN_RIGHT"),  // 3
    StoryActor::ListName("MOVE_LEFT"),  // 4
    StoryActor::ListName("MOVE_RIGHT"),  // 5
    StoryActor::ListName("MOVE_TO_TARGET"),  // 6
};
inline constexpr Character::ActNameView kLaterStates[] = {
    StoryActor::ListName("WARP_RANDOM"),  // 7
    StoryActor::ListName("ATTACK"),  // 8
    StoryActor::ListName("ATTACK2"),  // 9
    StoryActor::ListName("DAMAGE_REACTION_L"),  // 10
    StoryActor::ListName("DAMAGE_REACTION_L2"),  // 11
    StoryActor::ListName("DEAD_REACTION"),  // 12
    StoryActor::ListName("RESET_ACTION"),  // 13
    StoryActor::ListName("MOVE_BACK"),  // 14
    StoryActor::ListName("LOOK_AROUND"),  // 15
    StoryActor::ListName("SQUEAL"),  // 16
    StoryActor::ListName("SQUEAL_REACT"),  // 17
    StoryActor::ListName("GROUND_APPEAR"),  // 18
    StoryActor::ListName("FAST_MOVE_TO_TARGET"),  // 19
    StoryActor::ListName("STAND_GRAPPLE"),  // 20
    StoryActor::ListName("DOWN_GRAPPLE"),  // 21
    StoryActor::ListName("WATER_GRAPPLE_WARP"),  // 22
    StoryActor::ListName("WATER_GRAPPLE"),  // 23
    StoryActor::ListName("GRASP"),  // 24
};
inline constexpr Character::ActNameView kLaterActs[] = {
    StoryActor::ListName("MOVE_BACK"),  // 7
    StoryActor::ListName("MOVE_WARP"),  // 8
    StoryActor::ListName("WARP_RANDOM"),  // 9
    StoryActor::ListName("RESET_ACTION"),  // 10
    StoryActor::ListName("ATTACK"),  // 11
    StoryActor::ListName("ATTACK2"),  // 12
    StoryActor::ListName("DAMAGE_REACTION_L"),  // 13
    StoryActor::ListName("DAMAGE_REACTION_L2"),  // 14
    StoryActor::ListName("DEAD_REACTION"),  // 15
    StoryActor::ListName("LOOK_AROUND"),  // 16
    StoryActor::ListName("SQUEAL"),  // 17
    StoryActor::ListName("SQUEAL_REACT"),  // 18
    StoryActor::ListName("GROUND_APPEAR"),  // 19
    StoryActor::ListName("STAND_GRAPPLE"),  // 20
    StoryActor::ListName("DOWN_GRAPPLE"),  // 21
    StoryActor::ListName("WATER_GRAPPLE_WARP"),  // 22
    StoryActor::ListName("WATER_GRAPPLE"),  // 23
    StoryActor::ListName("GRASP"),  // 24
    StoryActor::ListName("FAST_MOVE_TO_TARGET"),  // 25
};
inline constexpr Character::ActNameView kSharedModes[] = {
    StoryActor::ListName("TORIKO_COMBAT_MODE"),  // 0
    StoryActor::ListName("TORIKO_PROWL_MODE"),  // 1
    StoryActor::ListName("TORIKO_SQUEAL_MODE"),  // 2
};
static_assert(std::size(kFirstMoves) + std::size(kLaterStates) == kSharedStateCount);
static_assert(std::size(kFirstMoves) + std::size(kLaterActs) == kSharedActCount);
static_assert(std::size(kSharedModes) == kSharedModeCount);

}  // namespace CharacterAct::TorikoNames
