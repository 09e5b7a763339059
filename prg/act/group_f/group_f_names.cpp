#include "act/group_f/group_f_names.h"

#include "act/group_f/group_f_numbers.h"

namespace CharacterAct::GroupF {
namespace {

using StoryActor::ListName;

constexpr Character::ActNameView kHakomeKActs[] = {
    ListName("STAND"),  // 0
    ListName("GRASP"),  // 1
    ListName("DAMAGE_REACTION_DROPDOWN"),  // 2
    ListName("DAMAGE_REACTION_CRAWL"),  // 3
    ListName("MORROW_REACTION"),  // 4
    ListName("DEAD_REACTION_DROPDOWN"),  // 5
    ListName("DEAD_REACTION_CRAWL"),  // 6
    ListName("WARP_RANDOM"),  // 7
    ListName("MOVE_WARP"),  // 8
    ListName("ATTACK_WARP"),  // 9
    ListName("TURN_LEFT"),  // 10
    ListName("TURN_RIGHT"),  // 11
    ListName("MOVE_TO_TARGET"),  // 12
    ListName("MOVE_BACK"),  // 13
    ListName("MOVE_LEFT"),  // 14
    ListName("MOVE_RIGHT"),  // 15
    ListName("MOVE_UP"),  // 16
    ListName("MOVE_DOWN"),  // 17
    ListName("FLYING_ATTACK"),  // 18
    ListName("FLYING_ATTACK_BACK"),  // 19
    ListName("FLYING_DOWN_GRAPPLE"),  // 20
    ListName("FLYING_GRAPPLE"),  // 21
    ListName("CRAWL_TO_FLYING"),  // 22
    ListName("INBOX"),  // 23
    ListName("EVENT_CMN_STAND"),  // 24
    ListName("EVENT_CMN_STAND_TURN"),  // 25
    ListName("EVENT_CMN_WARP_APPEAR"),  // 26
    ListName("M06A_CRAWL"),  // 27
    ListName("M08A_BOXOUT"),  // 28
    ListName("EVENT_BOXOUT_COMBAT"),  // 29
    ListName("CMN_SNEAK_WANDERING_WALK"),  // 30
    ListName("CMN_SNEAK_WANDERING_LOOK"),  // 31
    ListName("CMN_SNEAK_WATCHMOVE_TURN"),  // 32
    ListName("CMN_SNEAK_WATCHMOVE_WALK"),  // 33
    ListName("CMN_SNEAK_WATCHMOVE_WARP"),  // 34
    ListName("CMN_SNEAK_DAMAGE_STUN"),  // 35
    ListName("BUDDY_GRAPPLE"),  // 36
    ListName("BUDDY_TO_SAFE"),  // 37
    ListName("SAFE_WARP"),  // 38
};
static_assert(sizeof(kHakomeKActs) / sizeof(kHakomeKActs[0]) == HakomeKAct::kCount);
constexpr Character::ActNameView kHakomeKTreeModes[] = {
    ListName("HAKOME_K_FLYING"),  // 0
    ListName("HAKOME_K_CRAWL"),  // 1
    ListName("HAKOME_K_EVENT_MODE"),  // 2
};
static_assert(sizeof(kHakomeKTreeModes) / sizeof(kHakomeKTreeModes[0]) == HakomeKMode::kCount);
constexpr Character::ActNameView kHakomeKMacros[] = {
    ListName("CMN_ENEMY_STAND"),  // 0
    ListName("CMN_ENEMY_STAND_TURN"),  // 1
    ListName("CMN_ENEMY_COMBAT"),  // 2
    ListName("CMN_ENEMY_WARP_APPEAR"),  // 3
    ListName("CMN_ENEMY_WARP_BACK_APPEAR"),  // 4
    ListName("CMN_ENEMY_WARP_SURPRISE_APPEAR"),  // 5
    ListName("HAKOME_M06A_CRAWL"),  // 6
    ListName("HAKOME_M08A_BOXOUT"),  // 7
    ListName("HAKOME_BOXOUT_COMBAT"),  // 8
    ListName("HAKOME_BOXOUT_COMBAT2"),  // 9
    ListName("CMN_SNEAK_WANDERING_WALK"),  // 10
    ListName("CMN_SNEAK_WANDERING_STAND"),  // 11
    ListName("CMN_SNEAK_WANDERING_LOOK"),  // 12
    ListName("CMN_SNEAK_WATCHMOVE_TURN"),  // 13
    ListName("CMN_SNEAK_WATCHMOVE_WALK"),  // 14
    ListName("CMN_SNEAK_WATCHMOVE_WARP"),  // 15
    ListName("CMN_SNEAK_COMBAT_MODE"),  // 16
    ListName("CMN_SNEAK_DAMAGE_STUN"),  // 17
};
static_assert(sizeof(kHakomeKMacros) / sizeof(kHakomeKMacros[0]) == HakomeKMacro::kCount);

constexpr Character::ActNameView kHakomeGActs[] = {
    ListName("STAND"),  // 0
    ListName("GRASP"),  // 1
    ListName("DAMAGE_REACTION_DROPDOWN"),  // 2
    ListName("DAMAGE_REACTION_GROUND"),  // 3
    ListName("DAMAGE_REACTION_CRAWL"),  // 4
    ListName("MORROW_REACTION"),  // 5
    ListName("DEAD_REACTION_DROPDOWN"),  // 6
    ListName("DEAD_REACTION_GROUND"),  // 7
    ListName("DEAD_REACTION_CRAWL"),  // 8
    ListName("WARP_TO_FLYING"),  // 9
    ListName("WARP_TO_CRAWL"),  // 10
    ListName("WARP_TO_GROUND"),  // 11
    ListName("FLYING_ATTACK_WARP"),  // 12
    ListName("CRAWL_GRAPPLE_WARP"),  // 13
    ListName("ANGUISH_WARP"),  // 14
    ListName("TURN_LEFT"),  // 15
    ListName("TURN_RIGHT"),  // 16
    ListName("MOVE_TO_TARGET"),  // 17
    ListName("MOVE_BACK"),  // 18
    ListName("MOVE_LEFT"),  // 19
    ListName("MOVE_RIGHT"),  // 20
    ListName("MOVE_UP"),  // 21
    ListName("MOVE_DOWN"),  // 22
    ListName("FLYING_ATTACK"),  // 23
    ListName("FLYING_ATTACK_BACK"),  // 24
    ListName("FLYING_DOWN_GRAPPLE"),  // 25
    ListName("STAND_GRAPPLE"),  // 26
    ListName("CRAWL_GRAPPLE"),  // 27
    ListName("CRAWL_TO_FLYING"),  // 28
    ListName("ANGUISH"),  // 29
    ListName("INBOX"),  // 30
    ListName("EVENT_CMN_STAND"),  // 31
    ListName("EVENT_CMN_STAND_TURN"),  // 32
    ListName("EVENT_CMN_WARP_APPEAR"),  // 33
    ListName("EVENT_SHOWS_FROM_CORNER"),  // 34
    ListName("EVENT_BOX_APPEAR"),  // 35
    ListName("BUDDY_GRAPPLE"),  // 36
    ListName("BUDDY_TO_SAFE"),  // 37
    ListName("SAFE_WARP"),  // 38
};
static_assert(sizeof(kHakomeGActs) / sizeof(kHakomeGActs[0]) == HakomeGAct::kCount);
constexpr Character::ActNameView kHakomeGTreeModes[] = {
    ListName("HAKOME_G_FLYING"),  // 0
    ListName("HAKOME_G_GROUND"),  // 1
    ListName("HAKOME_G_CRAWL"),  // 2
    ListName("HAKOME_G_EVENT_MODE"),  // 3
};
static_assert(sizeof(kHakomeGTreeModes) / sizeof(kHakomeGTreeModes[0]) == HakomeGMode::kCount);
constexpr Character::ActNameView kHakomeGMacros[] = {
    ListName("CMN_ENEMY_STAND"),  // 0
    ListName("CMN_ENEMY_STAND_TURN"),  // 1
    ListName("CMN_ENEMY_COMBAT"),  // 2
    ListName("CMN_ENEMY_WARP_APPEAR"),  // 3
    ListName("CMN_ENEMY_WARP_BACK_APPEAR"),  // 4
    ListName("CMN_ENEMY_WARP_SURPRISE_APPEAR"),  // 5
    ListName("RUVARU_SHOWS_FROM_CORNER"),  // 6
    ListName("HAKOME_G_BOX_APPEAR"),  // 7
    ListName("HAKOME_G_M10A_2F_SOUKO_FRONT_STAND"),  // 8
};
static_assert(sizeof(kHakomeGMacros) / sizeof(kHakomeGMacros[0]) == HakomeGMacro::kCount);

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

constexpr Character::ActNameView kJishouKActs[] = {
    ListName("INIT"),  // 0
    ListName("STAND"),  // 1
    ListName("GRASP"),  // 2
    ListName("DEAD_REACTION"),  // 3
    ListName("MORROW_REACTION"),  // 4
    ListName("DAMAGE_REACTION"),  // 5
    ListName("WARP_RANDOM"),  // 6
    ListName("WARP_DRAW_KNIFE"),  // 7
    ListName("MOVE_WARP"),  // 8
    ListName("TURN_LEFT"),  // 9
    ListName("TURN_RIGHT"),  // 10
    ListName("MOVE_TO_TARGET"),  // 11
    ListName("MOVE_BACK"),  // 12
    ListName("ATTACK"),  // 13
    ListName("DASH_ATTACK"),  // 14
    ListName("DASH_ATTACK_IMMEDIATE"),  // 15
    ListName("DASH_GRAPPLE"),  // 16
    ListName("DASH_GRAPPLE_IMMEDIATE"),  // 17
    ListName("DOWN_GRAPPLE"),  // 18
    ListName("SUICIDE_GRAPPLE"),  // 19
    ListName("FEINT_RIGHT"),  // 20
    ListName("FEINT_ATTACK"),  // 21
    ListName("DRAW_KNIFE"),  // 22
    ListName("CROUCH"),  // 23
    ListName("EVENT_CMN_STAND"),  // 24
    ListName("EVENT_CMN_STAND_TURN"),  // 25
    ListName("EVENT_CMN_WARP_APPEAR"),  // 26
    ListName("CMN_SNEAK_WANDERING_WALK"),  // 27
    ListName("CMN_SNEAK_WANDERING_LOOK"),  // 28
    ListName("CMN_SNEAK_WATCHMOVE_TURN"),  // 29
    ListName("CMN_SNEAK_WATCHMOVE_WALK"),  // 30
    ListName("CMN_SNEAK_WATCHMOVE_WARP"),  // 31
    ListName("CMN_SNEAK_DAMAGE_STUN"),  // 32
    ListName("BUDDY_GRAPPLE"),  // 33
    ListName("BUDDY_TO_SAFE"),  // 34
    ListName("SAFE_WARP"),  // 35
};
static_assert(sizeof(kJishouKActs) / sizeof(kJishouKActs[0]) == JishouKAct::kCount);
constexpr Character::ActNameView kJishouKTreeModes[] = {
    ListName("JISHOU_K_NO_KNIFE_MODE"),  // 0
    ListName("JISHOU_K_NECK_KNIFE_MODE"),  // 1
    ListName("JISHOU_K_KNIFE_MODE"),  // 2
    ListName("JISHOU_K_CHANCE_MODE"),  // 3
    ListName("JISHOU_K_EVENT_MODE"),  // 4
};
static_assert(sizeof(kJishouKTreeModes) / sizeof(kJishouKTreeModes[0]) == JishouKMode::kCount);
constexpr Character::ActNameView kJishouKMacros[] = {
    ListName("HIT_KNIFE"),  // 0
    ListName("CMN_ENEMY_STAND"),  // 1
    ListName("CMN_ENEMY_STAND_TURN"),  // 2
    ListName("CMN_ENEMY_COMBAT"),  // 3
    ListName("CMN_ENEMY_WARP_APPEAR"),  // 4
    ListName("CMN_ENEMY_WARP_BACK_APPEAR"),  // 5
    ListName("CMN_ENEMY_WARP_SURPRISE_APPEAR"),  // 6
    ListName("CMN_SNEAK_WANDERING_WALK"),  // 7
    ListName("CMN_SNEAK_WANDERING_STAND"),  // 8
    ListName("CMN_SNEAK_WANDERING_LOOK"),  // 9
    ListName("CMN_SNEAK_WATCHMOVE_TURN"),  // 10
    ListName("CMN_SNEAK_WATCHMOVE_WALK"),  // 11
    ListName("CMN_SNEAK_WATCHMOVE_WARP"),  // 12
    ListName("CMN_SNEAK_COMBAT_MODE"),  // 13
    ListName("CMN_SNEAK_DAMAGE_STUN"),  // 14
};
static_assert(sizeof(kJishouKMacros) / sizeof(kJishouKMacros[0]) == JishouKMacro::kCount);

constexpr Character::ActNameView kJishouGActs[] = {
    ListName("INIT"),  // 0
    ListName("STAND"),  // 1
    ListName("GRASP"),  // 2
    ListName("DEAD_REACTION"),  // 3
    ListName("MORROW_REACTION"),  // 4
    ListName("DAMAGE_REACTION"),  // 5
    ListName("WARP_RANDOM"),  // 6
    ListName("MOVE_WARP"),  // 7
    ListName("TURN_LEFT"),  // 8
    ListName("TURN_RIGHT"),  // 9
    ListName("MOVE_TO_TARGET"),  // 10
    ListName("MOVE_BACK"),  // 11
    ListName("ATTACK"),  // 12
    ListName("DASH_ATTACK"),  // 13
    ListName("DASH_GRAPPLE"),  // 14
    ListName("DASH_GRAPPLE_IMMEDIATE"),  // 15
    ListName("DOWN_GRAPPLE"),  // 16
    ListName("LIVE_DASH_GRAPPLE"),  // 17
    ListName("FEINT_RIGHT"),  // 18
    ListName("FEINT_ATTACK"),  // 19
    ListName("CROUCH"),  // 20
    ListName("SUICIDE"),  // 21
    ListName("EVENT_CMN_STAND"),  // 22
    ListName("EVENT_CMN_STAND_TURN"),  // 23
    ListName("EVENT_CMN_WARP_APPEAR"),  // 24
    ListName("EVENT_KINDAN"),  // 25
    ListName("EVENT_BLOOD_STAND"),  // 26
    ListName("EVENT_BLOOD_COMBAT"),  // 27
    ListName("EVENT_LIVE_WALK"),  // 28
    ListName("BUDDY_GRAPPLE"),  // 29
    ListName("BUDDY_TO_SAFE"),  // 30
    ListName("SAFE_WARP"),  // 31
};
static_assert(sizeof(kJishouGActs) / sizeof(kJishouGActs[0]) == JishouGAct::kCount);
constexpr Character::ActNameView kJishouGTreeModes[] = {
    ListName("JISHOU_G_LIVE_MODE"),  // 0
    ListName("JISHOU_G_SUICIDED_MODE"),  // 1
    ListName("JISHOU_G_EVENT_MODE"),  // 2
};
static_assert(sizeof(kJishouGTreeModes) / sizeof(kJishouGTreeModes[0]) == JishouGMode::kCount);
constexpr Character::ActNameView kJishouGMacros[] = {
    ListName("HIT_KNIFE"),  // 0
    ListName("CMN_ENEMY_STAND"),  // 1
    ListName("CMN_ENEMY_STAND_TURN"),  // 2
    ListName("CMN_ENEMY_COMBAT"),  // 3
    ListName("CMN_ENEMY_WARP_APPEAR"),  // 4
    ListName("CMN_ENEMY_WARP_BACK_APPEAR"),  // 5
    ListName("CMN_ENEMY_WARP_SURPRISE_APPEAR"),  // 6
    ListName("JISHOU_G_KINDAN"),  // 7
    ListName("JISHOU_G_BLOOD_STAND"),  // 8
    ListName("JISHOU_G_BLOOD_COMBAT"),  // 9
    ListName("JISHOU_G_WALK_LOOP"),  // 10
    ListName("JISHOU_G_STAND"),  // 11
};
static_assert(sizeof(kJishouGMacros) / sizeof(kJishouGMacros[0]) == JishouGMacro::kCount);

constexpr Character::ActNameView kYuukonKActs[] = {
    ListName("STAND"),  // 0
    ListName("MOVE_TO_TARGET"),  // 1
    ListName("MOVE_TO_TARGET2"),  // 2
    ListName("FRONT_ATTACK"),  // 3
    ListName("FRONT_TURN_ATTACK"),  // 4
    ListName("FRONT_GRAPPLE"),  // 5
    ListName("FRONT_DOWN_GRAPPLE"),  // 6
    ListName("DAMAGE_REACTION_L"),  // 7
    ListName("DAMAGE_REACTION_L2"),  // 8
    ListName("MOVE_BACK"),  // 9
    ListName("MOVE_BACK2"),  // 10
    ListName("BACK_ATTACK"),  // 11
    ListName("BACK_TURN_ATTACK"),  // 12
    ListName("BACK_GRAPPLE"),  // 13
    ListName("DOWN"),  // 14
    ListName("BOX_DOWN"),  // 15
    ListName("TURN_LEFT"),  // 16
    ListName("TURN_RIGHT"),  // 17
    ListName("DEAD_REACTION"),  // 18
    ListName("WARP_RANDOM"),  // 19
    ListName("MOVE_WARP"),  // 20
    ListName("GRASP"),  // 21
    ListName("BUDDY_GRAPPLE"),  // 22
    ListName("BUDDY_TO_SAFE"),  // 23
    ListName("SAFE_WARP"),  // 24
    ListName("BOSS_DIRECTION"),  // 25
    ListName("EV_BOX_DOWN"),  // 26
    ListName("CMN_ENEMY_STAND"),  // 27
    ListName("CMN_ENEMY_STAND_TURN"),  // 28
    ListName("EVENT_CMN_WARP_APPEAR"),  // 29
    ListName("BOX_OUT_BOSS_BATTLE"),  // 30
};
static_assert(sizeof(kYuukonKActs) / sizeof(kYuukonKActs[0]) == YuukonKAct::kCount);
constexpr Character::ActNameView kYuukonKTreeModes[] = {
    ListName("YUUKON_FRONT_MODE"),  // 0
    ListName("YUUKON_BACK_MODE"),  // 1
};
static_assert(sizeof(kYuukonKTreeModes) / sizeof(kYuukonKTreeModes[0]) == YuukonKMode::kCount);
constexpr Character::ActNameView kYuukonKMacros[] = {
    ListName("CMN_ENEMY_COMBAT"),  // 0
    ListName("CMN_ENEMY_STAND"),  // 1
    ListName("CMN_ENEMY_STAND_TURN"),  // 2
    ListName("YUUKON_K_BOSS_DIRECTION"),  // 3
    ListName("YUUKON_K_KINDAN"),  // 4
    ListName("CMN_ENEMY_WARP_APPEAR"),  // 5
    ListName("CMN_ENEMY_WARP_BACK_APPEAR"),  // 6
    ListName("CMN_ENEMY_WARP_SURPRISE_APPEAR"),  // 7
    ListName("YUUKON_G_BOX_OUT_BOSS_BATTLE"),  // 8
    ListName("YUUKON_K_BOSS_DIRECTION_2"),  // 9
};
static_assert(sizeof(kYuukonKMacros) / sizeof(kYuukonKMacros[0]) == YuukonKMacro::kCount);

// By kind, in type order. A move mode list is its tree mode list, or the
// part before the event mode.
const GroupFLists kGroupFLists[kKindCount] = {
    {StoryActor::ListOf(kHakomeKActs), StoryActor::ListOf(kHakomeKTreeModes), StoryActor::NameList{kHakomeKTreeModes, kHakomeKTreeModes + 2}, StoryActor::ListOf(kHakomeKMacros)},
    {StoryActor::ListOf(kHakomeGActs), StoryActor::ListOf(kHakomeGTreeModes), StoryActor::NameList{kHakomeGTreeModes, kHakomeGTreeModes + 3}, StoryActor::ListOf(kHakomeGMacros)},
    {StoryActor::ListOf(kKubitsuriKActs), StoryActor::ListOf(kKubitsuriKTreeModes), StoryActor::NameList{kKubitsuriKTreeModes, kKubitsuriKTreeModes + 3}, StoryActor::ListOf(kKubitsuriKMacros)},
    {StoryActor::ListOf(kKubitsuriGActs), StoryActor::ListOf(kKubitsuriGTreeModes), StoryActor::ListOf(kKubitsuriGTreeModes), StoryActor::ListOf(kKubitsuriGMacros)},
    // TOBIORI_K assigns no move mode list: its movement sees every mode as absent.
    {StoryActor::ListOf(kTobioriKActs), StoryActor::ListOf(kTobioriKTreeModes), StoryActor::NameList{}, StoryActor::ListOf(kTobioriKMacros)},
    {StoryActor::ListOf(kTobioriGActs), StoryActor::ListOf(kTobioriGTreeModes), StoryActor::ListOf(kTobioriGTreeModes), StoryActor::ListOf(kTobioriGMacros)},
    {StoryActor::ListOf(kJishouKActs), StoryActor::ListOf(kJishouKTreeModes), StoryActor::NameList{kJishouKTreeModes, kJishouKTreeModes + 4}, StoryActor::ListOf(kJishouKMacros)},
    {StoryActor::ListOf(kJishouGActs), StoryActor::ListOf(kJishouGTreeModes), StoryActor::NameList{kJishouGTreeModes, kJishouGTreeModes + 2}, StoryActor::ListOf(kJishouGMacros)},
    {StoryActor::ListOf(kYuukonKActs), StoryActor::ListOf(kYuukonKTreeModes), StoryActor::ListOf(kYuukonKTreeModes), StoryActor::ListOf(kYuukonKMacros)},
};

}  // namespace

const GroupFLists& GetGroupFLists(GroupFKind kind) { return kGroupFLists[kind]; }

}  // namespace CharacterAct::GroupF
