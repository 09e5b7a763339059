// The sleep behaviour's name lists: 10 acts, the same for decision and
// movement (so the act table is the identity), and 10 act macros. Both
// mode lists are empty.
//
// Immutable data; any thread may read.
#pragma once
#include <cstdint>

#include "act/story_actor/story_actor_names.h"

namespace CharacterAct::SLEEP_ComBehavior {

// Positions in SleepActNames.
namespace SleepAct {
enum : int32_t {
    STAND = 0,
    VOZI_SLEEP = 1,
    VUD_SLEEP = 2,
    VUD_SIT_SLEEP = 3,
    DIZ_SLEEP = 4,
    DIZ_SLEEP_WITH_DAVI = 5,
    DAVI_SLEEP_WITH_DIZ = 6,
    ZIDIZE_SLEEP = 7,
    ZUVEDO_SLEEP_A = 8,
    ZUVEDO_SLEEP_B = 9,
};
}  // namespace SleepAct

constexpr int32_t kSleepActCount = 10;
constexpr int32_t kSleepMacroCount = 10;

StoryActor::NameList SleepActNames();
StoryActor::NameList SleepMacroNames();

}  // namespace CharacterAct::SLEEP_ComBehavior
