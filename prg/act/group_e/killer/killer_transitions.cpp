// KILLER's transitions: which act follows the one that has just ended
// (kAct still names it), and the warp-attack chain.
#include "act/group_e/killer/killer_decide_steps.h"
#include "act/group_e/killer/killer_mode_nodes.h"

namespace CharacterAct::KILLER_ComBehavior {
namespace {

// The attack that follows a charge, and the warp attack's slash.
constexpr float kFollowAttackTime = 20.0f;
// DOWN_GRAPPLE_TRANSITION's rise of the approach urge.
constexpr int32_t kDownGrappleApproach = 10;
// The warp-attack chain's limits and warp.
constexpr float kWarpAttackWarpBase = 0.5f;
constexpr float kWarpAttackWarpSpread = 1.5f;
constexpr float kWarpAttackDistanceBase = 230.0f;
constexpr float kWarpAttackDistanceSpread = 50.0f;
constexpr float kWarpAttackAngleBase = 45.0f;
constexpr float kWarpAttackAngleSpread = 90.0f;
constexpr float kRechargeBase = 2.5f;
constexpr float kRechargeSpread = 0.5f;
// The dash transition's weights, set anew on every run.
constexpr int32_t kDashBloodWeight = 5;
constexpr int32_t kDashAvoidWeight = 25;
constexpr int32_t kDashThrustWeight = 30;
constexpr int32_t kDashSlashWeight = 20;
constexpr int32_t kDashAttackWeight = 15;
constexpr int32_t kDashDoubleWeight = 20;
// The avoid transition's weights.
constexpr int32_t kAvoidMoveWeight = 10;
constexpr int32_t kAvoidAttackWeight = 35;
constexpr int32_t kAvoidSlashWeight = 30;
constexpr int32_t kAvoidThrustWeight = 25;
// The distance bands the two transitions weigh by.
constexpr float kNearBand = 250.0f;
constexpr float kMiddleBand = 350.0f;
constexpr float kFarBand = 400.0f;

int32_t RequestFollowUp(Act::Blackboard& bb, int32_t first, int32_t second, bool resetAttackUrge)
{
    RequestAct(bb, PickOf(first, second), kFollowAttackTime);
    if (resetAttackUrge)
        bb.GetInt(KeysE::kAttackUrge) = 0;
    return Act::kBehaviorSuccess;
}

}  // namespace

bool WARP_TRANSITION::Check(Act::Blackboard& bb)
{
    return IsAct(bb, KillerAct::HIDE_WARP) || IsAct(bb, KillerAct::MOVE_WARP);
}

bool HIDE_ATTACK_TRANSITION::Check(Act::Blackboard& bb) { return IsAct(bb, KillerAct::HIDE_CHARGE); }

int32_t HIDE_ATTACK_TRANSITION::Run(Act::Blackboard& bb)
{
    return RequestFollowUp(bb, KillerAct::SLASH_ATTACK, KillerAct::SLASH_ATTACK_AFTER, false);
}

bool SLASH_CHARGE_TRANSITION::Check(Act::Blackboard& bb) { return IsAct(bb, KillerAct::SLASH_CHARGE); }
bool SLASH_ATTACK::Check(Act::Blackboard& bb) { return IsAct(bb, KillerAct::SLASH_CHARGE); }

int32_t SLASH_ATTACK::Run(Act::Blackboard& bb)
{
    return RequestFollowUp(bb, KillerAct::SLASH_ATTACK, KillerAct::SLASH_ATTACK_AFTER, true);
}

bool THRUST_CHARGE_TRANSITION::Check(Act::Blackboard& bb) { return IsAct(bb, KillerAct::THRUST_CHARGE); }
bool THRUST_ATTACK::Check(Act::Blackboard& bb) { return IsAct(bb, KillerAct::THRUST_CHARGE); }

int32_t THRUST_ATTACK::Run(Act::Blackboard& bb)
{
    return RequestFollowUp(bb, KillerAct::THRUST_ATTACK, KillerAct::THRUST_ATTACK_AFTER, true);
}

bool WARP_ATTACK_WARP::Check(Act::Blackboard& bb) { return IsAct(bb, KillerAct::WARP_ATTACK_CHARGE); }

int32_t WARP_ATTACK_WARP::Run(Act::Blackboard& bb)
{
    RequestAct(bb, KillerAct::WARP_ATTACK_WARP, Spread(kWarpAttackWarpBase, kWarpAttackWarpSpread));
    const float distance = Spread(kWarpAttackDistanceBase, kWarpAttackDistanceSpread);
    SetWarp(bb, distance, Spread(kWarpAttackAngleBase, kWarpAttackAngleSpread));
    return Act::kBehaviorSuccess;
}

bool WARP_ATTACK_RECHARGE::Check(Act::Blackboard& bb) { return IsAct(bb, KillerAct::WARP_ATTACK_WARP); }

int32_t WARP_ATTACK_RECHARGE::Run(Act::Blackboard& bb)
{
    RequestAct(bb, KillerAct::WARP_ATTACK_RECHARGE, Spread(kRechargeBase, kRechargeSpread));
    return Act::kBehaviorSuccess;
}

bool WARP_ATTACK_SLASH::Check(Act::Blackboard& bb) { return IsAct(bb, KillerAct::WARP_ATTACK_RECHARGE); }

int32_t WARP_ATTACK_SLASH::Run(Act::Blackboard& bb)
{
    RequestAct(bb, KillerAct::WARP_ATTACK_SLASH, kFollowAttackTime);
    bb.GetInt(KeysE::kAttackUrge) = 0;
    return Act::kBehaviorSuccess;
}

bool DASH_TRANSITION::Check(Act::Blackboard& bb) { return !TargetDown(bb) && IsAct(bb, KillerAct::RUN_TO_TARGET); }

int32_t DASH_TRANSITION::Run(Act::Blackboard& bb)
{
    int32_t avoid = kDashAvoidWeight, thrust = kDashThrustWeight, slash = kDashSlashWeight;
    int32_t attack = kDashAttackWeight, twice = kDashDoubleWeight;
    if (!NoAttackSlotWait(bb)) {
        const float d = DistanceOf(bb);
        if (d < kFarBand && bb.FindBool(KeysE::kFullyLocked))
            avoid = 0;
        if (kNearBand <= d && d < kFarBand)
            thrust = 0;
        if (d < kMiddleBand)
            slash = attack = 0;
        if (d < kNearBand)
            twice = 0;
    }
    Weigh({kDashBloodWeight, avoid, thrust, slash, attack, twice});
    // A drawn leaf that fails leaves the ended act: tried again next step.
    RandomBehaviorSelector::Run(bb);
    return Act::kBehaviorSuccess;
}

bool ATTACK_TRANSITION::Check(Act::Blackboard& bb)
{
    const int32_t act = ActOf(bb);
    if (act == KillerAct::ATTACK)
        return !TargetDown(bb);
    return (act >= KillerAct::SLASH_ATTACK && act <= KillerAct::THRUST_ATTACK_AFTER) ||
           act == KillerAct::DOUBLE_ATTACK1 || act == KillerAct::DOUBLE_ATTACK2;
}

bool DOWN_GRAPPLE_TRANSITION::Check(Act::Blackboard& bb)
{
    return TargetDown(bb) && IsAct(bb, KillerAct::KILL_GRAPPLE);
}

int32_t DOWN_GRAPPLE_TRANSITION::Run(Act::Blackboard& bb)
{
    GroupE::RaiseUrge(bb, KeysE::kApproachUrge, kDownGrappleApproach);
    return PriorityBehaviorSelector::Run(bb);
}

bool AVOID_TRANSITION::Check(Act::Blackboard& bb)
{
    if (IsAct(bb, KillerAct::AVOID_LEFT))
        return !TargetDown(bb);
    return IsAct(bb, KillerAct::AVOID_RIGHT);
}

int32_t AVOID_TRANSITION::Run(Act::Blackboard& bb)
{
    int32_t attack = kAvoidAttackWeight, slash = kAvoidSlashWeight, thrust = kAvoidThrustWeight;
    const float d = DistanceOf(bb);
    if (!(d < kMiddleBand))
        attack = slash = 0;
    if (!(kNearBand <= d && d < kFarBand))
        thrust = 0;
    Weigh({kAvoidMoveWeight, attack, slash, thrust});
    RandomBehaviorSelector::Run(bb);
    return Act::kBehaviorSuccess;
}

bool HIDE_DAMAGE_TRANSITION::Check(Act::Blackboard& bb)
{
    const int32_t act = ActOf(bb);
    return act == KillerAct::LOST_STAND ||
           (act >= KillerAct::HIDE_DAMAGE_REACTION_L && act <= KillerAct::HIDE_DAMAGE_REACTION_S);
}

}  // namespace CharacterAct::KILLER_ComBehavior
