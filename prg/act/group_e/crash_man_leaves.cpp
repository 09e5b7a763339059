// CRASH_MAN's act-request leaves: the act, its time limit and the urges
// and warp parameters each one writes. r draws are taken in the order the
// values are written.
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

using GroupE::RequestAct;

// The reactions' limit.
constexpr float kReactionTime = 20.0f;
// The grapples' limit: long, the move controller ends them.
constexpr float kGrappleTime = 999.0f;
constexpr float kDashTime = 8.0f;
constexpr float kTurnWarpTime = 30.0f;
constexpr float kGraspReleaseTime = 0.01f;
// Warps last |kAngleFromTargetSigned| / 180 + 1, stands / 90 + 1.
constexpr float kWarpDegrees = 180.0f;
constexpr float kStandDegrees = 90.0f;
constexpr float kTimeBase = 1.0f;
// The random warp's ring around the target: 500 + 200 r at 360 r - 180.
constexpr float kRandomWarpNear = 500.0f;
constexpr float kRandomWarpSpread = 200.0f;
constexpr float kAnyBearingSpread = 360.0f;
constexpr float kAnyBearingBase = -180.0f;
// The turn warp goes behind the target, the attack warp in front.
constexpr float kTurnWarpDistance = 290.0f;
constexpr float kTurnWarpAngle = 180.0f;
constexpr float kAttackWarpDistance = 300.0f;
constexpr float kAttackWarpAngle = 0.0f;
// The two walks' limits: (pick + first) x stride + tail, pick 0 or 1.
constexpr float kWalkStride = 6.7f;
constexpr float kWalkTail = 1.333f;
constexpr int32_t kWalkFirst = 1;
constexpr float kFastStride = 2.367f;
constexpr float kFastTail = 2.667f;
constexpr int32_t kFastFirst = 2;
// The morrow hit's share of pains: r below this.
constexpr float kPainBelow = 0.5f;

float AbsAngleFromTarget(Act::Blackboard& bb) { return std::fabs(bb.FindFloat(KeysE::kAngleFromTargetSigned)); }

void SetWarp(Act::Blackboard& bb, float distance, float angle)
{
    bb.GetFloat(KeysE::kWarpDistance) = distance;
    bb.GetFloat(KeysE::kWarpAngle) = angle;
    bb.GetFloat(KeysE::kWarpHeight) = 0.0f;
}

int32_t RequestGrapple(Act::Blackboard& bb, int32_t act)
{
    RequestAct(bb, act, kGrappleTime);
    GroupE::RaiseUrge(bb, KeysE::kWaitUrge, 1);
    return Act::kBehaviorSuccess;
}

}  // namespace

int32_t DEAD_REACTION::Run(Act::Blackboard& bb)
{
    RequestAct(bb, CrashManAct::DEAD_REACTION, kReactionTime);
    return Act::kBehaviorSuccess;
}

int32_t MORROW_REACTION::Run(Act::Blackboard& bb)
{
    const int32_t act = qmx::math::RandomFloat() >= kPainBelow ? CrashManAct::MORROW_REACTION : CrashManAct::PAIN;
    RequestAct(bb, act, kReactionTime);
    return Act::kBehaviorSuccess;
}

int32_t DAMAGE_REACTION_L::Run(Act::Blackboard& bb)
{
    RequestAct(bb, CrashManAct::DAMAGE_REACTION, kReactionTime);
    return Act::kBehaviorSuccess;
}

bool GRASP_TRANSITION::Check(Act::Blackboard& bb) { return bb.FindInt(KeysE::kAct) == CrashManAct::GRASP; }

int32_t GRASP_TRANSITION::Run(Act::Blackboard& bb)
{
    RequestAct(bb, CrashManAct::STAND, kGraspReleaseTime);
    return Act::kBehaviorSuccess;
}

