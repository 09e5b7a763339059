#include "act/group_b/toriko_ex/toriko_ex_names.h"

namespace CharacterAct::TORIKO_EX_ComBehavior {
namespace {

using StoryActor::ListName;

// The event states: positions 25 to 35 of the move states, 27 to 37 of
// the acts.
constexpr Character::ActNameView kTorikoExEvents[] = {
    ListName("EV_STAND_LOOP"),
    ListName("EV_JIDOU_STAND"),
    ListName("EV_WARP_WATER_GRAPPLE"),
    ListName("EV_CRAWL_STAND_LOOP"),
    ListName("EV_MOVE_LEFT"),
    ListName("EV_MOVE_RIGHT"),
    ListName("EV_MOVE_TO_TARGET"),
    ListName("EV_ATTACK"),
    ListName("EV_ATTACK_WARP"),
    ListName("EV_SQUEAL"),
    ListName("EV_DAMAGE_REACTION_L"),
};
constexpr Character::ActNameView kSafeWarp[] = {ListName("SAFE_WARP")};
constexpr auto kTorikoExMoveStates = StoryActor::JoinNames(TorikoNames::kFirstMoves, TorikoNames::kLaterStates,
                                                            kTorikoExEvents);
constexpr auto kTorikoExActs = StoryActor::JoinNames(TorikoNames::kFirstMoves, TorikoNames::kLaterActs, kSafeWarp,
                                                      kTorikoExEvents);

// The same six modes on both sides.
constexpr Character::ActNameView kTorikoExTutorialModes[] = {
    ListName("TORIKO_EX_TUTO_LOCKON_MODE"),  // 3
    ListName("TORIKO_EX_TUTO_MORROW_MODE"),  // 4
    ListName("TORIKO_EX_TUTO_CHANCE_MODE"),  // 5
};
constexpr auto kTorikoExDecideModes = StoryActor::JoinNames(TorikoNames::kSharedModes, kTorikoExTutorialModes);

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

static_assert(kTorikoExMoveStates.size() == kTorikoExStateCount);
static_assert(kTorikoExActs.size() == kTorikoExActCount);
static_assert(kTorikoExDecideModes.size() == kTorikoExDecideModeCount);
static_assert(kTorikoExDecideModes.size() == kTorikoExMoveModeCount);
static_assert(sizeof(kTorikoExMacros) / sizeof(kTorikoExMacros[0]) == kTorikoExMacroCount);

}  // namespace

StoryActor::NameList TorikoExMoveStateNames() { return StoryActor::ListOf(kTorikoExMoveStates); }
StoryActor::NameList TorikoExActNames() { return StoryActor::ListOf(kTorikoExActs); }
StoryActor::NameList TorikoExDecideModeNames() { return StoryActor::ListOf(kTorikoExDecideModes); }
StoryActor::NameList TorikoExMoveModeNames() { return StoryActor::ListOf(kTorikoExDecideModes); }
StoryActor::NameList TorikoExMacroNames() { return StoryActor::ListOf(kTorikoExMacros); }

}  // namespace CharacterAct::TORIKO_EX_ComBehavior
