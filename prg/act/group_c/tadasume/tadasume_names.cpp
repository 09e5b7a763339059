#include "act/group_c/tadasume/tadasume_names.h"

#include <array>
#include <cstddef>

namespace CharacterAct::TADASUME_ComBehavior {
namespace {

using StoryActor::ListName;

constexpr Character::ActNameView kTadaDecideStates[] = {
    ListName("INIT"),  // 0
    ListName("STAND"),  // 1
    ListName("GRASP"),  // 2
    ListName("DEAD_REACTION"),  // 3
    ListName("DAMAGE_REACTION"),  // 4
    ListName("MORROW_REACTION"),  // 5
    ListName("WARP_RANDOM"),  // 6
    ListName("DOWN_MOVE_WARP"),  // 7
    ListName("MOVE_TO_TARGET"),  // 8
    ListName("MOVE_BACK"),  // 9
    ListName("MOVE_LEFT"),  // 10
    ListName("MOVE_RIGHT"),  // 11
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
constexpr Character::ActNameView kTadaMacros[] = {
    ListName("CMN_ENEMY_COMBAT"),  // 0
    ListName("CMN_ENEMY_STAND"),  // 1
    ListName("CMN_ENEMY_STAND_TURN"),  // 2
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

static_assert(std::size(kTadaDecideStates) == kTadasumeStateCount);
static_assert(std::size(kTadaDecideModes) == kTadasumeModeCount);
static_assert(std::size(kTadaMacros) == kTadasumeMacroCount);

// The movement side's tables: their own, with the same names in the same
// order, so the host's act table is the identity.
template <size_t N>
constexpr std::array<Character::ActNameView, N> TadaCopyOf(const Character::ActNameView (&names)[N])
{
    std::array<Character::ActNameView, N> copy{};
    for (size_t i = 0; i < N; ++i)
        copy[i] = names[i];
    return copy;
}
constexpr auto kTadaMoveStates = TadaCopyOf(kTadaDecideStates);
constexpr auto kTadaMoveModes = TadaCopyOf(kTadaDecideModes);

template <size_t N>
StoryActor::NameList TadaListOfArray(const std::array<Character::ActNameView, N>& names)
{
    return StoryActor::NameList{names.data(), names.data() + names.size()};
}

}  // namespace

StoryActor::NameList TadasumeDecideStateNames() { return StoryActor::ListOf(kTadaDecideStates); }
StoryActor::NameList TadasumeMoveStateNames() { return TadaListOfArray(kTadaMoveStates); }
StoryActor::NameList TadasumeDecideModeNames() { return StoryActor::ListOf(kTadaDecideModes); }
StoryActor::NameList TadasumeMoveModeNames() { return TadaListOfArray(kTadaMoveModes); }
StoryActor::NameList TadasumeMacroNames() { return StoryActor::ListOf(kTadaMacros); }

}  // namespace CharacterAct::TADASUME_ComBehavior
