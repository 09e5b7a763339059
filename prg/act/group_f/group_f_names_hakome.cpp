// The name lists of HAKOME_K and HAKOME_G.
#include "act/group_f/group_f_family_lists.h"
#include "act/group_f/group_f_numbers_hakome.h"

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

}  // namespace

// A move mode list is the tree mode list, or the part before the event mode.
constinit const GroupFLists kHakomeKLists = {StoryActor::ListOf(kHakomeKActs), StoryActor::ListOf(kHakomeKTreeModes), StoryActor::NameList{kHakomeKTreeModes, kHakomeKTreeModes + 2}, StoryActor::ListOf(kHakomeKMacros)};
constinit const GroupFLists kHakomeGLists = {StoryActor::ListOf(kHakomeGActs), StoryActor::ListOf(kHakomeGTreeModes), StoryActor::NameList{kHakomeGTreeModes, kHakomeGTreeModes + 3}, StoryActor::ListOf(kHakomeGMacros)};

}  // namespace CharacterAct::GroupF
