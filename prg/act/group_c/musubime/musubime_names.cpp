#include "act/group_c/musubime/musubime_names.h"

#include <array>
#include <cstddef>

namespace CharacterAct::MUSUBIME_ComBehavior {
namespace {

using StoryActor::ListName;

constexpr Character::ActNameView kMusuOwnStates[] = {
    ListName("SHOOT1"),  // 12
    ListName("GUARD_MOVE_LEFT_SHOOT_MIRROR"),  // 13
    ListName("GUARD_MOVE_RIGHT_SHOOT_MIRROR"),  // 14
    ListName("GUARD_MOVE_LEFT_SHOOT_GRAPPLE"),  // 15
    ListName("GUARD_MOVE_RIGHT_SHOOT_GRAPPLE"),  // 16
    ListName("CLOSE_BOX"),  // 17
    ListName("MIRROR_ATTACK"),  // 18
    ListName("STAND_GRAPPLE"),  // 19
    ListName("DOWN_FACE_GRAPPLE"),  // 20
    ListName("DOWN_CHEST_GRAPPLE"),  // 21
    ListName("TURN_LEFT"),  // 22
    ListName("TURN_RIGHT"),  // 23
    ListName("BACK_SLIDE_MOVE"),  // 24
    ListName("MODE_CHANGE"),  // 25
    ListName("GUARD_STAND"),  // 26
    ListName("GUARD_MOVE_TO_TARGET"),  // 27
    ListName("GUARD_MOVE_LEFT"),  // 28
    ListName("GUARD_MOVE_RIGHT"),  // 29
    ListName("GUARD_ATTACK"),  // 30
    ListName("GUARD_STAND_GRAPPLE"),  // 31
    ListName("DAMAGE_WARP_GRAPPLE"),  // 32
    ListName("GUARD_BACK_SLIDE_MOVE_SHOOT"),  // 33
    ListName("CHANGE_WARP_CALL"),  // 34
    ListName("SAFE_WARP"),  // 35
    ListName("CMN_ENEMY_STAND"),  // 36
    ListName("CMN_ENEMY_STAND_TURN"),  // 37
    ListName("HAKOGRASP_ST"),  // 38
    ListName("HAKOGRASP_SLIDE_R"),  // 39
    ListName("HAKOGRASP_SLIDE_L"),  // 40
    ListName("HAKOGRASP_STOP"),  // 41
    ListName("HAKOGRASP_CLOSER"),  // 42
    ListName("WALK_IN_WITH_BUDDY"),  // 43
    ListName("EVENT_KUMITUKI"),  // 44
};
constexpr Character::ActNameView kMusuDecideModes[] = {
    ListName("MUSUBIME_NORMAL_MODE"),  // 0
    ListName("MUSUBIME_GUARD_MODE"),  // 1
    ListName("MUSUBIME_CHANGE_WARP_CALL_MODE"),  // 2
    ListName("TADASUME_NORMAL_MODE"),  // 3
    ListName("TADASUME_CHANGE_WARP_READY_MODE"),  // 4
    ListName("PAIR_MODE"),  // 5
};
constexpr Character::ActNameView kMusuOwnMacros[] = {
    ListName("MUSUBIME_HAKOGRASP_ST"),  // 3
    ListName("MUSUBIME_HAKOGRASP_SLIDE_R"),  // 4
    ListName("MUSUBIME_HAKOGRASP_SLIDE_L"),  // 5
    ListName("MUSUBIME_HAKOGRASP_STOP"),  // 6
    ListName("MUSUBIME_HAKOGRASP_CLOSER"),  // 7
    ListName("MUSUBIME_WALK_IN_WITH_BUDDY"),  // 8
    ListName("MUSUBIME_KUMITUKI"),  // 9
};

constexpr auto kMusuDecideStates = StoryActor::JoinNames(PairNames::kSharedStates, kMusuOwnStates);
constexpr auto kMusuMacros = StoryActor::JoinNames(PairNames::kCommonMacros, kMusuOwnMacros);
// The movement side's tables: their own, with the same names in the same
// order, so the host's act table is the identity.
constexpr auto kMusuMoveStates = kMusuDecideStates;
constexpr auto kMusuMoveModes = StoryActor::JoinNames(kMusuDecideModes);

static_assert(std::size(kMusuDecideStates) == kMusubimeStateCount);
static_assert(std::size(kMusuDecideModes) == kMusubimeModeCount);
static_assert(std::size(kMusuMacros) == kMusubimeMacroCount);

}  // namespace

StoryActor::NameList MusubimeDecideStateNames() { return StoryActor::ListOf(kMusuDecideStates); }
StoryActor::NameList MusubimeMoveStateNames() { return StoryActor::ListOf(kMusuMoveStates); }
StoryActor::NameList MusubimeDecideModeNames() { return StoryActor::ListOf(kMusuDecideModes); }
StoryActor::NameList MusubimeMoveModeNames() { return StoryActor::ListOf(kMusuMoveModes); }
StoryActor::NameList MusubimeMacroNames() { return StoryActor::ListOf(kMusuMacros); }

}  // namespace CharacterAct::MUSUBIME_ComBehavior
