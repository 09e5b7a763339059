// KILLER's hide-mode leaves: the warps around the target, the charges
// out of hiding, creeping, backing off and sidestepping.
#include "act/group_e/killer/killer_decide_steps.h"
#include "act/group_e/killer/killer_mode_nodes.h"

namespace CharacterAct::KILLER_ComBehavior {
namespace {

// Distances the Checks compare with.
constexpr float kChargeWithin = 230.0f;
constexpr float kLongWarpFrom = 800.0f;
constexpr float kCreepFrom = 250.0f;
constexpr float kBackWithin = 150.0f;
// Angles from the target's facing.
constexpr float kTurnedAwayAbove = 100.0f;
constexpr float kSeenBelow = 60.0f;
constexpr float kFacedBelow = 90.0f;
constexpr KillerSpan kHideWarpTime{0.5f, 1.5f};
constexpr KillerSpan kHideChargeTime{3.0f, 1.0f};
constexpr KillerSpan kCreepTime{3.0f, 1.0f};
constexpr KillerSpan kHideBackTime{2.0f, 1.0f};
// The grapple warp: 300 to 350 away, within 45 degrees of the target's front.
constexpr float kGrappleWarpDistanceBase = 300.0f;
constexpr float kGrappleWarpDistanceSpread = 50.0f;
constexpr float kFrontAngleBase = -45.0f;
constexpr float kFrontAngleSpread = 90.0f;
// The long warp: 450 to 500 away, behind a target that faces KILLER.
constexpr float kLongWarpDistanceBase = 450.0f;
constexpr float kLongWarpDistanceSpread = 50.0f;
constexpr float kBehindAngleBase = 135.0f;
constexpr float kBehindAngleSpread = 90.0f;
// The short warp: 250 to 300 away, at 100 to 145 degrees.
constexpr float kShortWarpDistanceBase = 250.0f;
constexpr float kShortWarpDistanceSpread = 50.0f;
constexpr float kShortWarpAngleBase = 100.0f;
constexpr float kShortWarpAngleSpread = 45.0f;

float AngleFromTargetOf(const Act::Blackboard& bb) { return bb.FindFloat(KeysE::kAngleFromTarget); }

int32_t RequestHideWarp(Act::Blackboard& bb, int32_t act, float distanceBase, float distanceSpread, float angleBase,
                        float angleSpread)
{
    RequestAct(bb, act, Spread(kHideWarpTime));
    const float distance = Spread(distanceBase, distanceSpread);
    SetWarp(bb, distance, Spread(angleBase, angleSpread));
    bb.GetInt(KeysE::kWaitUrge) = 0;
    return Act::kBehaviorSuccess;
}

int32_t RequestCharge(Act::Blackboard& bb)
{
    RequestAct(bb, KillerAct::HIDE_CHARGE, Spread(kHideChargeTime));
    ResetUrges(bb);
    return Act::kBehaviorSuccess;
}

}  // namespace

bool HIDE_GRAPPLE_WARP::Check(Act::Blackboard& bb) { return TargetDown(bb); }
int32_t HIDE_GRAPPLE_WARP::Run(Act::Blackboard& bb)
{
    return RequestHideWarp(bb, KillerAct::HIDE_GRAPPLE_WARP, kGrappleWarpDistanceBase, kGrappleWarpDistanceSpread,
                           kFrontAngleBase, kFrontAngleSpread);
}

bool HIDE_LONG_WARP::Check(Act::Blackboard& bb) { return DistanceOf(bb) >= kLongWarpFrom; }
int32_t HIDE_LONG_WARP::Run(Act::Blackboard& bb)
{
    // Behind a target that faces KILLER, else in front of it.
    const bool faced = AngleFromTargetOf(bb) < kFacedBelow;
    return RequestHideWarp(bb, KillerAct::HIDE_WARP, kLongWarpDistanceBase, kLongWarpDistanceSpread,
                           faced ? kBehindAngleBase : kFrontAngleBase, faced ? kBehindAngleSpread : kFrontAngleSpread);
}

bool HIDE_WARP::Check(Act::Blackboard& bb) { return AngleFromTargetOf(bb) < kSeenBelow; }
int32_t HIDE_WARP::Run(Act::Blackboard& bb)
{
    return RequestHideWarp(bb, KillerAct::HIDE_WARP, kShortWarpDistanceBase, kShortWarpDistanceSpread,
                           kShortWarpAngleBase, kShortWarpAngleSpread);
}

bool HIDE_CHARGE::Check(Act::Blackboard& bb)
{
    return NoAttackSlotWait(bb) && DistanceOf(bb) < kChargeWithin && AngleFromTargetOf(bb) > kTurnedAwayAbove;
}
int32_t HIDE_CHARGE::Run(Act::Blackboard& bb) { return RequestCharge(bb); }

bool HIDE_CHARGE_TIMEOUT::Check(Act::Blackboard& bb) { return NoAttackSlotWait(bb) && DistanceOf(bb) < kChargeWithin; }
int32_t HIDE_CHARGE_TIMEOUT::Run(Act::Blackboard& bb) { return RequestCharge(bb); }

bool HIDE_MOVE::Check(Act::Blackboard& bb) { return DistanceOf(bb) >= kCreepFrom; }
int32_t HIDE_MOVE::Run(Act::Blackboard& bb)
{
    RequestAct(bb, KillerAct::HIDE_MOVE, Spread(kCreepTime));
    bb.GetInt(KeysE::kApproachUrge) = 0;
    return Act::kBehaviorSuccess;
}

bool HIDE_BACK::Check(Act::Blackboard& bb) { return DistanceOf(bb) < kBackWithin; }
int32_t HIDE_BACK::Run(Act::Blackboard& bb)
{
    RequestAct(bb, KillerAct::HIDE_BACK, Spread(kHideBackTime));
    bb.GetInt(KeysE::kApproachUrge) = 0;
    return Act::kBehaviorSuccess;
}

bool HIDE_SIDE_MOVE::Check(Act::Blackboard& bb) { return DistanceOf(bb) >= kBackWithin; }
// At a signed angle of exactly 0 no side is chosen: the act stays, the
// limit is still written.
int32_t HIDE_SIDE_MOVE::Run(Act::Blackboard& bb)
{
    const float side = bb.FindFloat(KeysE::kAngleFromTargetSigned);
    if (side > 0.0f)
        bb.GetInt(KeysE::kAct) = KillerAct::HIDE_LEFT_MOVE;
    else if (side < 0.0f)
        bb.GetInt(KeysE::kAct) = KillerAct::HIDE_RIGHT_MOVE;
    bb.GetFloat(KeysE::kActTimer) = Spread(kCreepTime);
    bb.GetInt(KeysE::kApproachUrge) = 0;
    return Act::kBehaviorSuccess;
}

}  // namespace CharacterAct::KILLER_ComBehavior
