#include "act/sleep/sleep_names.h"

namespace CharacterAct::SLEEP_ComBehavior {
namespace {

using StoryActor::ListName;

constexpr Character::ActNameView kSleepActs[] = {
    ListName("STAND"),                // 0
    ListName("VOZI_SLEEP"),           // 1
    ListName("VUD_SLEEP"),            // 2
    ListName("VUD_SIT_SLEEP"),        // 3
    ListName("DIZ_SLEEP"),            // 4
    ListName("DIZ_SLEEP_WITH_DAVI"),  // 5
    ListName("DAVI_SLEEP_WITH_DIZ"),  // 6
    ListName("ZIDIZE_SLEEP"),         // 7
    ListName("ZUVEDO_SLEEP_A"),       // 8
    ListName("ZUVEDO_SLEEP_B"),       // 9
};

constexpr Character::ActNameView kSleepMacros[] = {
    ListName("SLEEP_STAND"),           // 0
    ListName("SLEEP_VOZI"),            // 1
    ListName("SLEEP_VUD"),             // 2
    ListName("SLEEP_VUD_SIT"),         // 3
    ListName("SLEEP_DIZ"),             // 4
    ListName("SLEEP_DIZ_WITH_DAVI"),   // 5
    ListName("SLEEP_DAVI_WITH_DIZ"),   // 6
    ListName("SLEEP_ZIDIZE"),          // 7
    ListName("SLEEP_ZUVEDO_A"),        // 8
    ListName("SLEEP_ZUVEDO_B"),        // 9
};

static_assert(sizeof(kSleepActs) / sizeof(kSleepActs[0]) == kSleepActCount);
static_assert(sizeof(kSleepMacros) / sizeof(kSleepMacros[0]) == kSleepMacroCount);

}  // namespace

StoryActor::NameList SleepActNames() { return StoryActor::ListOf(kSleepActs); }
StoryActor::NameList SleepMacroNames() { return StoryActor::ListOf(kSleepMacros); }

}  // namespace CharacterAct::SLEEP_ComBehavior
