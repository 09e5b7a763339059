// The name lists of KUBITSURI_K and KUBITSURI_G.
#include "act/group_f/group_f_family_lists.h"
#include "act/group_f/group_f_numbers_kubitsuri.h"

namespace CharacterAct::GroupF {
namespace {

using StoryActor::ListName;

constexpr Character::ActNameView kKubitsuriKActs[] = {
    ListName("INIT"),  // 0
    ListName("STAND"),  // 1
    ListName("GRASP"),  // 2
    ListName("HANGED_DEAD_REACTION_1"),  // 3
    ListName("HANGED_DEAD_REACTION_2"),  // 4
    ListName("GROUND_DEAD_REACTION"),  // 5
    ListName("HANGED_DAMAGE_REACTION"),  // 6
    ListName("HANGED_DAMAGE_REACTION_HIT_ROPE"),  // 7
    ListName("GROUND_DAMAGE_REACTION"),  // 8
    ListName("HANGED_MORROW_REACTION"),  // 9
    ListName("GROUND_MORROW_REACTION"),  // 10
    ListName("WARP_RANDOM"),  // 11
    ListName("HANGED_HURL_ATTACK_WARP"),  // 12
    ListName("HANGED_HURL_ATTACK_MOVE_WARP"),  // 13
    ListName("HANGED_MOVE_WARP_LEFT"),  // 14
    ListName("HANGED_MOVE_WARP_RIGHT"),  // 15
    ListName("HANGED_CLOSE_TO_TARGET_WARP"),  // 16
    ListName("GROUND_MOVE_WARP"),  // 17
    ListName("HANG_UP_GRAPPLE_WARP"),  // 18
    ListName("TURN_LEFT"),  // 19
    ListName("TURN_RIGHT"),  // 20
    ListName("HANGED_MOVE_TO_TARGET"),  // 21
    ListName("HANGED_MOVE_BACK"),  // 22
    ListName("HANGED_MOVE_SLIDE_FORWARD"),  // 23
    ListName("HANGED_MOVE_SLIDE_BACK"),  // 24
    ListName("HANGED_MOVE_SLIDE_LEFT"),  // 25
    ListName("HANGED_MOVE_SLIDE_RIGHT"),  // 26
    ListName("GROUND_MOVE_TO_TARGET"),  // 27
    ListName("GROUND_MOVE_BACK"),  // 28
    ListName("HANGED_HURL_ATTACK"),  // 29
    ListName("CHOKING_GRAPPLE"),  // 30
    ListName("HANG_UP_GRAPPLE"),  // 31
    ListName("HANGED_DOWN_GRAPPLE"),  // 32
    ListName("GROUND_DOWN_GRAPPLE"),  // 33
    ListName("FACE_TO_TARGET"),  // 34
    ListName("FACE_UP"),  // 35
    ListName("CHANCE"),  // 36
    ListName("EVENT_CMN_STAND"),  // 37
    ListName("EVENT_CMN_STAND_TURN"),  // 38
    ListName("EVENT_CMN_WARP_APPEAR"),  // 39
    ListName("EVENT_HANGED_STAND_STOP"),  // 40
    ListName("EVENT_HANGED_STAND_SWING"),  // 41
    ListName("EVENT_HANGED_FACE_UP"),  // 42
    ListName("EVENT_GRASP_OUT_FADEOUT"),  // 43
    ListName("EVENT_HANGED_UP_GRAPPLE"),  // 44
    ListName("EVENT_JIDOU_M03A_JYUKA_KUBITREE_TURN"),  // 45
    ListName("CMN_SNEAK_WANDERING_WALK"),  // 46
    ListName("CMN_SNEAK_WANDERING_LOOK"),  // 47
    ListName("CMN_SNEAK_WATCHMOVE_TURN"),  // 48
    ListName("CMN_SNEAK_WATCHMOVE_WALK"),  // 49
    ListName("CMN_SNEAK_WATCHMOVE_WARP"),  // 50
    ListName("CMN_SNEAK_DAMAGE_STUN"),  // 51
    ListName("BUDDY_GRAPPLE"),  // 52
    ListName("BUDDY_TO_SAFE"),  // 53
    ListName("SAFE_WARP"),  // 54
};
static_assert(sizeof(kKubitsuriKActs) / sizeof(kKubitsuriKActs[0]) == KubitsuriKAct::kCount);
constexpr Character::ActNameView kKubitsuriKTreeModes[] = {
    ListName("KUBITSURI_K_GROUND_MODE"),  // 0
    ListName("KUBITSURI_K_FLYING_MODE"),  // 1
    ListName("KUBITSURI_K_TRAP_MODE"),  // 2
    ListName("KUBITSURI_K_EVENT_MODE"),  // 3
};
static_assert(sizeof(kKubitsuriKTreeModes) / sizeof(kKubitsuriKTreeModes[0]) == KubitsuriKMode::kCount);
constexpr Character::ActNameView kKubitsuriKMacros[] = {
    ListName("HIT_ROPE"),  // 0
    ListName("CMN_ENEMY_STAND"),  // 1
    ListName("CMN_ENEMY_STAND_TURN"),  // 2
    ListName("CMN_ENEMY_COMBAT"),  // 3
    ListName("CMN_ENEMY_WARP_APPEAR"),  // 4
    ListName("CMN_ENEMY_WARP_BACK_APPEAR"),  // 5
    ListName("CMN_ENEMY_WARP_SURPRISE_APPEAR"),  // 6
    ListName("KUBITSURI_K_HANGED_UP_GRAPPLE"),  // 7
    ListName("KUBITSURI_K_JIDOU_M03A_JYUKA_KUBITREE_TURN"),  // 8
    ListName("KUBITSURI_K_HANGED_STAND"),  // 9
    ListName("KUBITSURI_K_HANGED_FACE_UP"),  // 10
    ListName("CMN_SNEAK_WANDERING_WALK"),  // 11
    ListName("CMN_SNEAK_WANDERING_STAND"),  // 12
    ListName("CMN_SNEAK_WANDERING_LOOK"),  // 13
    ListName("CMN_SNEAK_WATCHMOVE_TURN"),  // 14
    ListName("CMN_SNEAK_WATCHMOVE_WALK"),  // 15
    ListName("CMN_SNEAK_WATCHMOVE_WARP"),  // 16
    ListName("CMN_SNEAK_COMBAT_MODE"),  // 17
    ListName("CMN_SNEAK_DAMAGE_STUN"),  // 18
};
static_assert(sizeof(kKubitsuriKMacros) / sizeof(kKubitsuriKMacros[0]) == KubitsuriKMacro::kCount);

constexpr Character::ActNameView kKubitsuriGActs[] = {
    ListName("INIT"),  // 0
    ListName("STAND"),  // 1
    ListName("GRASP"),  // 2
    ListName("HANGED_DEAD_REACTION"),  // 3
    ListName("GROUND_DEAD_REACTION"),  // 4
    ListName("GROUND_MORROW_REACTION"),  // 5
    ListName("HANGED_DAMAGE_REACTION"),  // 6
    ListName("GROUND_DAMAGE_REACTION"),  // 7
    ListName("GROUND_DAMAGE_REACTION_HIT_GLASS"),  // 8
    ListName("WARP_RANDOM"),  // 9
    ListName("WARP_DROP_FAKE"),  // 10
    ListName("GROUND_MOVE_WARP"),  // 11
    ListName("TURN_LEFT"),  // 12
    ListName("TURN_RIGHT"),  // 13
    ListName("LOOK_AROUND_A"),  // 14
    ListName("LOOK_AROUND_B"),  // 15
    ListName("GROUND_MOVE_TO_TARGET"),  // 16
    ListName("GROUND_MOVE_BACK"),  // 17
    ListName("GROUND_MOVE_RANDOM"),  // 18
    ListName("GROUND_ATTACK"),  // 19
    ListName("GROUND_DROP_ATTACK"),  // 20
    ListName("HANGED_DASH_ATTACK"),  // 21
    ListName("HANGED_DASH_ATTACK_IMMEDIATE"),  // 22
    ListName("CHOKING_GRAPPLE"),  // 23
    ListName("GROUND_DOWN_GRAPPLE"),  // 24
    ListName("CHANCE"),  // 25
    ListName("STANDUP"),  // 26
    ListName("EVENT_CMN_STAND"),  // 27
    ListName("EVENT_CMN_STAND_TURN"),  // 28
    ListName("EVENT_CMN_WARP_APPEAR"),  // 29
    ListName("EVENT_GRASP_OUT_FADEOUT"),  // 30
    ListName("EVENT_HANGED_STAND_STOP"),  // 31
    ListName("EVENT_HANGED_STAND_SWING"),  // 32
    ListName("EVENT_TRANCE_STAND"),  // 33
    ListName("EVENT_WALK"),  // 34
    ListName("EVENT_TRANCE_WALK"),  // 35
    ListName("EVENT_RYOKA_HANGED_DASH_APPEAR"),  // 36
    ListName("EVENT_JIDOU_M04A_RYOKAN_GROUND_STAND"),  // 37
    ListName("EVENT_JIDOU_M04A_RYOKAN_ROOF_JUMP_WAIT"),  // 38
    ListName("EVENT_JIDOU_M04A_RYOKAN_ROOF_JUMP"),  // 39
    ListName("EVENT_CHOKING_GRAPPLE"),  // 40
    ListName("EVENT_JIDOU_M04A_RYOKAN_2F_HANGED_DROP"),  // 41
    ListName("BUDDY_GRAPPLE"),  // 42
    ListName("BUDDY_TO_SAFE"),  // 43
    ListName("SAFE_WARP"),  // 44
};
static_assert(sizeof(kKubitsuriGActs) / sizeof(kKubitsuriGActs[0]) == KubitsuriGAct::kCount);
constexpr Character::ActNameView kKubitsuriGTreeModes[] = {
    ListName("KUBITSURI_G_SEARCH_MODE"),  // 0
    ListName("KUBITSURI_G_GROUND_MODE"),  // 1
    ListName("KUBITSURI_G_FLYING_MODE"),  // 2
    ListName("KUBITSURI_G_EVENT_MODE"),  // 3
};
static_assert(sizeof(kKubitsuriGTreeModes) / sizeof(kKubitsuriGTreeModes[0]) == KubitsuriGMode::kCount);
constexpr Character::ActNameView kKubitsuriGMacros[] = {
    ListName("HIT_GLASS"),  // 0
    ListName("CMN_ENEMY_STAND"),  // 1
    ListName("CMN_ENEMY_STAND_TURN"),  // 2
    ListName("CMN_ENEMY_COMBAT"),  // 3
    ListName("CMN_ENEMY_WARP_APPEAR"),  // 4
    ListName("CMN_ENEMY_WARP_BACK_APPEAR"),  // 5
    ListName("CMN_ENEMY_WARP_SURPRISE_APPEAR"),  // 6
    ListName("KUBITSURI_G_STAND"),  // 7
    ListName("KUBITSURI_G_WALK"),  // 8
    ListName("KUBITSURI_G_TRANCE_WALK"),  // 9
    ListName("KUBITSURI_G_RYOKA_HANGED_DASH_APPEAR"),  // 10
    ListName("KUBITSURI_G_JIDOU_M04A_RYOKAN_GROUND_STAND"),  // 11
    ListName("KUBITSURI_G_JIDOU_M04A_RYOKAN_ROOF_JUMP_WAIT"),  // 12
    ListName("KUBITSURI_G_JIDOU_M04A_RYOKAN_ROOF_JUMP"),  // 13
    ListName("KUBITSURI_G_CHOKING_GRAPPLE"),  // 14
    ListName("KUBITSURI_G_JIDOU_M04A_RYOKAN_HANGED_STAND"),  // 15
    ListName("KUBITSURI_G_JIDOU_M04A_RYOKAN_2F_HANGED_STAND"),  // 16
    ListName("KUBITSURI_G_JIDOU_M04A_RYOKAN_2F_WALK_IN"),  // 17
    ListName("KUBITSURI_G_JIDOU_M04A_RYOKAN_2F_CROSS_WALK"),  // 18
    ListName("KUBITSURI_G_JIDOU_M04A_RYOKAN_1F_TRANCE_STAND"),  // 19
    ListName("KUBITSURI_G_JIDOU_M04A_RYOKAN_3F_TRANCE_STAND"),  // 20
    ListName("KUBITSURI_G_JIDOU_M04A_RYOKAN_3F_LOOK_STAND"),  // 21
    ListName("KUBITSURI_G_M02A_ROUKA_WALK"),  // 22
    ListName("KUBITSURI_G_M02A_IKIDOMARI_STAND_01"),  // 23
    ListName("KUBITSURI_G_M02A_IKIDOMARI_STAND_02"),  // 24
    ListName("KUBITSURI_G_M02A_UTSUMUKI_STAND"),  // 25
    ListName("KUBITSURI_G_M02A_KUGURU_HANGED_STAND"),  // 26
    ListName("KUBITSURI_G_M02A_OSHIIRE_HANGED_STAND"),  // 27
    ListName("KUBITSURI_G_JIDOU_M04A_RYOKAN_2F_HANGED_DROP"),  // 28
};
static_assert(sizeof(kKubitsuriGMacros) / sizeof(kKubitsuriGMacros[0]) == KubitsuriGMacro::kCount);

}  // namespace

// A move mode list is the tree mode list, or the part before the event mode.
constinit const GroupFLists kKubitsuriKLists = {StoryActor::ListOf(kKubitsuriKActs), StoryActor::ListOf(kKubitsuriKTreeModes), StoryActor::NameList{kKubitsuriKTreeModes, kKubitsuriKTreeModes + 3}, StoryActor::ListOf(kKubitsuriKMacros)};
constinit const GroupFLists kKubitsuriGLists = {StoryActor::ListOf(kKubitsuriGActs), StoryActor::ListOf(kKubitsuriGTreeModes), StoryActor::ListOf(kKubitsuriGTreeModes), StoryActor::ListOf(kKubitsuriGMacros)};

}  // namespace CharacterAct::GroupF
