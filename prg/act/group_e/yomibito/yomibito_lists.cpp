// YOMIBITO (type 38): its act, mode and macro lists.

#include <iterator>

#include "act/group_e/group_e_builders.h"
#include "act/group_e/yomibito/yomibito_names.h"

namespace CharacterAct::YOMIBITO_ComBehavior {
namespace {

using StoryActor::ListName;

// List B moves "SAFE_WARP" from 29 to the end: A's 30-42 are B's 29-41.
constexpr Character::ActNameView kActsA[] = {
    ListName("INIT"),  // 0
    ListName("STAND"),  // 1
    ListName("TURN_LEFT"),  // 2
    ListName("TURN_RIGHT"),  // 3
    ListName("MOVE_TO_TARGET"),  // 4
    ListName("FAST_TO_TARGET"),  // 5
    ListName("MOVE_BACK"),  // 6
    ListName("ATTACK"),  // 7
    ListName("DOUBLE_ATTACK"),  // 8
    ListName("PUT_ATTACK"),  // 9
    ListName("MASKED_ATTACK"),  // 10
    ListName("STAND_GRAPPLE"),  // 11
    ListName("DOWN_GRAPPLE"),  // 12
    ListName("DAMAGE_REACTION_MASKOFF"),  // 13
    ListName("DAMAGE_REACTION_L"),  // 14
    ListName("DAMAGE_REACTION_L2"),  // 15
    ListName("DEAD_REACTION"),  // 16
    ListName("DEAD_REACTION2"),  // 17
    ListName("WARP_RANDOM"),  // 18
    ListName("WARP_RANDOM_GET_MASK"),  // 19
    ListName("EQUIP_MASK"),  // 20
    ListName("GRASP"),  // 21
    ListName("WAIT_STAND"),  // 22
    ListName("MOVE_BACK_ATTACK"),  // 23
    ListName("MOVE_WARP"),  // 24
    ListName("DOWN_MOVE_WARP"),  // 25
    ListName("STAND_GRAPPLE_WARP"),  // 26
    ListName("DAMAGE_REACTION_BREAK_BOX"),  // 27
    ListName("DAMAGE_REACTION_BREAK_BOX2"),  // 28
    ListName("SAFE_WARP"),  // 29
    ListName("CMN_ENEMY_STAND"),  // 30
    ListName("CMN_ENEMY_STAND_TURN"),  // 31
    ListName("EVENT_CMN_WARP_APPEAR"),  // 32
    ListName("JIDOU_M14A_KOYAS_DOUKUTSU_WALK"),  // 33
    ListName("EV_FUJOU_COMBAT"),  // 34
    ListName("CMN_SNEAK_WANDERING_WALK"),  // 35
    ListName("CMN_SNEAK_WANDERING_LOOK"),  // 36
    ListName("CMN_SNEAK_WATCHMOVE_TURN"),  // 37
    ListName("CMN_SNEAK_WATCHMOVE_WALK"),  // 38
    ListName("CMN_SNEAK_WATCHMOVE_WARP"),  // 39
    ListName("CMN_SNEAK_DAMAGE_STUN"),  // 40
    ListName("BUDDY_GRAPPLE"),  // 41
    ListName("BUDDY_TO_SAFE"),  // 42
};

constexpr std::array<Character::ActNameView, std::size(kActsA)> kActsB = GroupE::MoveEntry(kActsA, 29, 42);

constexpr Character::ActNameView kComModes[] = {
    ListName("YOMIBITO_MASK_MODE"),  // 0
    ListName("YOMIBITO_FACE_MODE"),  // 1
};

constexpr Character::ActNameView kMacros[] = {
    ListName("CMN_ENEMY_COMBAT"),  // 0
    ListName("CMN_ENEMY_STAND"),  // 1
    ListName("CMN_ENEMY_STAND_TURN"),  // 2
    ListName("YOMIBITO_BREAK_BOX"),  // 3
    ListName("CMN_ENEMY_WARP_APPEAR"),  // 4
    ListName("CMN_ENEMY_WARP_BACK_APPEAR"),  // 5
    ListName("CMN_ENEMY_WARP_SURPRISE_APPEAR"),  // 6
    ListName("YOMIBITO_JIDOU_M13A_HITAN_STAND"),  // 7
    ListName("YOMIBITO_FUJOU_COMBAT"),  // 8
    ListName("YOMIBITO_JIDOU_M14A_KOYAS_DOUKUTSU_WALK"),  // 9
    ListName("CMN_SNEAK_WANDERING_WALK"),  // 10
    ListName("CMN_SNEAK_WANDERING_STAND"),  // 11
    ListName("CMN_SNEAK_WANDERING_LOOK"),  // 12
    ListName("CMN_SNEAK_WATCHMOVE_TURN"),  // 13
    ListName("CMN_SNEAK_WATCHMOVE_WALK"),  // 14
    ListName("CMN_SNEAK_WATCHMOVE_WARP"),  // 15
    ListName("CMN_SNEAK_COMBAT_MODE"),  // 16
    ListName("CMN_SNEAK_DAMAGE_STUN"),  // 17
};

static_assert(std::size(kActsA) == kYomibitoActCount);
static_assert(std::size(kComModes) == kYomibitoModeCount);
static_assert(std::size(kMacros) == kYomibitoMacroCount);

}  // namespace

StoryActor::NameList ActListA() { return StoryActor::ListOf(kActsA); }
StoryActor::NameList ActListB() { return GroupE::ListOfArray(kActsB); }

StoryActor::NameList YomibitoModeNames() { return StoryActor::ListOf(kComModes); }
StoryActor::NameList YomibitoMacroNames() { return StoryActor::ListOf(kMacros); }

}  // namespace CharacterAct::YOMIBITO_ComBehavior
