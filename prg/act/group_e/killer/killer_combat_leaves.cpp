// KILLER's combat-mode leaves (also the children of the transitions):
// the moves, attacks, charges, the avoid, the kill grapple, blood, the
// torch and the move warps. A leaf that draws for its act draws that
// first; a warp leaf then draws for the timer, the distance and the angle.
#include "act/group_e/killer/killer_decide_steps.h"
#include "act/group_e/killer/killer_mode_nodes.h"

namespace CharacterAct::KILLER_ComBehavior {
namespace {

// Distances the Checks compare with.
constexpr float kRunFrom = 400.0f;
constexpr float kTurnMoveWithin = 500.0f;
constexpr float kLookAroundFrom = 800.0f;
constexpr float kHideFarFrom = 850.0f;
constexpr float kHideTurnedFrom = 600.0f;
// Angles the Checks compare with.
constexpr float kTurnAttackSide = 45.0f;
constexpr float kLookTurnAngle = 45.0f;
constexpr float kHideTurnedAngle = 135.0f;
// Limits.
constexpr float kLeafActTime = 10.0f;
constexpr KillerSpan kStandTime{0.5f, 0.5f};
constexpr KillerSpan kWalkTime{3.0f, 3.0f};
constexpr KillerSpan kRunTime{8.0f, 2.0f};
constexpr KillerSpan kBackTime{4.0f, 1.0f};
constexpr KillerSpan kLeftTime{6.0f, 2.0f};
constexpr KillerSpan kRightTime{4.0f, 2.0f};
constexpr KillerSpan kTurnMoveTime{4.0f, 1.0f};
constexpr KillerSpan kChargeTime{1.5f, 1.5f};
constexpr KillerSpan kWarpChargeTime{4.0f, 1.0f};
constexpr float kAvoidTime = 4.0f;
// The torch goes out 550 to 600 behind the target.
constexpr float kFireOffDistanceBase = 550.0f;
constexpr float kFireOffDistanceSpread = 50.0f;
constexpr float kFireOffAngleBase = 135.0f;
constexpr float kFireOffAngleSpread = 90.0f;
// The move warps: the limit, and per move the distance and angle spans.
constexpr float kMoveWarpTimeBase = 0.5f;
constexpr float kMoveWarpTimeSpread = 2.5f;
struct WarpSpan {
    float distanceBase, distanceSpread, angleBase, angleSpread;
};
constexpr WarpSpan kFrontWarp{450.0f, 150.0f, 135.0f, 90.0f};
constexpr WarpSpan kBackWarp{400.0f, 200.0f, -22.5f, 45.0f};
constexpr WarpSpan kLeftWarp{150.0f, 350.0f, -157.5f, 135.0f};
constexpr WarpSpan kRightWarp{150.0f, 350.0f, 22.5f, 135.0f};

int32_t Request(Act::Blackboard& bb, int32_t act, float time)
{
    RequestAct(bb, act, time);
    return Act::kBehaviorSuccess;
}
int32_t RequestResettingApproach(Act::Blackboard& bb, int32_t act, float time)
{
    RequestAct(bb, act, time);
    bb.GetInt(KeysE::kApproachUrge) = 0;
    return Act::kBehaviorSuccess;
}
int32_t RequestResettingAttack(Act::Blackboard& bb, int32_t act, float time)
{
    RequestAct(bb, act, time);
    bb.GetInt(KeysE::kAttackUrge) = 0;
    return Act::kBehaviorSuccess;
}

int32_t RequestFireOff(Act::Blackboard& bb)
{
    RequestAct(bb, KillerAct::FIRE_OFF, kLeafActTime);
    const float distance = Spread(kFireOffDistanceBase, kFireOffDistanceSpread);
    SetWarp(bb, distance, Spread(kFireOffAngleBase, kFireOffAngleSpread));
    ResetUrges(bb);
    return Act::kBehaviorSuccess;
}

int32_t RequestMoveWarp(Act::Blackboard& bb, const WarpSpan& span)
{
    RequestAct(bb, KillerAct::MOVE_WARP, Spread(kMoveWarpTimeBase, kMoveWarpTimeSpread));
    const float distance = Spread(span.distanceBase, span.distanceSpread);
    SetWarp(bb, distance, Spread(span.angleBase, span.angleSpread));
    return Act::kBehaviorSuccess;
}

float AngleOf(const Act::Blackboard& bb) { return bb.FindFloat(KeysE::kTargetAngle); }
float SignedAngleOf(const Act::Blackboard& bb) { return bb.FindFloat(KeysE::kTargetAngleSigned); }

}  // namespace

int32_t STAND::Run(Act::Blackboard& bb) { return RequestResettingApproach(bb, KillerAct::STAND, Spread(kStandTime)); }

bool MOVE_TO_TARGET::Check(Act::Blackboard& bb)
{
    return !IsAct(bb, KillerAct::RUN_TO_TARGET) && DistanceOf(bb) >= kCloseRange;
}
int32_t MOVE_TO_TARGET::Run(Act::Blackboard& bb)
{
    return RequestResettingApproach(bb, KillerAct::MOVE_TO_TARGET, Spread(kWalkTime));
}

bool RUN_TO_TARGET::Check(Act::Blackboard& bb) { return DistanceOf(bb) >= kRunFrom; }
int32_t RUN_TO_TARGET::Run(Act::Blackboard& bb)
{
    return RequestResettingApproach(bb, KillerAct::RUN_TO_TARGET, Spread(kRunTime));
}

bool MOVE_BACK::Check(Act::Blackboard& bb)
{
    return !IsAct(bb, KillerAct::RUN_TO_TARGET) && DistanceOf(bb) < kCloseRange;
}
int32_t MOVE_BACK::Run(Act::Blackboard& bb)
{
    return RequestResettingApproach(bb, KillerAct::MOVE_BACK, Spread(kBackTime));
}

int32_t MOVE_LEFT::Run(Act::Blackboard& bb) { return RequestResettingApproach(bb, KillerAct::MOVE_LEFT, Spread(kLeftTime)); }
int32_t MOVE_RIGHT::Run(Act::Blackboard& bb)
{
    return RequestResettingApproach(bb, KillerAct::MOVE_RIGHT, Spread(kRightTime));
}

bool MOVE_TURN::Check(Act::Blackboard& bb) { return DistanceOf(bb) < kTurnMoveWithin && AngleOf(bb) > kBehindAngle; }
int32_t MOVE_TURN::Run(Act::Blackboard& bb)
{
    const int32_t act = SignedAngleOf(bb) < 0.0f ? KillerAct::MOVE_RIGHT : KillerAct::MOVE_LEFT;
    return Request(bb, act, Spread(kTurnMoveTime));
}

bool LOOK_AROUND::Check(Act::Blackboard& bb)
{
    return !IsAct(bb, KillerAct::LOOK_AROUND) && DistanceOf(bb) >= kLookAroundFrom;
}
int32_t LOOK_AROUND::Run(Act::Blackboard& bb)
{
    return Request(bb, KillerAct::LOOK_AROUND, DistanceOf(bb) >= kFarLookFrom ? kFarLookTime : kNearLookTime);
}

bool LOOK_AROUND_TRANSITION::Check(Act::Blackboard& bb)
{
    return IsAct(bb, KillerAct::LOOK_AROUND) && AngleOf(bb) > kLookTurnAngle;
}
int32_t LOOK_AROUND_TRANSITION::Run(Act::Blackboard& bb)
{
    return Request(bb, SignedAngleOf(bb) < 0.0f ? KillerAct::TURN_LEFT : KillerAct::TURN_RIGHT, kLeafActTime);
}

int32_t BLOOD_PUT::Run(Act::Blackboard& bb) { return RequestResettingApproach(bb, KillerAct::BLOOD_PUT, kLeafActTime); }

bool ATTACK::Check(Act::Blackboard& bb) { return NoAttackSlotWait(bb) && DistanceOf(bb) < kAttackReach; }
int32_t ATTACK::Run(Act::Blackboard& bb) { return RequestResettingAttack(bb, KillerAct::ATTACK, kLeafActTime); }

bool DOUBLE_ATTACK::Check(Act::Blackboard& bb) { return NoAttackSlotWait(bb) && DistanceOf(bb) < kDoubleReach; }
int32_t DOUBLE_ATTACK::Run(Act::Blackboard& bb)
{
    return RequestResettingAttack(bb, PickOf(KillerAct::DOUBLE_ATTACK1, KillerAct::DOUBLE_ATTACK2), kLeafActTime);
}

bool SLASH_CHARGE::Check(Act::Blackboard& bb) { return NoAttackSlotWait(bb) && DistanceOf(bb) < kAttackReach; }
int32_t SLASH_CHARGE::Run(Act::Blackboard& bb) { return Request(bb, KillerAct::SLASH_CHARGE, Spread(kChargeTime)); }

bool THRUST_CHARGE::Check(Act::Blackboard& bb)
{
    const float d = DistanceOf(bb);
    return NoAttackSlotWait(bb) && kDoubleReach <= d && d < kRunFrom;
}
int32_t THRUST_CHARGE::Run(Act::Blackboard& bb) { return Request(bb, KillerAct::THRUST_CHARGE, Spread(kChargeTime)); }

bool TURN_ATTACK::Check(Act::Blackboard& bb)
{
    return !TargetDown(bb) && !IsAct(bb, KillerAct::MOVE_LEFT) && !IsAct(bb, KillerAct::TURN_ATTACK) &&
           NoAttackSlotWait(bb) && DistanceOf(bb) < kCloseRange && SignedAngleOf(bb) > kTurnAttackSide;
}
int32_t TURN_ATTACK::Run(Act::Blackboard& bb) { return RequestResettingAttack(bb, KillerAct::TURN_ATTACK, kLeafActTime); }

bool AVOID_ACTION::Check(Act::Blackboard& bb) { return DistanceOf(bb) < kRunFrom && bb.FindBool(KeysE::kFullyLocked); }
int32_t AVOID_ACTION::Run(Act::Blackboard& bb)
{
    RequestAct(bb, PickOf(KillerAct::AVOID_LEFT, KillerAct::AVOID_RIGHT), kAvoidTime);
    bb.GetInt(KeysE::kWaitUrge) = 0;
    return Act::kBehaviorSuccess;
}

bool KILL_GRAPPLE::Check(Act::Blackboard& bb) { return NoAttackSlotWait(bb) && TargetDown(bb); }
int32_t KILL_GRAPPLE::Run(Act::Blackboard& bb) { return RequestResettingAttack(bb, KillerAct::KILL_GRAPPLE, kLeafActTime); }

int32_t FIRE_ON::Run(Act::Blackboard& bb) { return Request(bb, KillerAct::FIRE_ON, kLeafActTime); }

bool FIRE_OFF::Check(Act::Blackboard& bb) { return !IsAct(bb, KillerAct::FIRE_ON); }
int32_t FIRE_OFF::Run(Act::Blackboard& bb) { return RequestFireOff(bb); }

bool HIDE_CHANGE::Check(Act::Blackboard& bb)
{
    const float d = DistanceOf(bb);
    return (!TargetDown(bb) && d >= kHideFarFrom) ||
           (d >= kHideTurnedFrom && bb.FindFloat(KeysE::kAngleFromTarget) > kHideTurnedAngle);
}
int32_t HIDE_CHANGE::Run(Act::Blackboard& bb) { return RequestFireOff(bb); }

bool WARP_ATTACK_CHARGE::Check(Act::Blackboard& bb)
{
    return NoAttackSlotWait(bb) && bb.FindInt(KeysE::kHitPoints) <= kWarpAttackHitPoints &&
           AngleOf(bb) < kWarpAttackFacing;
}
int32_t WARP_ATTACK_CHARGE::Run(Act::Blackboard& bb)
{
    return Request(bb, KillerAct::WARP_ATTACK_CHARGE, Spread(kWarpChargeTime));
}

bool FRONT_MOVE_WARP::Check(Act::Blackboard& bb) { return IsAct(bb, KillerAct::MOVE_TO_TARGET); }
int32_t FRONT_MOVE_WARP::Run(Act::Blackboard& bb) { return RequestMoveWarp(bb, kFrontWarp); }
bool BACK_MOVE_WARP::Check(Act::Blackboard& bb) { return IsAct(bb, KillerAct::MOVE_BACK); }
int32_t BACK_MOVE_WARP::Run(Act::Blackboard& bb) { return RequestMoveWarp(bb, kBackWarp); }
bool LEFT_MOVE_WARP::Check(Act::Blackboard& bb) { return IsAct(bb, KillerAct::MOVE_LEFT); }
int32_t LEFT_MOVE_WARP::Run(Act::Blackboard& bb) { return RequestMoveWarp(bb, kLeftWarp); }
bool RIGHT_MOVE_WARP::Check(Act::Blackboard& bb) { return IsAct(bb, KillerAct::MOVE_RIGHT); }
int32_t RIGHT_MOVE_WARP::Run(Act::Blackboard& bb) { return RequestMoveWarp(bb, kRightWarp); }

}  // namespace CharacterAct::KILLER_ComBehavior
