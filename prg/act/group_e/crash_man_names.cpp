#include <iterator>

#include "act/group_e/crash_man_names.h"
#include "act/group_e/group_e_builders.h"

namespace CharacterAct::CRASH_MAN_ComBehavior {
namespace {

using StoryActor::ListName;

constexpr Character::ActNameView kActs[] = {
    ListName("STAND"),  // 0
    ListName("GRASP"),  // 1
    ListName("DEAD_REACTION"),  // 2
    ListName("MORROW_REACTION"),  // 3
    ListName("DAMAGE_REACTION"),  // 4
    ListName("WARP_RANDOM"),  // 5
    ListName("MOVE_WARP"),  // 6
    ListName("TURN_WARP"),  // 7
    ListName("ATTACK_WARP"),  // 8
    ListName("TURN_LEFT"),  // 9
    ListName("TURN_RIGHT"),  // 10
    ListName("MOVE_FRONT"),  // 11
    ListName("MOVE_FRONT_FAST"),  // 12
    ListName("DASH_CLOSE"),  // 13
    ListName("CLIMB_GRAPPLE"),  // 14
    ListName("DOWN_GRAPPLE"),  // 15
    ListName("LEGS_GRAPPLE"),  // 16
    ListName("SURPRIZE_LEGS_GRAPPLE"),  // 17
    ListName("APPEAR"),  // 18
    ListName("PAIN"),  // 19
    ListName("EVENT_CMN_STAND"),  // 20
    ListName("EVENT_CMN_STAND_TURN"),  // 21
    ListName("EVENT_CMN_WARP_APPEAR"),  // 22
    ListName("BUDDY_GRAPPLE"),  // 23
    ListName("BUDDY_TO_SAFE"),  // 24
    ListName("SAFE_WARP"),  // 25
};

constexpr Character::ActNameView kModes[] = {
    ListName("CRASH_MAN_NORMAL_MODE"),  // 0
    ListName("CRASH_MAN_EVENT_MODE"),   // 1
};

constexpr Character::ActNameView kMacros[] = {
    ListName("CMN_ENEMY_STAND"),                 // 0
    ListName("CMN_ENEMY_STAND_TURN"),            // 1
    ListName("CMN_ENEMY_COMBAT"),                // 2
    ListName("CMN_ENEMY_WARP_APPEAR"),           // 3
    ListName("CMN_ENEMY_WARP_BACK_APPEAR"),      // 4
    ListName("CMN_ENEMY_WARP_SURPRISE_APPEAR"),  // 5
};

static_assert(std::size(kActs) == kCrashManActCount);
static_assert(std::size(kModes) == kCrashManModeCount);
static_assert(std::size(kMacros) == kCrashManMacroCount);

}  // namespace

StoryActor::NameList ActListA() { return StoryActor::ListOf(kActs); }
StoryActor::NameList CrashManModeNames() { return StoryActor::ListOf(kModes); }
StoryActor::NameList CrashManMacroNames() { return StoryActor::ListOf(kMacros); }

}  // namespace CharacterAct::CRASH_MAN_ComBehavior
