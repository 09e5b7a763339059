// TORIKO_EX's name lists: 36 move states on the decision side, 38 acts on
// the movement side (the same names in another order plus MOVE_WARP and
// SAFE_WARP, which nothing requests), six modes (the same on both sides)
// and 13 act macros. The host's act table maps a move state to the act of
// the same name.
//
// Immutable data; any thread may read.
#pragma once
#include <cstdint>

#include "act/group_b/toriko_shared_names.h"
#include "act/story_actor/story_actor_names.h"

namespace CharacterAct::TORIKO_EX_ComBehavior {

// Positions in TorikoExMoveStateNames: what the decision leaves write.
namespace TorikoExState {
using namespace TorikoNames::SharedState;
enum : int32_t {
    EV_STAND_LOOP = 25,
    EV_JIDOU_STAND = 26,
    EV_WARP_WATER_GRAPPLE = 27,
    EV_CRAWL_STAND_LOOP = 28,
    EV_MOVE_LEFT = 29,
    EV_MOVE_RIGHT = 30,
    EV_MOVE_TO_TARGET = 31,
    EV_ATTACK = 32,
    EV_ATTACK_WARP = 33,
    EV_SQUEAL = 34,
    EV_DAMAGE_REACTION_L = 35,
};
}  // namespace TorikoExState

// Positions in TorikoExActNames: what the movement root switches on. The
// event acts are the event states two places on, after SAFE_WARP.
namespace TorikoExAct {
using namespace TorikoNames::SharedAct;
enum : int32_t {
    SAFE_WARP = 26,
    EV_STAND_LOOP = 27,
    EV_JIDOU_STAND = 28,
    EV_WARP_WATER_GRAPPLE = 29,
    EV_CRAWL_STAND_LOOP = 30,
    EV_MOVE_LEFT = 31,
    EV_MOVE_RIGHT = 32,
    EV_MOVE_TO_TARGET = 33,
    EV_ATTACK = 34,
    EV_ATTACK_WARP = 35,
    EV_SQUEAL = 36,
    EV_DAMAGE_REACTION_L = 37,
};
}  // namespace TorikoExAct

// Positions in TorikoExDecideModeNames and TorikoExMoveModeNames (the same
// six names).
namespace TorikoExMode {
using namespace TorikoNames::SharedMode;
enum : int32_t {
    TORIKO_EX_TUTO_LOCKON_MODE = 3,
    TORIKO_EX_TUTO_MORROW_MODE = 4,
    TORIKO_EX_TUTO_CHANCE_MODE = 5,
};
}  // namespace TorikoExMode

// Positions in TorikoExMacroNames.
namespace TorikoExMacro {
enum : int32_t {
    GROUND_APPEAR = 0,
    TORIKO_STAND_LOOP = 1,
    TORIKO_CHANGE_STATE_COMBAT = 2,
    TORIKO_JIDOU_STAND = 3,
    TORIKO_WARP_WATER_GRAPPLE = 4,
    TORIKO_CRAWL_STAND_LOOP = 5,
    TORIKO_EX_TUTO_STAND = 6,
    TORIKO_EX_TUTO_LOCKON = 7,
    TORIKO_EX_TUTO_MORROW = 8,
    TORIKO_EX_TUTO_CHANCE = 9,
    TORIKO_EX_TUTO_END = 10,
    CMN_SNEAK_WANDERING_WALK = 11,
    CMN_SNEAK_WANDERING_STAND = 12,
};
}  // namespace TorikoExMacro

constexpr int32_t kTorikoExStateCount = 36;
constexpr int32_t kTorikoExActCount = 38;
constexpr int32_t kTorikoExDecideModeCount = 6;
constexpr int32_t kTorikoExMoveModeCount = 6;
constexpr int32_t kTorikoExMacroCount = 13;

StoryActor::NameList TorikoExMoveStateNames();
StoryActor::NameList TorikoExActNames();
StoryActor::NameList TorikoExDecideModeNames();
StoryActor::NameList TorikoExMoveModeNames();
StoryActor::NameList TorikoExMacroNames();

}  // namespace CharacterAct::TORIKO_EX_ComBehavior
