#include "act/group_b/toriko_ex/toriko_ex_names.h"

namespace CharacterAct::TORIKO_EX_ComBehavior {
namespace {

using StoryActor::ListName;

constexpr Character::ActNameView kTorikoExMoveStates[] = {
    ListName("INIT"),  // 0
    ListName("STAND"),  // 1
    ListName("TURN_LEFT"),  // 2
    ListName("TURN_RIGHT"),  // 3
    ListName("MOVE_LEFT"),  // 4
    ListName("MOVE_RIGHT"),  // 5
    ListName("MOVE_TO_TARGET"),  // 6
    ListName("WARP_RANDOM"),  // 7
    ListName("ATTACK"),  // 8
    ListName("ATTACK2"),  // 9
    ListName("DAMAGE_REACTION_L"),  // 10
    ListName("DAMAGE_REACTION_L2"),  // 11
    ListName("DEAD_REACTION"),  // 12
    ListName("RESET_ACTION"),  // 13
    ListName("MOVE_BACK"),  // 14
    ListName("LOOK_AROUND"),  // 15
    ListName("SQUEAL"),  // 16
    ListName("SQUEAL_REACT"),  // 17
    ListName("GROUND_APPEAR"),  // 18
    ListName("FAST_MOVE_TO_TARGET"),  // 19
    ListName("STAND_GRAPPLE"),  // 20
    ListName("DOWN_GRAPPLE"),  // 21
    ListName("WATER_GRAPPLE_WARP"),  // 22
    ListName("WATER_GRAPPLE"),  // 23
    ListName("GRASP"),  // 24
    ListName("EV_STAND_LOOP"),  // 25
    ListName("EV_JIDOU_STAND"),  // 26
    ListName("EV_WARP_WATER_GRAPPLE"),  // 27
    ListName("EV_CRAWL_STAND_LOOP"),  // 28
    ListName("EV_MOVE_LEFT"),  // 29
    ListName("EV_MOVE_RIGHT"),  // 30
    ListName("EV_MOVE_TO_TARGET"),  // 31
    ListName("EV_ATTACK"),  // 32
    ListName("EV_ATTACK_WARP"),  // 33
    ListName("EV_SQUEAL"),  // 34
    ListName("EV_DAMAGE_REACTION_L"),  // 35
};

constexpr Character::ActNameView kTorikoExActs[] = {
    ListName("INIT"),  // 0
    ListName("STAND"),  // 1
    ListName("TURN_LEFT"),  // 2
    ListName("TURN_RIGHT"),  // 3
    ListName("MOVE_LEFT"),  // 4
    ListName("MOVE_RIGHT"),  // 5
    ListName("MOVE_TO_TARGET"),  // 6
    ListName("MOVE_BACK"),  // 7
    ListName("MOVE_WARP"),  // 8
    ListName("WARP_RANDOM"),  // 9
    ListName("RESET_ACTION"),  // 10
    ListName("ATTACK"),  // 11
    ListName("ATTACK2"),  // 12
    ListName("DAMAGE_REACTION_L"),  // 13
    ListName("DAMAGE_REACTION_L2"),  // 14
    ListName("DEAD_REACTION"),  // 15
    ListName("LOOK_AROUND"),  // 16
    ListName("SQUEAL"),  // 17
    ListName("SQUEAL_REACT"),  // 18
    ListName("GROUND_APPEAR"),  // 19
    ListName("STAND_GRAPPLE"),  // 20
    ListName("DOWN_GRAPPLE"),  // 21
    ListName("WATER_GRAPPLE_WARP"),  // 22
    ListName("WATER_GRAPPLE"),  // 23
    ListName("GRASP"),  // 24
    ListName("FAST_MOVE_TO_TARGET"),  // 25
    ListName("SAFE_WARP"),  // 26
    ListName("EV_STAND_LOOP"),  // 27
    ListName("EV_JIDOU_STAND"),  // 28
    ListName("EV_WARP_WATER_GRAPPLE"),  // 29
    ListName("EV_CRAWL_STAND_LOOP"),  // 30
    ListName("EV_MOVE_LEFT"),  // 31
    ListName("EV_MOVE_RIGHT"),  // 32
    ListName("EV_MOVE_TO_TARGET"),  // 33
    ListName("EV_ATTACK"),  // 34
    ListName("EV_ATTACK_WARP"),  // 35
    ListName("EV_SQUEAL"),  // 36
    ListName("EV_DAMAGE_REACTION_L"),  // 37
};

constexpr Character::ActNameView kTorikoExDecideModes[] = {
    ListName("TORIKO_COMBAT_MODE"),  // 0
    ListName("TORIKO_PROWL_MODE"),  // 1
    ListName("TORIKO_SQUEAL_MODE"),  // 2
    ListName("TORIKO_EX_TUTO_LOCKON_MODE"),  // 3
    ListName("TORIKO_EX_TUTO_MORROW_MODE"),  // 4
    ListName("TORIKO_EX_TUTO_CHANCE_MODE"),  // 5
};

constexpr Character::ActNameView kTorikoExMoveModes[] = {
    ListName("TORIKO_COMBAT_MODE"),  // 0
    ListName("TORIKO_PROWL_MODE"),  // 1
    ListName("TORIKO_SQUEAL_MODE"),  // 2
    ListName("TORIKO_EX_TUTO_LOCKON_MODE"),  // 3
    ListName("TORIKO_EX_TUTO_MORROW_MODE"),  // 4
    ListName("TORIKO_EX_TUTO_CHANCE_MODE"),  // 5
};

constexpr Character::ActNameView kTorikoExMacros[] = {
    ListName("GROUND_APPEAR"),  // 0
    ListName("TORIKO_STAND_LOOP"),  // 1
    ListName("TORIKO_CHANGE_STATE_COMBAT"),  // 2
    ListName("TORIKO_JIDOU_STAND"),  // 3
    ListName("TORIKO_WARP_WATER_GRAPPLE"),  // 4
    ListName("TORIKO_CRAWL_STAND_LOOP"),  // 5
    ListName("TORIKO_EX_TUTO_STAND"),  // 6
    ListName("TORIKO_EX_TUTO_LOCKON"),  // 7
    ListName("TORIKO_EX_TUTO_MORROW"),  // 8
    ListName("TORIKO_EX_TUTO_CHANCE"),  // 9
    ListName("TORIKO_EX_TUTO_END"),  // 10
    ListName("CMN_SNEAK_WANDERING_WALK"),  // 11
    ListName("CMN_SNEAK_WANDERING_STAND"),  // 12
};

static_assert(sizeof(kTorikoExMoveStates) / sizeof(kTorikoExMoveStates[0]) == kTorikoExStateCount);
static_assert(sizeof(kTorikoExActs) / sizeof(kTorikoExActs[0]) == kTorikoExActCount);
static_assert(sizeof(kTorikoExDecideModes) / sizeof(kTorikoExDecideModes[0]) == kTorikoExDecideModeCount);
static_assert(sizeof(kTorikoExMoveModes) / sizeof(kTorikoExMoveModes[0]) == kTorikoExMoveModeCount);
static_assert(sizeof(kTorikoExMacros) / sizeof(kTorikoExMacros[0]) == kTorikoExMacroCount);

}  // namespace

StoryActor::NameList TorikoExMoveStateNames() { return StoryActor::ListOf(kTorikoExMoveStates); }
StoryActor::NameList TorikoExActNames() { return StoryActor::ListOf(kTorikoExActs); }
StoryActor::NameList TorikoExDecideModeNames() { return StoryActor::ListOf(kTorikoExDecideModes); }
StoryActor::NameList TorikoExMoveModeNames() { return StoryActor::ListOf(kTorikoExMoveModes); }
StoryActor::NameList TorikoExMacroNames() { return StoryActor::ListOf(kTorikoExMacros); }

}  // namespace CharacterAct::TORIKO_EX_ComBehavior
