// The numbers and constants in which group F's shared nodes differ by kind:
// the acts they hand over, the event mode and the start-up request. One
// row per kind, in type order (GroupFKind).
//
// Immutable data; any thread may read.
#pragma once
#include <cstdint>

#include "act/act_time.h"
#include "act/group_f/group_f_names.h"
#include "act/group_f/group_f_numbers.h"

namespace CharacterAct::GroupF {

// A mode that a row leaves as it is.
constexpr int32_t kKeepMode = INT32_MIN;
// The long limit of an act that ends itself; Decide counts it down.
constexpr float kLongActTime = 999.0f;
using Act::kNoTimeLimit;

struct GroupFKindRow {
    int32_t grasp;          // GRASP's act
    int32_t buddyGraspAct;  // the act BUDDY_GRASP_TRANSITION answers to
    int32_t buddyGrapple;
    int32_t buddyToSafe;
    int32_t safeWarp;
    int32_t stand;          // the standing act (pad control without a direction)
    int32_t eventMode;      // kKeepMode: the kind has none
    int32_t postEventMode;  // CHECK_EVENT_END's mode once the event is over
    // Initialize's request and counters; startMode kKeepMode writes none.
    int32_t startAct;
    float startTime;
    int32_t startMode;
    int32_t startAttackPressure;
    int32_t startSecondaryPressure;
    bool startMoves;  // the answer: success lets the first Move run at once
};

// clang-format off
constexpr GroupFKindRow kGroupFKindRows[kKindCount] = {
    // HAKOME_K: BUDDY_GRASP_TRANSITION answers to its flying attack, not to GRASP.
    {HakomeKAct::GRASP, HakomeKAct::FLYING_ATTACK, HakomeKAct::BUDDY_GRAPPLE, HakomeKAct::BUDDY_TO_SAFE,
     HakomeKAct::SAFE_WARP, HakomeKAct::STAND, HakomeKMode::EVENT, HakomeKMode::FLYING,
     HakomeKAct::STAND, 1.0f, HakomeKMode::FLYING, 0, 0, false},
    {HakomeGAct::GRASP, HakomeGAct::GRASP, HakomeGAct::BUDDY_GRAPPLE, HakomeGAct::BUDDY_TO_SAFE,
     HakomeGAct::SAFE_WARP, HakomeGAct::STAND, HakomeGMode::EVENT, HakomeGMode::GROUND,
     HakomeGAct::STAND, 1.0f, HakomeGMode::GROUND, 0, 0, false},
    {KubitsuriKAct::GRASP, KubitsuriKAct::GRASP, KubitsuriKAct::BUDDY_GRAPPLE, KubitsuriKAct::BUDDY_TO_SAFE,
     KubitsuriKAct::SAFE_WARP, KubitsuriKAct::STAND, KubitsuriKMode::EVENT, KubitsuriKMode::GROUND,
     KubitsuriKAct::INIT, 1.0f, kKeepMode, 40, 20, true},
    {KubitsuriGAct::GRASP, KubitsuriGAct::GRASP, KubitsuriGAct::BUDDY_GRAPPLE, KubitsuriGAct::BUDDY_TO_SAFE,
     KubitsuriGAct::SAFE_WARP, KubitsuriGAct::STAND, KubitsuriGMode::EVENT, KubitsuriGMode::GROUND,
     KubitsuriGAct::INIT, 1.0f, kKeepMode, 40, 0, true},
    {TobioriKAct::GRASP, TobioriKAct::GRASP, TobioriKAct::BUDDY_GRAPPLE, TobioriKAct::BUDDY_TO_SAFE,
     TobioriKAct::SAFE_WARP, TobioriKAct::STAND, TobioriKMode::EVENT, TobioriKMode::NORMAL,
     TobioriKAct::INIT, 2.0f, kKeepMode, 0, 0, true},
    {TobioriGAct::GRASP, TobioriGAct::GRASP, TobioriGAct::BUDDY_GRAPPLE, TobioriGAct::BUDDY_TO_SAFE,
     TobioriGAct::SAFE_WARP, TobioriGAct::STAND, TobioriGMode::EVENT, TobioriGMode::GROUND,
     TobioriGAct::INIT, 2.0f, kKeepMode, 30, 0, true},
    {JishouKAct::GRASP, JishouKAct::GRASP, JishouKAct::BUDDY_GRAPPLE, JishouKAct::BUDDY_TO_SAFE,
     JishouKAct::SAFE_WARP, JishouKAct::STAND, JishouKMode::EVENT, JishouKMode::NO_KNIFE,
     JishouKAct::INIT, 2.0f, kKeepMode, 30, 0, true},
    {JishouGAct::GRASP, JishouGAct::GRASP, JishouGAct::BUDDY_GRAPPLE, JishouGAct::BUDDY_TO_SAFE,
     JishouGAct::SAFE_WARP, JishouGAct::STAND, JishouGMode::EVENT, JishouGMode::LIVE,
     JishouGAct::INIT, 2.0f, kKeepMode, 40, 0, true},
    // YUUKON_K has no event mode; it starts in its back mode.
    {YuukonKAct::GRASP, YuukonKAct::GRASP, YuukonKAct::BUDDY_GRAPPLE, YuukonKAct::BUDDY_TO_SAFE,
     YuukonKAct::SAFE_WARP, YuukonKAct::STAND, kKeepMode, kKeepMode,
     YuukonKAct::STAND, 2.0f, YuukonKMode::BACK, 0, 0, true},
};
// clang-format on

constexpr const GroupFKindRow& RowOf(GroupFKind kind) { return kGroupFKindRows[kind]; }

}  // namespace CharacterAct::GroupF
