// KILLER (type 36): its act, mode and macro lists.
#include <iterator>

#include "act/group_e/group_e_builders.h"
#include "act/group_e/killer/killer_names.h"

namespace CharacterAct::KILLER_ComBehavior {
namespace {

using StoryActor::ListName;

// One act list serves both sides: the combat tree and the move
// controller number the acts alike.
constexpr Character::ActNameView kActsA[] = {
    ListName("INIT"),  // 0
    ListName("STAND"),  // 1
    ListName("TURN_LEFT"),  // 2
    ListName("TURN_RIGHT"),  // 3
    ListName("MOVE_TO_TARGET"),  // 4
    ListName("RUN_TO_TARGET"),  // 5
    ListName("MOVE_BACK"),  // 6
    ListName("MOVE_LEFT"),  // 7
    ListName("MOVE_RIGHT"),  // 8
    ListName("ATTACK"),  // 9
    ListName("DOUBLE_ATTACK1"),  // 10
    ListName("DOUBLE_ATTACK2"),  // 11
    ListName("SLASH_CHARGE"),  // 12
    ListName("THRUST_CHARGE"),  // 13
    ListName("HIDE_CHARGE"),  // 14
    ListName("SLASH_ATTACK"),  // 15
    ListName("SLASH_ATTACK_AFTER"),  // 16
    ListName("THRUST_ATTACK"),  // 17
    ListName("THRUST_ATTACK_AFTER"),  // 18
    ListName("TURN_ATTACK"),  // 19
    ListName("AVOID_LEFT"),  // 20
    ListName("AVOID_RIGHT"),  // 21
    ListName("LOOK_AROUND"),  // 22
    ListName("BLOOD_PUT"),  // 23
    ListName("FIRE_ON"),  // 24
    ListName("FIRE_OFF"),  // 25
    ListName("DAMAGE_REACTION_L"),  // 26
    ListName("DAMAGE_REACTION_L2"),  // 27
    ListName("DAMAGE_REACTION_FIRE_HITBACK"),  // 28
    ListName("DAMAGE_REACTION_FIRE_HITBACK2"),  // 29
    ListName("DAMAGE_REACTION_WEAPON_HITBACK"),  // 30
    ListName("DAMAGE_REACTION_WEAPON_HITBACK2"),  // 31
    ListName("DAMAGE_REACTION_FF"),  // 32
    ListName("DAMAGE_REACTION_FF2"),  // 33
    ListName("DEAD_REACTION"),  // 34
    ListName("BURN"),  // 35
    ListName("BURN_DEAD"),  // 36
    ListName("HIDE_WARP"),  // 37
    ListName("HIDE_MOVE"),  // 38
    ListName("HIDE_BACK"),  // 39
    ListName("HIDE_LEFT_MOVE"),  // 40
    ListName("HIDE_RIGHT_MOVE"),  // 41
    ListName("RUN_AWAY_TURN"),  // 42
    ListName("RUN_AWAY"),  // 43
    ListName("MOVE_WARP"),  // 44
    ListName("KILL_GRAPPLE"),  // 45
    ListName("GRASP"),  // 46
    ListName("WARP_ATTACK_CHARGE"),  // 47
    ListName("WARP_ATTACK_WARP"),  // 48
    ListName("WARP_ATTACK_RECHARGE"),  // 49
    ListName("WARP_ATTACK_SLASH"),  // 50
    ListName("HIDE_GRAPPLE_WARP"),  // 51
    ListName("LOST_STAND"),  // 52
    ListName("LOST_LOOK_AROUND"),  // 53
    ListName("HIDE_DAMAGE_REACTION_L"),  // 54
    ListName("HIDE_DAMAGE_REACTION_L2"),  // 55
    ListName("HIDE_DAMAGE_REACTION_S"),  // 56
    ListName("JIDOU_M03A_OIRAN_POOL_STAND"),  // 57
    ListName("JIDOU_M03A_OIRAN_YAMAM_RUN"),  // 58
    ListName("MYIGM_BREAK_TOITA"),  // 59
    ListName("CMN_ENEMY_STAND"),  // 60
    ListName("CMN_ENEMY_STAND_TURN"),  // 61
    ListName("EVENT_CMN_WARP_APPEAR"),  // 62
    ListName("M12A_TREE_APPEAR"),  // 63
    ListName("KILLER_JIDOU_M06A_JYUKA_BREAK_EYES_WITH_NURE_MIKO"),  // 64
    ListName("CMN_SNEAK_WANDERING_WALK"),  // 65
    ListName("CMN_SNEAK_WANDERING_LOOK"),  // 66
    ListName("CMN_SNEAK_WATCHMOVE_TURN"),  // 67
    ListName("CMN_SNEAK_WATCHMOVE_WALK"),  // 68
    ListName("CMN_SNEAK_WATCHMOVE_WARP"),  // 69
    ListName("CMN_SNEAK_DAMAGE_STUN"),  // 70
    ListName("BUDDY_GRAPPLE"),  // 71
    ListName("BUDDY_TO_SAFE"),  // 72
    ListName("SAFE_WARP"),  // 73
};

constexpr Character::ActNameView kComModes[] = {
    ListName("KILLER_COMBAT_MODE"),  // 0
    ListName("KILLER_HIDE_MODE"),  // 1
    ListName("KILLER_PROWL_MODE"),  // 2
    ListName("KILLER_BURN_MODE"),  // 3
    ListName("KILLER_FIRE_HITBACK_MODE"),  // 4
    ListName("KILLER_NO_WEAPON_MODE"),  // 5
};

constexpr Character::ActNameView kMoveModes[] = {
    ListName("KILLER_COMBAT_MODE"),  // 0
    ListName("KILLER_HIDE_MODE"),  // 1
    ListName("KILLER_PROWL_MODE"),  // 2
    ListName("KILLER_FIRE_HITBACK_MODE"),  // 3
    ListName("KILLER_WEAPON_HITBACK_MODE"),  // 4
};

constexpr Character::ActNameView kMacros[] = {
    ListName("CMN_ENEMY_COMBAT"),  // 0
    ListName("CMN_ENEMY_STAND"),  // 1
    ListName("CMN_ENEMY_STAND_TURN"),  // 2
    ListName("KILLER_FIRE_HITBACK"),  // 3
    ListName("KILLER_WEAPON_HITBACK"),  // 4
    ListName("KILLER_JIDOU_M03A_OIRAN_POOL_STAND"),  // 5
    ListName("KILLER_JIDOU_M03A_OIRAN_YAMAM_RUN"),  // 6
    ListName("KILLER_JIDOU_M03A_OIRAN_YAMAM_RUN_RETURN"),  // 7
    ListName("KILLER_MYIGM_BREAK_TOITA"),  // 8
    ListName("CMN_ENEMY_WARP_APPEAR"),  // 9
    ListName("CMN_ENEMY_WARP_BACK_APPEAR"),  // 10
    ListName("CMN_ENEMY_WARP_SURPRISE_APPEAR"),  // 11
    ListName("KILLER_M12A_TREE_APPEAR"),  // 12
    ListName("KILLER_TREE_APPEAR"),  // 13
    ListName("KILLER_JIDOU_M06A_JYUKA_BREAK_EYES_WITH_NURE_MIKO"),  // 14
    ListName("CMN_SNEAK_WANDERING_WALK"),  // 15
    ListName("CMN_SNEAK_WANDERING_STAND"),  // 16
    ListName("CMN_SNEAK_WANDERING_LOOK"),  // 17
    ListName("CMN_SNEAK_WATCHMOVE_TURN"),  // 18
    ListName("CMN_SNEAK_WATCHMOVE_WALK"),  // 19
    ListName("CMN_SNEAK_WATCHMOVE_WARP"),  // 20
    ListName("CMN_SNEAK_COMBAT_MODE"),  // 21
    ListName("CMN_SNEAK_DAMAGE_STUN"),  // 22
};

static_assert(std::size(kActsA) == kKillerActCount);
static_assert(std::size(kComModes) == 6);
static_assert(std::size(kMoveModes) == 5);
static_assert(std::size(kMacros) == kKillerMacroCount);

}  // namespace

StoryActor::NameList ActListA() { return StoryActor::ListOf(kActsA); }
StoryActor::NameList ActListB() { return StoryActor::ListOf(kActsA); }

StoryActor::NameList KillerComModeNames() { return StoryActor::ListOf(kComModes); }
StoryActor::NameList KillerMoveModeNames() { return StoryActor::ListOf(kMoveModes); }
StoryActor::NameList KillerMacroNames() { return StoryActor::ListOf(kMacros); }

}  // namespace CharacterAct::KILLER_ComBehavior
