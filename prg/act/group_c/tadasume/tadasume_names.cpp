#include "act/group_c/tadasume/tadasume_names.h"

#include <array>
#include <cstddef>

namespace CharacterAct::TADASUME_ComBehavior {
namespace {

using StoryActor::ListName;

constexpr Character::ActNameView kTadaOwnStates[] = {
    ListName("CLOSE_BOX"),  // 12
    ListName("ATTACK"),  // 13
    ListName("MIRROR_ATTACK"),  // 14
    ListName("STAND_GRAPPLE"),  // 15
    ListName("DOWN_FACE_GRAPPLE"),  // 16
    ListName("DOWN_CHEST_GRAPPLE"),  // 17
    ListName("TURN_LEFT"),  // 18
    ListName("TURN_RIGHT"),  // 19
    ListName("DAMAGE_WARP"),  // 20
    ListName("BACK_SLIDE_MOVE"),  // 21
    ListName("MODE_CHANGE"),  // 22
    ListName("GUARD_STAND"),  // 23
    ListName("GUARD_MOVE_TO_TARGET"),  // 24
    ListName("GUARD_MOVE_LEFT"),  // 25
    ListName("GUARD_MOVE_RIGHT"),  // 26
    ListName("GUARD_ATTACK"),  // 27
    ListName("GUARD_STAND_GRAPPLE"),  // 28
    ListName("WARP_ATTACK1"),  // 29
    ListName("WARP_ATTACK2"),  // 30
    ListName("WARP_ATTACK3"),  // 31
    ListName("WARP_ATTACK4"),  // 32
    ListName("CHANGE_WARP_CALL"),  // 33
    ListName("SAFE_WARP"),  // 34
    ListName("CMN_ENEMY_STAND"),  // 35
    ListName("CMN_ENEMY_STAND_TURN"),  // 36
    ListName("HAKOGRASP_ST"),  // 37
    ListName("HAKOGRASP_SLIDE_R"),  // 38
    ListName("HAKOGRASP_SLIDE_L"),  // 39
    ListName("HAKOGRASP_STOP"),  // 40
    ListName("HAKOGRASP_CLOSER"),  // 41
    ListName("EVENT_CMN_WARP_APPEAR"),  // 42
};
constexpr Character::ActNameView kTadaDecideModes[] = {
    ListName("TADASUME_NORMAL_MODE"),  // 0
    ListName("TADASUME_GUARD_MODE"),  // 1
    ListName("TADASUME_CHANGE_WARP_READY_MODE"),  // 2
    ListName("MUSUBIME_NORMAL_MODE"),  // 3
    ListName("MUSUBIME_CHANGE_WARP_CALL_MODE"),  // 4
    ListName("PAIR_MODE"),  // 5
};
constexpr Character::ActNameView kTadaOwnMacros[] = {
    ListName("TADASUME_HAKOGRASP_ST"),  // 3
    ListName("TADASUME_HAKOGRASP_SLIDE_R"),  // 4
    ListName("TADASUME_HAKOGRASP_SLIDE_L"),  // 5
    ListName("TADASUME_HAKOGRASP_STOP"),  // 6
    ListName("TADASUME_HAKOGRASP_CLOSER"),  // 7
    ListName("CMN_ENEMY_WARP_APPEAR"),  // 8
    ListName("CMN_ENEMY_WARP_BACK_APPEAR"),  // 9
    ListName("CMN_ENEMY_WARP_SURPRISE_APPEAR"),  // 10
    ListName("TADASUME_JIDOU_M09A_ZARNE_STAND_01"),  // 11
    ListName("TADASUME_JIDOU_M09A_ZARNE_STAND_02"),  // 12
    ListName("TADASUME_JIDOU_M09A_ZARNE_STAND_03"),  // 13
};

constexpr auto kTadaDecideStates = StoryActor::JoinNames(PairNames::kSharedStates, kTadaOwnStates);
constexpr auto kTadaMacros = StoryActor::JoinNames(PairNames::kCommonMacros, kTadaOwnMacros);
// The movement side's tables: their own, with the same names in the same
// order, so the host's act table is the identity.
constexpr auto kTadaMoveStates = kTadaDecideStates;
constexpr auto kTadaMoveModes = StoryActor::JoinNames(kTadaDecideModes);

static_assert(std::size(kTadaDecideStates) == kTadasumeStateCount);
static_assert(std::size(kTadaDecideModes) == kTadasumeModeCount);
static_assert(std::size(kTadaMacros) == kTadasumeMacroCount);

}  // namespace

StoryActor::NameList TadasumeDecideStateNames() { return StoryActor::ListOf(kTadaDecideStates); }
StoryActor::NameList TadasumeMoveStateNames() { return StoryActor::ListOf(kTadaMoveStates); }
StoryActor::NameList TadasumeDecideModeNames() { return StoryActor::ListOf(kTadaDecideModes); }
StoryActor::NameList TadasumeMoveModeNames() { return StoryActor::ListOf(kTadaMoveModes); }
StoryActor::NameList TadasumeMacroNames() { return StoryActor::ListOf(kTadaMacros); }

}  // namespace CharacterAct::TADASUME_ComBehavior
