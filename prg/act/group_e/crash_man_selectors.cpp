// CRASH_MAN's composites: the checks of the follow-ups and counters, the
// status hold's pain grapple, and the runs that raise the urges and weigh
// their children before the framework's selection.
#include <algorithm>
#include <cmath>

#include "character/act/blackboard.h"
#include "act/group_e/crash_man_nodes.h"
#include "act/group_e/group_e_family_steps.h"
#include "act/group_e/group_e_keys.h"
#include "qmgl/core/math/random_index.h"
#include "qmgl/core/math/saturate_int.h"
#include "qmx/math/random.h"

namespace CharacterAct::CRASH_MAN_ComBehavior {
namespace {

using GroupE::RaiseUrge;

// What the urges rise by when a selector runs.
constexpr int32_t kUrgeStep = 10;
constexpr int32_t kMiddleApproachStep = 5;
// The middle range's fixed weights, and the offsets of the urge-driven ones.
constexpr int32_t kMiddleDashWeight = 70;
constexpr int32_t kMiddleFastWeight = 20;
constexpr int32_t kLegsOffset = 10;
constexpr int32_t kAttackWarpOffset = -15;
constexpr int32_t kTurnWarpOffset = -5;
// The long range's walks: approach - 5, and 15 - approach.
constexpr int32_t kLongRunOffset = -5;
constexpr int32_t kLongWalkBase = 15;

bool IsAct(const Act::Blackboard& bb, int32_t act) { return bb.FindInt(KeysE::kAct) == act; }
bool NoOtherAttacker(const Act::Blackboard& bb) { return bb.FindUInt(KeysE::kAttackSlotWait) == 0; }

}  // namespace

int32_t CHECK_STATUS::Run(Act::Blackboard& bb)
{
    // Pained within this flat distance, CRASH_MAN may go for the legs.
    constexpr float kPainGrappleReach = 150.0f;
    constexpr int32_t kHitPointsPerChance = 2;
    constexpr float kPainGrappleTime = 20.0f;
    if (bb.FindBool(KeysE::kSmallDamage))
        return Act::kBehaviorFailure;
    if (!IsAct(bb, CrashManAct::PAIN) || !(bb.FindFloat(KeysE::kTargetFlatDistance) < kPainGrappleReach))
        return Act::kBehaviorSuccess;
    // One chance in n, n the lost hit points halved: always at 1, never at 0
    // or below. Computed in 64 bits: the difference of two ints may not fit.
    const int64_t lost = int64_t{bb.FindInt(KeysE::kMaxHitPoints)} - bb.FindInt(KeysE::kHitPoints);
    const int64_t n = lost / kHitPointsPerChance;
    const int64_t pick = std::min(static_cast<int64_t>(qmx::math::RandomFloat() * static_cast<float>(n)), n - 1);
    if (pick == 0)
        GroupE::RequestAct(bb, CrashManAct::LEGS_GRAPPLE, kPainGrappleTime);
    return Act::kBehaviorSuccess;
}

int32_t DAMAGE_REACTION_S::Run(Act::Blackboard& bb)
{
    constexpr int32_t kCounterChances = 3;  // one in three
    RaiseUrge(bb, KeysE::kAttackUrge, kUrgeStep);
    RaiseUrge(bb, KeysE::kApproachUrge, kUrgeStep);
    if (Math::RandomIndex(kCounterChances) == 0)
        RandomBehaviorSelector::Run(bb);
    return Act::kBehaviorSuccess;
}

bool DAMAGE_COUNTER::Check(Act::Blackboard& bb)
{
    if (!NoOtherAttacker(bb))
        return false;
    const int32_t act = bb.FindInt(KeysE::kAct);
    const bool reactingOrGrappling = act == CrashManAct::MORROW_REACTION || act == CrashManAct::DAMAGE_REACTION ||
                                     (act >= CrashManAct::CLIMB_GRAPPLE && act <= CrashManAct::SURPRIZE_LEGS_GRAPPLE);
    return !reactingOrGrappling;
}

bool CHECK_RESET_WARP::Check(Act::Blackboard& bb)
{
    constexpr float kTooFar = 1000.0f;
    constexpr float kTooFarAround = 120.0f;
    constexpr int32_t kGrapplesBeforeWarp = 2;
    return bb.FindFloat(KeysE::kTargetDistance) > kTooFar ||
           std::fabs(bb.FindFloat(KeysE::kTargetAngleSigned)) > kTooFarAround ||
           bb.FindInt(KeysE::kWaitUrge) >= kGrapplesBeforeWarp;
}

bool WARP_TRANSITION::Check(Act::Blackboard& bb)
{
    const int32_t act = bb.FindInt(KeysE::kAct);
    return act >= CrashManAct::WARP_RANDOM && act <= CrashManAct::ATTACK_WARP;
}

int32_t WARP_TRANSITION::Run(Act::Blackboard& bb)
{
    const bool grabAfter = IsAct(bb, CrashManAct::TURN_WARP) || IsAct(bb, CrashManAct::ATTACK_WARP);
    Weigh({grabAfter ? 0 : 1, grabAfter ? 1 : 0});
    return PriorityBehaviorSelector::Run(bb);
}

bool PAIN_TRANSITION::Check(Act::Blackboard& bb)
{
    constexpr float kFarFromPain = 500.0f;
    return IsAct(bb, CrashManAct::PAIN) && bb.FindFloat(KeysE::kTargetFlatDistance) >= kFarFromPain;
}

bool LOCKED_COUNTER::Check(Act::Blackboard& bb)
{
    constexpr int32_t kUrgeNeeded = 20;
    constexpr float kFarEnough = 500.0f;
    return NoOtherAttacker(bb) && bb.FindInt(KeysE::kAttackUrge) >= kUrgeNeeded &&
           bb.FindFloat(KeysE::kTargetFlatDistance) >= kFarEnough && bb.FindBool(KeysE::kFullyLocked);
}

int32_t LOCKED_COUNTER::Run(Act::Blackboard& bb)
{
    RaiseUrge(bb, KeysE::kAttackUrge, kUrgeStep);
    return PriorityBehaviorSelector::Run(bb);
}

bool MOVE_TURN::Check(Act::Blackboard& bb)
{
    constexpr float kOffTarget = 45.0f;
    return bb.FindFloat(KeysE::kTargetAngle) > kOffTarget;
}

int32_t MIDDLE_RANGE_ACTION::Run(Act::Blackboard& bb)
{
    const int32_t a = bb.GetInt(KeysE::kAttackUrge);
    RaiseUrge(bb, KeysE::kAttackUrge, kUrgeStep);
    RaiseUrge(bb, KeysE::kApproachUrge, kMiddleApproachStep);
    // Read (and so created) as the long range does; the value is not used.
    bb.GetInt(KeysE::kWaitUrge);
    Weigh({kMiddleDashWeight, kMiddleFastWeight, Math::AddClamped(a, kLegsOffset), Math::AddClamped(a, kAttackWarpOffset),
           Math::AddClamped(a, kTurnWarpOffset)});
    return RandomBehaviorSelector::Run(bb);
}

int32_t LONG_RANGE_ACTION::Run(Act::Blackboard& bb)
{
    const int32_t a = bb.GetInt(KeysE::kAttackUrge);
    const int32_t b = bb.GetInt(KeysE::kApproachUrge);
    RaiseUrge(bb, KeysE::kAttackUrge, kUrgeStep);
    RaiseUrge(bb, KeysE::kApproachUrge, kUrgeStep);
    bb.GetInt(KeysE::kWaitUrge);
    Weigh({Math::AddClamped(b, kLongRunOffset), Math::AddClamped(b, kLongRunOffset),
           Math::ClampToInt32(int64_t{kLongWalkBase} - b), Math::AddClamped(a, kAttackWarpOffset),
           Math::AddClamped(a, kTurnWarpOffset)});
    return RandomBehaviorSelector::Run(bb);
}

}  // namespace CharacterAct::CRASH_MAN_ComBehavior
