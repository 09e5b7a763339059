#include "act/group_c/nure_miko/nure_miko_names.h"

#include <array>
#include <cstddef>

namespace CharacterAct::NURE_MIKO_ComBehavior {
namespace {

using StoryActor::ListName;

// The decision side's move states.
constexpr Character::ActNameView kNureMikoDecideStates[] = {
    ListName("STAND"),  // 0
    ListName("TURN_LEFT"),  // 1
    ListName("TURN_RIGHT"),  // 2
    ListName("MOVE_TO_TARGET"),  // 3
    ListName("MOVE_BACK"),  // 4
    ListName("ATTACK"),  // 5
    ListName("PUSH_ATTACK"),  // 6
    ListName("KAGURA_ATTACK"),  // 7
    ListName("STAND_GRAPPLE"),  // 8
    ListName("KAGURA_GRAPPLE"),  // 9
    ListName("DOWN_GRAPPLE"),  // 10
    ListName("DAMAGE_REACTION_L"),  // 11
    ListName("DAMAGE_REACTION_L2"),  // 12
    ListName("DEAD_REACTION"),  // 13
    ListName("DEAD_REACTION2"),  // 14
    ListName("MOVE_WARP"),  // 15
    ListName("WARP_RANDOM"),  // 16
    ListName("GRASP"),  // 17
    ListName("KAGURA_A"),  // 18
    ListName("KAGURA_B"),  // 19
    ListName("KAGURA_C"),  // 20
    ListName("KAGURA_WARP"),  // 21
    ListName("SHOW_EYE"),  // 22
    ListName("DOWN"),  // 23
    ListName("MOVE_TO_TARGET_SLIDE"),  // 24
    ListName("KAGURA_STAND"),  // 25
    ListName("CMN_ENEMY_STAND"),  // 26
    ListName("CMN_ENEMY_STAND_TURN"),  // 27
    ListName("EVENT_CMN_WARP_APPEAR"),  // 28
    ListName("EVENT_FLYING_STAND"),  // 29
    ListName("NURE_MIKO_M17A_KNIFE_DOWN"),  // 30
    ListName("NURE_MIKO_JIDOU_M06A_JYUKA_SLIDE_ADVANCE"),  // 31
    ListName("CMN_SNEAK_WANDERING_WALK"),  // 32
    ListName("CMN_SNEAK_WANDERING_LOOK"),  // 33
    ListName("CMN_SNEAK_WATCHMOVE_TURN"),  // 34
    ListName("CMN_SNEAK_WATCHMOVE_WALK"),  // 35
    ListName("CMN_SNEAK_WATCHMOVE_WARP"),  // 36
    ListName("CMN_SNEAK_DAMAGE_STUN"),  // 37
    ListName("BUDDY_GRAPPLE"),  // 38
    ListName("BUDDY_TO_SAFE"),  // 39
    ListName("SAFE_WARP"),  // 40
};

// The movement side's: a table of its own with the same names in the same
// order, so the host's act table is the identity.
constexpr std::array<Character::ActNameView, kNureMikoStateCount> CopyOfDecideStates()
{
    std::array<Character::ActNameView, kNureMikoStateCount> copy{};
    for (int32_t i = 0; i < kNureMikoStateCount; ++i)
        copy[static_cast<size_t>(i)] = kNureMikoDecideStates[i];
    return copy;
}
constexpr std::array<Character::ActNameView, kNureMikoStateCount> kNureMikoMoveStates = CopyOfDecideStates();

constexpr Character::ActNameView kNureMikoDecideModes[] = {
    ListName("NURE_MIKO_COMBAT_MODE"),    // 0
    ListName("NURE_MIKO_DOWN_MODE"),      // 1
    ListName("NURE_MIKO_SHOW_EYE_MODE"),  // 2
    ListName("DISABLED"),                 // 3
};

// The decision modes without "DISABLED".
constexpr Character::ActNameView kNureMikoMoveModes[] = {kNureMikoDecideModes[0], kNureMikoDecideModes[1],
                                                        kNureMikoDecideModes[2]};

constexpr Character::ActNameView kNureMikoMacros[] = {
    ListName("CMN_ENEMY_COMBAT"),  // 0
    ListName("CMN_ENEMY_STAND"),  // 1
    ListName("CMN_ENEMY_STAND_TURN"),  // 2
    ListName("CMN_ENEMY_WARP_APPEAR"),  // 3
    ListName("CMN_ENEMY_WARP_BACK_APPEAR"),  // 4
    ListName("CMN_ENEMY_WARP_SURPRISE_APPEAR"),  // 5
    ListName("NURE_MIKO_JIDOU_M14A_KOYAS_FUNE_STAND"),  // 6
    ListName("NURE_MIKO_JIDOU_M14A_KOYAS_URAMON_STAND"),  // 7
    ListName("NURE_MIKO_JIDOU_M14A_KOYAS_HAKOBEYA_STAND"),  // 8
    ListName("NURE_MIKO_FLYING_STAND"),  // 9
    ListName("NURE_MIKO_M17A_KNIFE_DOWN"),  // 10
    ListName("NURE_MIKO_JIDOU_M06A_JYUKA_SLIDE_ADVANCE"),  // 11
    ListName("CMN_SNEAK_WANDERING_WALK"),  // 12
    ListName("CMN_SNEAK_WANDERING_STAND"),  // 13
    ListName("CMN_SNEAK_WANDERING_LOOK"),  // 14
    ListName("CMN_SNEAK_WATCHMOVE_TURN"),  // 15
    ListName("CMN_SNEAK_WATCHMOVE_WALK"),  // 16
    ListName("CMN_SNEAK_WATCHMOVE_WARP"),  // 17
    ListName("CMN_SNEAK_COMBAT_MODE"),  // 18
    ListName("CMN_SNEAK_DAMAGE_STUN"),  // 19
};

static_assert(sizeof(kNureMikoDecideStates) / sizeof(kNureMikoDecideStates[0]) == kNureMikoStateCount);
static_assert(sizeof(kNureMikoDecideModes) / sizeof(kNureMikoDecideModes[0]) == kNureMikoDecideModeCount);
static_assert(sizeof(kNureMikoMoveModes) / sizeof(kNureMikoMoveModes[0]) == kNureMikoMoveModeCount);
static_assert(sizeof(kNureMikoMacros) / sizeof(kNureMikoMacros[0]) == kNureMikoMacroCount);

}  // namespace

StoryActor::NameList NureMikoDecideStateNames() { return StoryActor::ListOf(kNureMikoDecideStates); }
StoryActor::NameList NureMikoMoveStateNames()
{
    return StoryActor::NameList{kNureMikoMoveStates.data(), kNureMikoMoveStates.data() + kNureMikoMoveStates.size()};
}
StoryActor::NameList NureMikoDecideModeNames() { return StoryActor::ListOf(kNureMikoDecideModes); }
StoryActor::NameList NureMikoMoveModeNames() { return StoryActor::ListOf(kNureMikoMoveModes); }
StoryActor::NameList NureMikoMacroNames() { return StoryActor::ListOf(kNureMikoMacros); }

}  // namespace CharacterAct::NURE_MIKO_ComBehavior
