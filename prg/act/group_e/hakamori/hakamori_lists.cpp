// HAKAMORI (type 37): its act, mode and macro lists.

#include <iterator>

#include "act/group_e/group_e_builders.h"
#include "act/group_e/hakamori/hakamori_names.h"

namespace CharacterAct::HAKAMORI_ComBehavior {
namespace {

using StoryActor::ListName;

// One act list serves both sides. The move mode list is the combat
// list without "HAKAMORI_STAFF_WARP_MODE", so from index 3 on a mode
// has a different number there.
constexpr Character::ActNameView kActsA[] = {
    ListName("INIT"),  // 0
    ListName("STAND"),  // 1
    ListName("TURN_LEFT"),  // 2
    ListName("TURN_RIGHT"),  // 3
    ListName("MOVE_TO_TARGET"),  // 4
    ListName("MOVE_BACK"),  // 5
    ListName("ATTACK"),  // 6
    ListName("SHOOT"),  // 7
    ListName("DAMAGE_REACTION_L"),  // 8
    ListName("DAMAGE_REACTION_L2"),  // 9
    ListName("DEAD_REACTION"),  // 10
    ListName("KNOCK_GROUND"),  // 11
    ListName("REVIVE_WAIT"),  // 12
    ListName("REVIVE"),  // 13
    ListName("KNOCK_WARP"),  // 14
    ListName("DOWN_ATTACK"),  // 15
    ListName("MOVE_SLIDE_LEFT"),  // 16
    ListName("MOVE_SLIDE_RIGHT"),  // 17
    ListName("FIRE_SET"),  // 18
    ListName("DASH_ATTACK"),  // 19
    ListName("MOVE_WARP"),  // 20
    ListName("REVIVE_WAIT_LOOP"),  // 21
    ListName("REVIVE_MEMBER_WARP"),  // 22
    ListName("REVIVE_MEMBER"),  // 23
    ListName("REVIVE_DEAD"),  // 24
    ListName("STAFF_WARP"),  // 25
    ListName("WARP_RANDOM"),  // 26
    ListName("DASH_ATTACK_CALL"),  // 27
    ListName("DASH_ATTACK_CALL_WAIT"),  // 28
    ListName("FIRE_SET_CALL"),  // 29
    ListName("FIRE_SET_CALL_WAIT"),  // 30
    ListName("MORROW_REACTION"),  // 31
    ListName("CMN_ENEMY_STAND"),  // 32
    ListName("CMN_ENEMY_STAND_TURN"),  // 33
    ListName("EVENT_CMN_WARP_APPEAR"),  // 34
    ListName("WALK_IN_WITH_BUDDY"),  // 35
    ListName("CMN_SNEAK_WANDERING_WALK"),  // 36
    ListName("CMN_SNEAK_WANDERING_LOOK"),  // 37
    ListName("CMN_SNEAK_WATCHMOVE_TURN"),  // 38
    ListName("CMN_SNEAK_WATCHMOVE_WALK"),  // 39
    ListName("CMN_SNEAK_WATCHMOVE_WARP"),  // 40
    ListName("CMN_SNEAK_DAMAGE_STUN"),  // 41
    ListName("BUDDY_GRAPPLE"),  // 42
    ListName("BUDDY_TO_SAFE"),  // 43
    ListName("SAFE_WARP"),  // 44
    ListName("EV_SIT_DOWN"),  // 45
    ListName("EV_STAND_UP"),  // 46
};

constexpr Character::ActNameView kComModes[] = {
    ListName("HAKAMORI_COMBAT_MODE"),  // 0
    ListName("HAKAMORI_WAIT_MODE"),  // 1
    ListName("HAKAMORI_REVIVE_WARP_MODE"),  // 2
    ListName("HAKAMORI_STAFF_WARP_MODE"),  // 3
    ListName("HAKAMORI_REVIVE_MODE"),  // 4
    ListName("HAKAMORI_DASH_ATTACK_CALL_MODE"),  // 5
    ListName("HAKAMORI_DASH_ATTACK_READY_MODE"),  // 6
    ListName("HAKAMORI_DASH_ATTACK_FAILURE_MODE"),  // 7
    ListName("HAKAMORI_FIRE_SET_CALL_MODE"),  // 8
    ListName("HAKAMORI_FIRE_SET_READY_MODE"),  // 9
    ListName("HAKAMORI_FIRE_SET_FAILURE_MODE"),  // 10
    ListName("HAKAMORI_STAFF_WAIT_MODE"),  // 11
    ListName("HAKAMORI_STAFF_REVIVE_MODE"),  // 12
};

constexpr Character::ActNameView kMoveModes[] = {
    ListName("HAKAMORI_COMBAT_MODE"),  // 0
    ListName("HAKAMORI_WAIT_MODE"),  // 1
    ListName("HAKAMORI_REVIVE_WARP_MODE"),  // 2
    ListName("HAKAMORI_REVIVE_MODE"),  // 3
    ListName("HAKAMORI_DASH_ATTACK_CALL_MODE"),  // 4
    ListName("HAKAMORI_DASH_ATTACK_READY_MODE"),  // 5
    ListName("HAKAMORI_DASH_ATTACK_FAILURE_MODE"),  // 6
    ListName("HAKAMORI_FIRE_SET_CALL_MODE"),  // 7
    ListName("HAKAMORI_FIRE_SET_READY_MODE"),  // 8
    ListName("HAKAMORI_FIRE_SET_FAILURE_MODE"),  // 9
    ListName("HAKAMORI_STAFF_WAIT_MODE"),  // 10
    ListName("HAKAMORI_STAFF_REVIVE_MODE"),  // 11
};

constexpr Character::ActNameView kMacros[] = {
    ListName("CMN_ENEMY_COMBAT"),  // 0
    ListName("CMN_ENEMY_STAND"),  // 1
    ListName("CMN_ENEMY_STAND_TURN"),  // 2
    ListName("CMN_ENEMY_WARP_APPEAR"),  // 3
    ListName("CMN_ENEMY_WARP_BACK_APPEAR"),  // 4
    ListName("CMN_ENEMY_WARP_SURPRISE_APPEAR"),  // 5
    ListName("HAKAMORI_WALK_IN_WITH_BUDDY"),  // 6
    ListName("HAKAMORI_JIDOU_M13A_MYIGS_SPELL_STAND"),  // 7
    ListName("CMN_SNEAK_WANDERING_WALK"),  // 8
    ListName("CMN_SNEAK_WANDERING_STAND"),  // 9
    ListName("CMN_SNEAK_WANDERING_LOOK"),  // 10
    ListName("CMN_SNEAK_WATCHMOVE_TURN"),  // 11
    ListName("CMN_SNEAK_WATCHMOVE_WALK"),  // 12
    ListName("CMN_SNEAK_WATCHMOVE_WARP"),  // 13
    ListName("CMN_SNEAK_COMBAT_MODE"),  // 14
    ListName("CMN_SNEAK_DAMAGE_STUN"),  // 15
    ListName("HAKAMORI_SIT_DOWN"),  // 16
    ListName("HAKAMORI_STAND_UP"),  // 17
};

static_assert(std::size(kActsA) == kHakamoriActCount);
static_assert(std::size(kComModes) == kHakamoriModeCount);
static_assert(std::size(kMoveModes) == kHakamoriMoveModeCount);
static_assert(std::size(kMacros) == kHakamoriMacroCount);

}  // namespace

StoryActor::NameList ActListA() { return StoryActor::ListOf(kActsA); }
StoryActor::NameList ActListB() { return StoryActor::ListOf(kActsA); }

StoryActor::NameList HakamoriModeNames() { return StoryActor::ListOf(kComModes); }
StoryActor::NameList HakamoriMoveModeNames() { return StoryActor::ListOf(kMoveModes); }
StoryActor::NameList HakamoriMacroNames() { return StoryActor::ListOf(kMacros); }

}  // namespace CharacterAct::HAKAMORI_ComBehavior
