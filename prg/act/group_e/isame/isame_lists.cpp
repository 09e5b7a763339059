// ISAME (type 40): its act, mode and macro lists.
#include <iterator>

#include "act/group_e/group_e_builders.h"
#include "act/group_e/isame/isame_names.h"

namespace CharacterAct::ISAME_ComBehavior {
namespace {

using StoryActor::ListName;

// List B swaps entries 39 and 40; one mode list serves both sides.
constexpr Character::ActNameView kActsA[] = {
    ListName("STAND"),  // 0
    ListName("GRASP"),  // 1
    ListName("DAMAGE_REACTION_L"),  // 2
    ListName("DAMAGE_REACTION_L2"),  // 3
    ListName("MORROW_REACTION"),  // 4
    ListName("DEAD_REACTION"),  // 5
    ListName("WARP_RANDOM"),  // 6
    ListName("TURN_LEFT"),  // 7
    ListName("TURN_RIGHT"),  // 8
    ListName("MOVE_TO_TARGET"),  // 9
    ListName("MOVE_LEFT"),  // 10
    ListName("MOVE_RIGHT"),  // 11
    ListName("MOVE_BACK"),  // 12
    ListName("MOVE_UP"),  // 13
    ListName("MOVE_DOWN"),  // 14
    ListName("ATTACK"),  // 15
    ListName("FLY_ATTACK1"),  // 16
    ListName("FLY_ATTACK2"),  // 17
    ListName("FLY_ATTACK3"),  // 18
    ListName("DOWN_GRAPPLE"),  // 19
    ListName("WATER_GRAPPLE"),  // 20
    ListName("HAND_GRAPPLE"),  // 21
    ListName("HAND_UNION_ATTACK"),  // 22
    ListName("HAND_UNION_ATTACK_WAIT"),  // 23
    ListName("HAND_UNION_ATTACK_BROKEN"),  // 24
    ListName("DOWN"),  // 25
    ListName("WATER_APPEAR"),  // 26
    ListName("WATER_DIVE"),  // 27
    ListName("INIT_BOB_SUMMON_MODE"),  // 28
    ListName("INIT_BOB_UNION_MODE"),  // 29
    ListName("BOS_SUMMON_WATER_GRAPPLE"),  // 30
    ListName("BOS_SUMMON_DAMAGE_REACTION"),  // 31
    ListName("EVENT_CMN_STAND"),  // 32
    ListName("EVENT_CMN_STAND_TURN"),  // 33
    ListName("EVENT_CMN_WARP_APPEAR"),  // 34
    ListName("EVENT_STAND"),  // 35
    ListName("EVENT_OUSE_HAKOGRASP_ATTACK"),  // 36
    ListName("EVENT_Y_PLUS_UP_AND_WAIT"),  // 37
    ListName("EVENT_WALK_M01A"),  // 38
    ListName("EVENT_APP_WALK_M01A"),  // 39
    ListName("EVENT_SUDDEN_GRASP"),  // 40
    ListName("EVENT_M01A_WATER_APPEAR1"),  // 41
    ListName("EVENT_M01A_WATER_APPEAR2"),  // 42
    ListName("CMN_SNEAK_WANDERING_WALK"),  // 43
    ListName("CMN_SNEAK_WANDERING_LOOK"),  // 44
    ListName("CMN_SNEAK_WATCHMOVE_TURN"),  // 45
    ListName("CMN_SNEAK_WATCHMOVE_WALK"),  // 46
    ListName("CMN_SNEAK_WATCHMOVE_WARP"),  // 47
    ListName("CMN_SNEAK_DAMAGE_STUN"),  // 48
    ListName("BUDDY_GRAPPLE"),  // 49
    ListName("BUDDY_TO_SAFE"),  // 50
    ListName("SAFE_WARP"),  // 51
};

constexpr std::array<Character::ActNameView, std::size(kActsA)> kActsB = GroupE::MoveEntry(kActsA, 40, 39);

constexpr Character::ActNameView kComModes[] = {
    ListName("ISAME_NORMAL_MODE"),  // 0
    ListName("ISAME_BOS_SUMMON_MODE"),  // 1
    ListName("ISAME_BOS_SUMMON_SUCCESS_MODE"),  // 2
    ListName("ISAME_BOB_SUMMON_MODE"),  // 3
    ListName("ISAME_BOB_UNION_MODE"),  // 4
    ListName("ISAMES_HAND_CALL_MODE"),  // 5
    ListName("ISAMES_HAND_READY_MODE"),  // 6
    ListName("ISAMES_HAND_BROKEN_MODE"),  // 7
    ListName("ISAMES_HAND_FAILURE_MODE"),  // 8
    ListName("ISAME_EVENT_MODE"),  // 9
};

constexpr Character::ActNameView kMacros[] = {
    ListName("BREAK_HAND_UNION"),  // 0
    ListName("CMN_ENEMY_STAND"),  // 1
    ListName("CMN_ENEMY_STAND_TURN"),  // 2
    ListName("CMN_ENEMY_COMBAT"),  // 3
    ListName("CMN_ENEMY_WARP_APPEAR"),  // 4
    ListName("CMN_ENEMY_WARP_BACK_APPEAR"),  // 5
    ListName("CMN_ENEMY_WARP_SURPRISE_APPEAR"),  // 6
    ListName("ISAME_STAND_LOOP"),  // 7
    ListName("ISAME_OUSE_HAKOGRASP_ATTACK"),  // 8
    ListName("ISAME_SUDDEN_GRASP"),  // 9
    ListName("BETA_ISAME_Y_PLUS_UP_AND_WAIT"),  // 10
    ListName("BETA_ISAME_WALK_M01A"),  // 11
    ListName("BETA_ISAME_APP_KUMITUKI_KILL"),  // 12
    ListName("ISAME_M01A_WATER_APPEAR1"),  // 13
    ListName("ISAME_M01A_WATER_APPEAR2"),  // 14
    ListName("CMN_SNEAK_WANDERING_WALK"),  // 15
    ListName("CMN_SNEAK_WANDERING_STAND"),  // 16
    ListName("CMN_SNEAK_WANDERING_LOOK"),  // 17
    ListName("CMN_SNEAK_WATCHMOVE_TURN"),  // 18
    ListName("CMN_SNEAK_WATCHMOVE_WALK"),  // 19
    ListName("CMN_SNEAK_WATCHMOVE_WARP"),  // 20
    ListName("CMN_SNEAK_COMBAT_MODE"),  // 21
    ListName("CMN_SNEAK_DAMAGE_STUN"),  // 22
};

static_assert(std::size(kActsA) == kIsameActCount);
static_assert(std::size(kComModes) == kIsameModeCount);
static_assert(std::size(kMacros) == kIsameMacroCount);

}  // namespace

StoryActor::NameList ActListA() { return StoryActor::ListOf(kActsA); }
StoryActor::NameList ActListB() { return GroupE::ListOfArray(kActsB); }

StoryActor::NameList IsameModeNames() { return StoryActor::ListOf(kComModes); }
StoryActor::NameList IsameMacroNames() { return StoryActor::ListOf(kMacros); }

}  // namespace CharacterAct::ISAME_ComBehavior
