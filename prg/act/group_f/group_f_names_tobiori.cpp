// The name lists of TOBIORI_K and TOBIORI_G.
#include "act/group_f/group_f_family_lists.h"
#include "act/group_f/group_f_numbers_tobiori.h"

namespace CharacterAct::GroupF {
namespace {

using StoryActor::ListName;

constexpr Character::ActNameView kTobioriKActs[] = {
    ListName("INIT"),  // 0
    ListName("STAND"),  // 1
    ListName("GRASP"),  // 2
    ListName("DEAD_REACTION_GROUND"),  // 3
    ListName("DEAD_REACTION_FLYING"),  // 4
    ListName("DAMAGE_REACTION_FLYING"),  // 5
    ListName("DAMAGE_REACTION_FRONT"),  // 6
    ListName("DAMAGE_REACTION_BACK"),  // 7
    ListName("MORROW_REACTION_GROUND"),  // 8
    ListName("MORROW_REACTION_FLYING"),  // 9
    ListName("WARP_RANDOM"),  // 10
    ListName("TURN_LEFT_AWAY"),  // 11
    ListName("TURN_RIGHT_AWAY"),  // 12
    ListName("MOVE_AWAY"),  // 13
    ListName("ATTACK"),  // 14
    ListName("STAND_GRAPPLE_FRONT"),  // 15
    ListName("STAND_GRAPPLE_BACK"),  // 16
    ListName("DOWN_GRAPPLE"),  // 17
    ListName("DROP_GRAPPLE"),  // 18
    ListName("LOOK_BACK_WARP_ATTACK"),  // 19
    ListName("CROUCH"),  // 20
    ListName("STANDUP"),  // 21
    ListName("BREAKDOWN"),  // 22
    ListName("KEEP_ABOVE"),  // 23
    ListName("RISE_ABOVE"),  // 24
    ListName("EVENT_CMN_STAND"),  // 25
    ListName("EVENT_CMN_STAND_TURN"),  // 26
    ListName("EVENT_CMN_WARP_APPEAR"),  // 27
    ListName("EVENT_TRANCE_STAND"),  // 28
    ListName("CMN_SNEAK_WANDERING_WALK"),  // 29
    ListName("CMN_SNEAK_WANDERING_LOOK"),  // 30
    ListName("CMN_SNEAK_WATCHMOVE_TURN"),  // 31
    ListName("CMN_SNEAK_WATCHMOVE_WALK"),  // 32
    ListName("CMN_SNEAK_WATCHMOVE_WARP"),  // 33
    ListName("CMN_SNEAK_DAMAGE_STUN"),  // 34
    ListName("BUDDY_GRAPPLE"),  // 35
    ListName("BUDDY_TO_SAFE"),  // 36
    ListName("SAFE_WARP"),  // 37
};
static_assert(sizeof(kTobioriKActs) / sizeof(kTobioriKActs[0]) == TobioriKAct::kCount);
constexpr Character::ActNameView kTobioriKTreeModes[] = {
    ListName("TOBIORI_K_NORMAL_MODE"),  // 0
    ListName("TOBIORI_K_EVENT_MODE"),  // 1
};
static_assert(sizeof(kTobioriKTreeModes) / sizeof(kTobioriKTreeModes[0]) == TobioriKMode::kCount);
constexpr Character::ActNameView kTobioriKMacros[] = {
    ListName("CMN_ENEMY_STAND"),  // 0
    ListName("CMN_ENEMY_STAND_TURN"),  // 1
    ListName("CMN_ENEMY_COMBAT"),  // 2
    ListName("CMN_ENEMY_WARP_APPEAR"),  // 3
    ListName("CMN_ENEMY_WARP_BACK_APPEAR"),  // 4
    ListName("CMN_ENEMY_WARP_SURPRISE_APPEAR"),  // 5
    ListName("TOBIORI_K_JIDOU_M03A_OIRAN_GAKE_STAND"),  // 6
    ListName("CMN_SNEAK_WANDERING_WALK"),  // 7
    ListName("CMN_SNEAK_WANDERING_STAND"),  // 8
    ListName("CMN_SNEAK_WANDERING_LOOK"),  // 9
    ListName("CMN_SNEAK_WATCHMOVE_TURN"),  // 10
    ListName("CMN_SNEAK_WATCHMOVE_WALK"),  // 11
    ListName("CMN_SNEAK_WATCHMOVE_WARP"),  // 12
    ListName("CMN_SNEAK_COMBAT_MODE"),  // 13
    ListName("CMN_SNEAK_DAMAGE_STUN"),  // 14
};
static_assert(sizeof(kTobioriKMacros) / sizeof(kTobioriKMacros[0]) == TobioriKMacro::kCount);

constexpr Character::ActNameView kTobioriGActs[] = {
    ListName("INIT"),  // 0
    ListName("STAND"),  // 1
    ListName("GRASP"),  // 2
    ListName("DEAD_REACTION_GROUND"),  // 3
    ListName("DEAD_REACTION_FLYING"),  // 4
    ListName("DAMAGE_REACTION_FLYING"),  // 5
    ListName("DAMAGE_REACTION_FRONT"),  // 6
    ListName("DAMAGE_REACTION_BACK"),  // 7
    ListName("MORROW_REACTION_GROUND"),  // 8
    ListName("MORROW_REACTION_FLYING"),  // 9
    ListName("WARP_RANDOM"),  // 10
    ListName("WARP_ABOVE"),  // 11
    ListName("TURN_LEFT"),  // 12
    ListName("TURN_RIGHT"),  // 13
    ListName("TURN_LEFT_AWAY"),  // 14
    ListName("TURN_RIGHT_AWAY"),  // 15
    ListName("MOVE_FRONT"),  // 16
    ListName("MOVE_PUSHED"),  // 17
    ListName("MOVE_PUSHED_FAKE"),  // 18
    ListName("DROP_ATTACK"),  // 19
    ListName("DOWN_GRAPPLE"),  // 20
    ListName("SPEEDUP_GRAPPLE"),  // 21
    ListName("FINAL_DROP_ATTACK"),  // 22
    ListName("STANDUP"),  // 23
    ListName("BREAKDOWN"),  // 24
    ListName("KEEP_ABOVE"),  // 25
    ListName("EVENT_CMN_STAND"),  // 26
    ListName("EVENT_CMN_STAND_TURN"),  // 27
    ListName("EVENT_CMN_WARP_APPEAR"),  // 28
    ListName("EV_JIDOU_OIRAN_GAKE_STAND"),  // 29
    ListName("EV_OIRAN_GAKE_FALL"),  // 30
    ListName("EV_JYUKA_GAKE_FALL"),  // 31
    ListName("EV_JYUKA_GAKE_FALL_TO_COMBAT"),  // 32
    ListName("TOBIORI_G_JIDOU_M04A_RYOKA_ROOF_FALL"),  // 33
    ListName("BUDDY_GRAPPLE"),  // 34
    ListName("BUDDY_TO_SAFE"),  // 35
    ListName("SAFE_WARP"),  // 36
};
static_assert(sizeof(kTobioriGActs) / sizeof(kTobioriGActs[0]) == TobioriGAct::kCount);
constexpr Character::ActNameView kTobioriGTreeModes[] = {
    ListName("TOBIORI_G_GROUND_MODE"),  // 0
    ListName("TOBIORI_G_EVENT_MODE"),  // 1
};
static_assert(sizeof(kTobioriGTreeModes) / sizeof(kTobioriGTreeModes[0]) == TobioriGMode::kCount);
constexpr Character::ActNameView kTobioriGMacros[] = {
    ListName("CMN_ENEMY_STAND"),  // 0
    ListName("CMN_ENEMY_STAND_TURN"),  // 1
    ListName("CMN_ENEMY_COMBAT"),  // 2
    ListName("CMN_ENEMY_WARP_APPEAR"),  // 3
    ListName("CMN_ENEMY_WARP_BACK_APPEAR"),  // 4
    ListName("CMN_ENEMY_WARP_SURPRISE_APPEAR"),  // 5
    ListName("TOBIORI_G_JIDOU_M03A_OIRAN_GAKE_STAND"),  // 6
    ListName("TOBIORI_G_JIDOU_M03A_OIRAN_GAKE_FALL"),  // 7
    ListName("TOBIORI_G_JIDOU_M03A_JYUKA_GAKE_FALL"),  // 8
    ListName("TOBIORI_G_FALL_COMBAT"),  // 9
    ListName("TOBIORI_G_JIDOU_M04A_RYOKA_ROOF_FALL"),  // 10
};
static_assert(sizeof(kTobioriGMacros) / sizeof(kTobioriGMacros[0]) == TobioriGMacro::kCount);

}  // namespace

// A move mode list is the tree mode list, or the part before the event mode.
// TOBIORI_K assigns no move mode list: its movement sees every mode as absent.
constinit const GroupFLists kTobioriKLists = {StoryActor::ListOf(kTobioriKActs), StoryActor::ListOf(kTobioriKTreeModes), StoryActor::NameList{}, StoryActor::ListOf(kTobioriKMacros)};
constinit const GroupFLists kTobioriGLists = {StoryActor::ListOf(kTobioriGActs), StoryActor::ListOf(kTobioriGTreeModes), StoryActor::ListOf(kTobioriGTreeModes), StoryActor::ListOf(kTobioriGMacros)};

}  // namespace CharacterAct::GroupF
