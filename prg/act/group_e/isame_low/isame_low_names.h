// ISAME_LOW's name lists and their positions: 12 acts (one list serves the
// combat tree and the move controller), two modes (one list for both
// sides) and six act macros.
//
// Immutable data; any thread may read.
#pragma once
#include <cstdint>

#include "act/story_actor/story_actor_names.h"

namespace CharacterAct::ISAME_LOW_ComBehavior {

// Positions in ActListA.
namespace IsameLowAct {
enum : int32_t {
    INIT = 0,
    STAND = 1,
    MOVE_LEFT = 2,
    MOVE_RIGHT = 3,
    WARP_RANDOM = 4,
    TEST = 5,
    EVENT_STAND1 = 6,
    EVENT_STAND5 = 10,
    EVENT_DEAD = 11,
};
}  // namespace IsameLowAct

// Positions in the mode list.
namespace IsameLowMode {
enum : int32_t {
    NORMAL = 0,
    EVENT = 1,
};
}  // namespace IsameLowMode

// ISAME_LOW's character type.
constexpr int32_t kIsameLowType = 41;

constexpr int32_t kIsameLowActCount = 12;
constexpr int32_t kIsameLowModeCount = 2;
constexpr int32_t kIsameLowMacroCount = 6;

StoryActor::NameList IsameLowModeNames();
StoryActor::NameList IsameLowMacroNames();

}  // namespace CharacterAct::ISAME_LOW_ComBehavior
