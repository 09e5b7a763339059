// ISAME_LOW (type 41): its act, mode and macro lists.
#include <iterator>

#include "act/group_e/group_e_builders.h"
#include "act/group_e/isame_low/isame_low_names.h"

namespace CharacterAct::ISAME_LOW_ComBehavior {
namespace {

using StoryActor::ListName;

// One act list and one mode list serve both sides.
constexpr Character::ActNameView kLowActs[] = {
    ListName("INIT"),  // 0
    ListName("STAND"),  // 1
    ListName("MOVE_LEFT"),  // 2
    ListName("MOVE_RIGHT"),  // 3
    ListName("WARP_RANDOM"),  // 4
    ListName("TEST"),  // 5
    ListName("EVENT_STAND1"),  // 6
    ListName("EVENT_STAND2"),  // 7
    ListName("EVENT_STAND3"),  // 8
    ListName("EVENT_STAND4"),  // 9
    ListName("EVENT_STAND5"),  // 10
    ListName("EVENT_DEAD"),  // 11
};

constexpr Character::ActNameView kLowModes[] = {
    ListName("ISAME_LOW_NORMAL_MODE"),  // 0
    ListName("ISAME_LOW_EVENT_MODE"),  // 1
};

constexpr Character::ActNameView kLowMacros[] = {
    ListName("ISAME_LOW_STAND1"),  // 0
    ListName("ISAME_LOW_STAND2"),  // 1
    ListName("ISAME_LOW_STAND3"),  // 2
    ListName("ISAME_LOW_STAND4"),  // 3
    ListName("ISAME_LOW_STAND5"),  // 4
    ListName("ISAME_LOW_DEAD"),  // 5
};

static_assert(std::size(kLowActs) == kIsameLowActCount);
static_assert(std::size(kLowModes) == kIsameLowModeCount);
static_assert(std::size(kLowMacros) == kIsameLowMacroCount);

}  // namespace

StoryActor::NameList ActListA() { return StoryActor::ListOf(kLowActs); }

StoryActor::NameList IsameLowModeNames() { return StoryActor::ListOf(kLowModes); }
StoryActor::NameList IsameLowMacroNames() { return StoryActor::ListOf(kLowMacros); }

}  // namespace CharacterAct::ISAME_LOW_ComBehavior