bool DOWN_GRAPPLE::Check(Act::Blackboard& bb)
{
    constexpr float kReach = 500.0f;
    return bb.FindFloat(KeysE::kTargetDistance) < kReach && bb.FindBool(KeysE::kTargetDown);
}

int32_t DOWN_GRAPPLE::Run(Act::Blackboard& bb) { return RequestGrapple(bb, CrashManAct::DOWN_GRAPPLE); }

bool TURN_WARP::Check(Act::Blackboard& bb)
{
    constexpr float kFacingWithin = 20.0f;
    return std::fabs(bb.FindFloat(KeysE::kTargetAngleSigned)) < kFacingWithin;
}

int32_t TURN_WARP::Run(Act::Blackboard& bb)
{
    RequestAct(bb, CrashManAct::TURN_WARP, kTurnWarpTime);
    SetWarp(bb, kTurnWarpDistance, kTurnWarpAngle);
    bb.GetInt(KeysE::kWaitUrge) = 0;
    return Act::kBehaviorSuccess;
}

int32_t DASH_CLOSE::Run(Act::Blackboard& bb)
{
    RequestAct(bb, CrashManAct::DASH_CLOSE, kDashTime);
    return Act::kBehaviorSuccess;
}

int32_t WARP_RANDOM::Run(Act::Blackboard& bb)
{
    RequestAct(bb, CrashManAct::WARP_RANDOM, AbsAngleFromTarget(bb) / kWarpDegrees + kTimeBase);
    const float distance = kRandomWarpNear + kRandomWarpSpread * qmx::math::RandomFloat();
    const float angle = kAnyBearingSpread * qmx::math::RandomFloat() + kAnyBearingBase;
    SetWarp(bb, distance, angle);
    bb.GetInt(KeysE::kWaitUrge) = 0;
    bb.GetInt(KeysE::kAttackUrge) = 0;
    return Act::kBehaviorSuccess;
}

int32_t STAND::Run(Act::Blackboard& bb)
{
    RequestAct(bb, CrashManAct::STAND, AbsAngleFromTarget(bb) / kStandDegrees + kTimeBase);
    return Act::kBehaviorSuccess;
}

int32_t SURPRIZE_LEGS_GRAPPLE::Run(Act::Blackboard& bb) { return RequestGrapple(bb, CrashManAct::SURPRIZE_LEGS_GRAPPLE); }
int32_t CLIMB_GRAPPLE::Run(Act::Blackboard& bb) { return RequestGrapple(bb, CrashManAct::CLIMB_GRAPPLE); }
int32_t LEGS_GRAPPLE::Run(Act::Blackboard& bb) { return RequestGrapple(bb, CrashManAct::LEGS_GRAPPLE); }

int32_t MOVE_FRONT::Run(Act::Blackboard& bb)
{
    const float strides = static_cast<float>(Math::RandomIndex(2) + kWalkFirst);
    RequestAct(bb, CrashManAct::MOVE_FRONT, strides * kWalkStride + kWalkTail);
    return Act::kBehaviorSuccess;
}

int32_t MOVE_FRONT_FAST::Run(Act::Blackboard& bb)
{
    const float strides = static_cast<float>(Math::RandomIndex(2) + kFastFirst);
    RequestAct(bb, CrashManAct::MOVE_FRONT_FAST, strides * kFastStride + kFastTail);
    bb.GetInt(KeysE::kApproachUrge) = 0;
    return Act::kBehaviorSuccess;
}

int32_t ATTACK_WARP::Run(Act::Blackboard& bb)
{
    RequestAct(bb, CrashManAct::ATTACK_WARP, AbsAngleFromTarget(bb) / kWarpDegrees + kTimeBase);
    SetWarp(bb, kAttackWarpDistance, kAttackWarpAngle);
    bb.GetInt(KeysE::kAttackUrge) = 0;
    return Act::kBehaviorSuccess;
}

}  // namespace CharacterAct::CRASH_MAN_ComBehavior
