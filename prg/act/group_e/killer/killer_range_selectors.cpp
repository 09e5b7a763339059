// KILLER's range selectors: each raises the urges and weighs its children
// from the values it found before the pick. The combat ranges answer
// success whatever the pick gave (the ended act then stays and is decided
// again next step); the hide ranges answer the pick's result.
#include "act/group_e/killer/killer_decide_steps.h"
#include "act/group_e/killer/killer_mode_nodes.h"
#include "qmgl/core/math/saturate_int.h"

namespace CharacterAct::KILLER_ComBehavior {
namespace {

using GroupE::RaiseUrge;
using Math::AddClamped;

// The combat bands.
constexpr float kShortRangeEnd = 300.0f;
constexpr float kMiddleRangeEnd = 600.0f;
// The hide bands.
constexpr float kHideShortEnd = 350.0f;
constexpr float kHideLongFrom = 400.0f;
// Distances and angles the weight rules test.
constexpr float kAvoidWithin = 400.0f;
// Below half its hit points KILLER is keener to wait.
constexpr float kWeakRatio = 0.5f;
constexpr int32_t kWeakWaitStep = 3;
// A hide range's extra urge to wait while the target looks its way.
constexpr float kHideLongLookedAt = 30.0f;
constexpr int32_t kHideLongLookedAtStep = 50;
constexpr float kHideShortLookedAt = 15.0f;
constexpr int32_t kHideShortLookedAtStep = 15;

// The three urges as the run found them.
struct Urges {
    int32_t a, m, w;
};
Urges ReadUrges(Act::Blackboard& bb)
{
    return Urges{bb.GetInt(KeysE::kAttackUrge), bb.GetInt(KeysE::kApproachUrge), bb.GetInt(KeysE::kWaitUrge)};
}

void RaiseCombatUrges(Act::Blackboard& bb, int32_t attack, int32_t approach, int32_t wait)
{
    RaiseUrge(bb, KeysE::kAttackUrge, attack);
    RaiseUrge(bb, KeysE::kApproachUrge, approach);
    RaiseUrge(bb, KeysE::kWaitUrge, wait);
    if (bb.FindFloat(KeysE::kHitPointRatio) < kWeakRatio)
        RaiseUrge(bb, KeysE::kWaitUrge, kWeakWaitStep);
}

bool AfterBloodOrRun(const Act::Blackboard& bb) { return IsAct(bb, KillerAct::BLOOD_PUT) || IsAct(bb, KillerAct::RUN_TO_TARGET); }

}  // namespace

bool LONG_RANGE_ACTION::Check(Act::Blackboard& bb) { return !TargetDown(bb) && DistanceOf(bb) >= kMiddleRangeEnd; }

bool MIDDLE_RANGE_ACTION::Check(Act::Blackboard& bb)
{
    const float d = DistanceOf(bb);
    return !TargetDown(bb) && kShortRangeEnd <= d && d < kMiddleRangeEnd;
}

int32_t MIDDLE_RANGE_ACTION::Run(Act::Blackboard& bb)
{
    constexpr int32_t kAttackStep = 8, kApproachStep = 2, kWaitStep = 2;
    constexpr int32_t kSideWeight = 20;
    const Urges u = ReadUrges(bb);
    RaiseCombatUrges(bb, kAttackStep, kApproachStep, kWaitStep);
    int32_t weights[] = {kSideWeight,         kSideWeight,       AddClamped(u.a, 5), AddClamped(u.a, 5),
                         AddClamped(u.m, 2),  AddClamped(u.m, 4), u.m,              AddClamped(u.a, -24),
                         AddClamped(u.w, 2)};
    if (AfterBloodOrRun(bb))
        weights[kBloodPut] = 0;
    Weigh(weights);
    RandomBehaviorSelector::Run(bb);
    return Act::kBehaviorSuccess;
}

bool SHORT_RANGE_ACTION::Check(Act::Blackboard& bb) { return !TargetDown(bb) && DistanceOf(bb) < kShortRangeEnd; }

int32_t SHORT_RANGE_ACTION::Run(Act::Blackboard& bb)
{
    constexpr int32_t kAttackStep = 15, kApproachStep = 4, kWaitStep = 2;
    const Urges u = ReadUrges(bb);
    RaiseCombatUrges(bb, kAttackStep, kApproachStep, kWaitStep);
    const int32_t walk = AddClamped(u.m, 12);
    const int32_t strike = AddClamped(u.a, 1);
    int32_t weights[] = {walk,   walk,   walk,  AddClamped(u.w, 20), strike, strike, strike, AddClamped(u.a, 2),
                         AddClamped(u.m, 1), AddClamped(u.m, 2), u.m, AddClamped(u.a, -14), AddClamped(u.w, 2)};
    const float d = DistanceOf(bb);
    const bool slotFree = NoAttackSlotWait(bb);
    if (AfterBloodOrRun(bb))
        weights[kBloodPut] = 0;
    if (!(d < kCloseRange && bb.FindFloat(KeysE::kTargetAngle) > kBehindAngle))
        weights[kMoveLeft] = weights[kMoveRight] = 0;
    if (IsAct(bb, KillerAct::RUN_TO_TARGET) || d < kCloseRange)
        weights[kMoveToTarget] = 0;
    if (!(d < kAvoidWithin && bb.FindBool(KeysE::kFullyLocked)))
        weights[kAvoidAction] = 0;
    if (!slotFree && d < kAttackReach)
        weights[kAttack] = 0;
    // An attack just finished is not chosen again at once while possible.
    if (IsAct(bb, KillerAct::SLASH_ATTACK) && slotFree && d < kAttackReach)
        weights[kSlashCharge] = 0;
    else if (IsAct(bb, KillerAct::DOUBLE_ATTACK1) && slotFree && d < kDoubleReach)
        weights[kDoubleAttack] = 0;
    else if (IsAct(bb, KillerAct::THRUST_ATTACK) && slotFree && kDoubleReach <= d && d < kAvoidWithin)
        weights[kThrustCharge] = 0;
    if (!slotFree && bb.FindInt(KeysE::kHitPoints) <= kWarpAttackHitPoints &&
        bb.FindFloat(KeysE::kTargetAngle) < kWarpAttackFacing)
        weights[kWarpAttackCharge] = 0;
    Weigh(weights);
    RandomBehaviorSelector::Run(bb);
    return Act::kBehaviorSuccess;
}

bool HIDE_LONG_RANGE::Check(Act::Blackboard& bb) { return DistanceOf(bb) >= kHideLongFrom; }

int32_t HIDE_LONG_RANGE::Run(Act::Blackboard& bb)
{
    constexpr int32_t kApproachStep = 1, kWaitStep = 2;
    const Urges u = ReadUrges(bb);
    RaiseUrge(bb, KeysE::kApproachUrge, kApproachStep);
    RaiseUrge(bb, KeysE::kWaitUrge, kWaitStep);
    if (bb.FindFloat(KeysE::kTargetAngle) < kHideLongLookedAt)
        RaiseUrge(bb, KeysE::kWaitUrge, kHideLongLookedAtStep);
    Weigh({AddClamped(u.w, -50), AddClamped(u.m, 70), 0, AddClamped(u.m, 10)});
    return RandomBehaviorSelector::Run(bb);
}

bool HIDE_SHORT_RANGE::Check(Act::Blackboard& bb) { return DistanceOf(bb) < kHideShortEnd; }

int32_t HIDE_SHORT_RANGE::Run(Act::Blackboard& bb)
{
    constexpr int32_t kAttackStep = 10, kApproachStep = 1, kWaitStep = 2;
    const Urges u = ReadUrges(bb);
    RaiseUrge(bb, KeysE::kAttackUrge, kAttackStep);
    RaiseUrge(bb, KeysE::kApproachUrge, kApproachStep);
    RaiseUrge(bb, KeysE::kWaitUrge, kWaitStep);
    if (bb.FindFloat(KeysE::kTargetAngle) < kHideShortLookedAt)
        RaiseUrge(bb, KeysE::kWaitUrge, kHideShortLookedAtStep);
    Weigh({AddClamped(u.w, -20), AddClamped(u.m, 50), 0, AddClamped(u.a, -49)});
    return RandomBehaviorSelector::Run(bb);
}

}  // namespace CharacterAct::KILLER_ComBehavior
