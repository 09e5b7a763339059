// The name lists of YUUKON_K.
#include "act/group_f/group_f_family_lists.h"
#include "act/group_f/group_f_numbers_yuukon.h"

namespace CharacterAct::GroupF {
namespace {

using StoryActor::ListName;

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

}  // namespace

// A move mode list is the tree mode list, or the part before the event mode.
constinit const GroupFLists kYuukonKLists = {StoryActor::ListOf(kYuukonKActs), StoryActor::ListOf(kYuukonKTreeModes), StoryActor::ListOf(kYuukonKTreeModes), StoryActor::ListOf(kYuukonKMacros)};

}  // namespace CharacterAct::GroupF
