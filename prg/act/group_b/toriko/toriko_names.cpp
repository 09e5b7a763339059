#include "act/group_b/toriko/toriko_names.h"

namespace CharacterAct::TORIKO_ComBehavior {
namespace {

using StoryActor::ListName;

using TorikoNames::kFirstMoves;
using TorikoNames::kLaterActs;
using TorikoNames::kLaterStates;
using TorikoNames::kSharedModes;

// Positions 27 to 51 of both lists.
constexpr Character::ActNameView kTorikoEvents[] = {
    ListName("EV_STAND"),  // 27
    ListName("EV_JIDOU_STAND"),  // 28
    ListName("EV_WARP_WATER_GRAPPLE"),  // 29
    ListName("EV_DOWN_STAND"),  // 30
    ListName("EV_FUJOU"),  // 31
    ListName("EV_UP_YUKASHITA"),  // 32
    ListName("TEST_EV_MOVE_TO_POSITION"),  // 33
    ListName("CMN_ENEMY_STAND"),  // 34
    ListName("CMN_ENEMY_STAND_TURN"),  // 35
    ListName("EVENT_CMN_WARP_APPEAR"),  // 36
    ListName("EV_HAND_GROUND"),  // 37
    ListName("EVENT_WALK_BATTLE_IN"),  // 38
    ListName("EV_WALL_HAND_BATTLE"),  // 39
    ListName("JIDOU_M03A_JYUKA_RIVET_TEMANEKI"),  // 40
    ListName("JIDOU_M08A_HITAN_WATER_FLOAT"),  // 41
    ListName("EV_M10A_SHOWROOM_WALK"),  // 42
    ListName("TORIKO_EVENT_WALK"),  // 43
    ListName("CMN_SNEAK_WANDERING_WALK"),  // 44
    ListName("CMN_SNEAK_WANDERING_LOOK"),  // 45
    ListName("CMN_SNEAK_WATCHMOVE_TURN"),  // 46
    ListName("CMN_SNEAK_WATCHMOVE_WALK"),  // 47
    ListName("CMN_SNEAK_WATCHMOVE_WARP"),  // 48
    ListName("CMN_SNEAK_DAMAGE_STUN"),  // 49
    ListName("BUDDY_GRAPPLE"),  // 50
    ListName("BUDDY_TO_SAFE"),  // 51
};
constexpr Character::ActNameView kMorrowReaction[] = {ListName("MORROW_REACTION")};
constexpr Character::ActNameView kSafeWarp[] = {ListName("SAFE_WARP")};

constexpr auto kTorikoMoveStates = StoryActor::JoinNames(kFirstMoves, kLaterStates, kMorrowReaction, kSafeWarp,
                                                          kTorikoEvents);
// Act 26 is MORROW_REACTION: naming SAFE_WARP twice (26 and 52) would leave
// the special-shot reaction without an act, so TORIKO would hold still for
// its whole time limit after every special shot.
constexpr auto kTorikoActs = StoryActor::JoinNames(kFirstMoves, kLaterActs, kMorrowReaction, kTorikoEvents, kSafeWarp);

constexpr Character::ActNameView kTorikoOwnModes[] = {ListName("TORIKO_TUTO_LOCKON_MODE"), ListName("DISABLED")};
constexpr auto kTorikoDecideModes = StoryActor::JoinNames(kSharedModes, kTorikoOwnModes);
// The decision modes without DISABLED.
constexpr Character::ActNameView kTorikoMoveModes[] = {kTorikoDecideModes[0], kTorikoDecideModes[1],
                                                     kTorikoDecideModes[2], kTorikoDecideModes[3]};

constexpr Character::ActNameView kTorikoMacros[] = {
    ListName("CMN_ENEMY_COMBAT"),  // 0
    ListName("CMN_ENEMY_STAND"),  // 1
    ListName("CMN_ENEMY_STAND_TURN"),  // 2
    ListName("GROUND_APPEAR"),  // 3
    ListName("TORIKO_STAND"),  // 4
    ListName("TORIKO_CHANGE_STATE_COMBAT"),  // 5
    ListName("TORIKO_JIDOU_STAND"),  // 6
    ListName("TORIKO_WARP_WATER_GRAPPLE"),  // 7
    ListName("TORIKO_DOWN_STAND"),  // 8
    ListName("TEST_TORIKO_MOVE_TO_POSITION"),  // 9
    ListName("TORIKO_FUJOU"),  // 10
    ListName("TORIKO_CRAWL_UP"),  // 11
    ListName("CMN_ENEMY_WARP_APPEAR"),  // 12
    ListName("CMN_ENEMY_WARP_BACK_APPEAR"),  // 13
    ListName("CMN_ENEMY_WARP_SURPRISE_APPEAR"),  // 14
    ListName("TORIKO_JIDOU_M04A_RYOKAN_WATER_STAND"),  // 15
    ListName("TORIKO_HAND_GROUND"),  // 16
    ListName("TORIKO_WALK_BATTLE_IN"),  // 17
    ListName("TORIKO_JIDOU_M08A_MYIGM_ANAAKI_DOWN_STAND"),  // 18
    ListName("TORIKO_JIDOU_M04A_KYUUKAN_BEHIND_STAND"),  // 19
    ListName("TORIKO_WALL_HAND_BATTLE"),  // 20
    ListName("TORIKO_M10A_SHOWROOM_STAND"),  // 21
    ListName("TORIKO_M10A_VOZI_ROOM_FRONT_STAND"),  // 22
    ListName("TORIKO4_M10A_SHOWROOM_STAND"),  // 23
    ListName("TORIKO4_M10A_VOZI_ROOM_FRONT_STAND"),  // 24
    ListName("TORIKO_JIDOU_M03A_JYUKA_RIVET_TEMANEKI"),  // 25
    ListName("TORIKO_JIDOU_M08A_HITAN_WATER_FLOAT"),  // 26
    ListName("TORIKO3_M10A_SHOWROOM_WALK"),  // 27
    ListName("TORIKO3_M10A_TO_VOZI_ROOM_WALK"),  // 28
    ListName("TORIKO_EVENT_WALK"),  // 29
    ListName("CMN_SNEAK_WANDERING_WALK"),  // 30
    ListName("CMN_SNEAK_WANDERING_STAND"),  // 31
    ListName("CMN_SNEAK_WANDERING_LOOK"),  // 32
    ListName("CMN_SNEAK_WATCHMOVE_TURN"),  // 33
    ListName("CMN_SNEAK_WATCHMOVE_WALK"),  // 34
    ListName("CMN_SNEAK_WATCHMOVE_WARP"),  // 35
    ListName("CMN_SNEAK_COMBAT_MODE"),  // 36
    ListName("CMN_SNEAK_DAMAGE_STUN"),  // 37
    ListName("TORIKO_EV_TUTO_LOCKON"),  // 38
};

static_assert(kTorikoMoveStates.size() == kTorikoStateCount);
static_assert(kTorikoActs.size() == kTorikoActCount);
static_assert(kTorikoDecideModes.size() == kTorikoDecideModeCount);
static_assert(sizeof(kTorikoMoveModes) / sizeof(kTorikoMoveModes[0]) == kTorikoMoveModeCount);
static_assert(sizeof(kTorikoMacros) / sizeof(kTorikoMacros[0]) == kTorikoMacroCount);

}  // namespace

StoryActor::NameList TorikoMoveStateNames() { return StoryActor::ListOf(kTorikoMoveStates); }
StoryActor::NameList TorikoActNames() { return StoryActor::ListOf(kTorikoActs); }
StoryActor::NameList TorikoDecideModeNames() { return StoryActor::ListOf(kTorikoDecideModes); }
StoryActor::NameList TorikoMoveModeNames() { return StoryActor::ListOf(kTorikoMoveModes); }
StoryActor::NameList TorikoMacroNames() { return StoryActor::ListOf(kTorikoMacros); }

}  // namespace CharacterAct::TORIKO_ComBehavior
