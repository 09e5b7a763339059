// The name lists of JISHOU_K and JISHOU_G.
#include "act/group_f/group_f_family_lists.h"
#include "act/group_f/group_f_numbers_jishou.h"

namespace CharacterAct::GroupF {
namespace {

using StoryActor::ListName;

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

}  // namespace

// A move mode list is the tree mode list, or the part before the event mode.
constinit const GroupFLists kJishouKLists = {StoryActor::ListOf(kJishouKActs), StoryActor::ListOf(kJishouKTreeModes), StoryActor::NameList{kJishouKTreeModes, kJishouKTreeModes + 4}, StoryActor::ListOf(kJishouKMacros)};
constinit const GroupFLists kJishouGLists = {StoryActor::ListOf(kJishouGActs), StoryActor::ListOf(kJishouGTreeModes), StoryActor::NameList{kJishouGTreeModes, kJishouGTreeModes + 2}, StoryActor::ListOf(kJishouGMacros)};

}  // namespace CharacterAct::GroupF
