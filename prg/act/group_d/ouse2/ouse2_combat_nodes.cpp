// The Check and Run of OUSE2's combat nodes. The range to the target picks
// one of three range actions (below 300, up to 600, beyond); each chooses
// between keeping the distance, moving sideways, warping, attacking and
// grappling. Every ISAME present lowers the chance of the attack and the
// grapple, and the grapple needs OUSE2 in front of its target. Warps only
// write where the movement root is to put OUSE2 relative to the target.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "character/act/blackboard.h"
#include "act/group_d/group_d_keys.h"
#include "act/group_d/group_d_node_steps.h"
#include "act/group_d/ouse2/ouse2_behavior.h"
#include "qmgl/core/math/saturate_int.h"
#include "qmx/math/random.h"

namespace CharacterAct::OUSE2_ComBehavior {
namespace {

using namespace GroupD;

// The range bands of the target distance.
constexpr float kMiddleRange = 300.0f;
constexpr float kLongRange = 600.0f;
// Attack weights of the range actions before the ISAME: base, and what
// each ISAME present takes off.
constexpr int32_t kShortAttackBase = 15;
constexpr int32_t kShortAttackPerIsame = 8;
constexpr int32_t kMiddleAttackBase = 20;
constexpr int32_t kMiddleAttackPerIsame = 6;
constexpr int32_t kLongAttackBase = 17;
constexpr int32_t kLongAttackPerIsame = 6;
// The grapple only within this angle of the target's facing (degrees).
constexpr float kGrappleFacingAngle = 30.0f;
// A horizontal distance at most this backs away; beyond kLongRange the
// forward warp weighs double, below kMiddleRange the back warp comes in.
constexpr float kBackAwayRange = 300.0f;
constexpr int32_t kSideWarpWeight = 1;
constexpr int32_t kForwardWarpWeight = 1;
constexpr int32_t kFarForwardWarpWeight = 2;
constexpr int32_t kNearBackWarpWeight = 3;
// Time limits (seconds): backing away (drawn), approaching and side moves
// (a short or a long one), standing (longer the farther behind the target).
constexpr DrawSpan kBackAwayTime{0.5f, 2.0f};
constexpr float kApproachBaseTime = 1.667f;
constexpr float kApproachStepTime = 4.833f;
constexpr float kSideBaseTime = 2.5f;
constexpr float kSideLongExtra = 2.833f;
constexpr float kStandBaseTime = 1.5f;
constexpr float kStandAnglePerSecond = 90.0f;
// The warps: angle (degrees from the target's facing) and distance; 0
// keeps the distance OUSE2 has.
constexpr float kLeftWarpAngle = -90.0f;
constexpr float kRightWarpAngle = 90.0f;
constexpr float kForwardWarpAngle = 180.0f;
constexpr float kForwardWarpDistance = 300.0f;
constexpr float kKeepDistance = 0.0f;
constexpr DrawSpan kBackWarpAngleSpread{20.0f, -10.0f};
constexpr DrawSpan kBackWarpDistance{-100.0f, 600.0f};
// A turn when the target is farther than this off the facing (degrees).
constexpr float kTurnAngle = 45.0f;

// 0 for a draw below one half, else 1.
int32_t PickOfTwo()
{
    const int32_t k = static_cast<int32_t>(2.0f * qmx::math::RandomFloat());
    return k < 1 ? k : 1;
}

float StandTime(Act::Blackboard& blackboard)
{
    return blackboard.GetFloat(ActKey::AngleFromTargetFacing) / kStandAnglePerSecond + kStandBaseTime;
}

void RequestWarp(Act::Blackboard& blackboard, int32_t act, float angleDegrees, float distance)
{
    RequestAct(blackboard, act, kSelfEndingTime);
    SetWarp(blackboard, angleDegrees, distance);
    blackboard.GetFloat(ActKey::WarpHeightOffset) = 0.0f;
}

}  // namespace

int32_t RangeAction::WeighAndPick(Act::Blackboard& blackboard, int32_t base, int32_t perIsame)
{
    const int64_t w = int64_t{base} - int64_t{perIsame} * blackboard.GetInt(ActKey::IsameCount);
    // Any count of ISAME gives a weight in range (0 or less is out).
    const int32_t attack = static_cast<int32_t>(std::clamp<int64_t>(w, INT32_MIN, INT32_MAX));
    const bool facing = blackboard.GetFloat(ActKey::AngleFromTargetFacing) <= kGrappleFacingAngle;
    Weigh({attack, facing ? attack : 0});
    return RandomBehaviorSelector::Run(blackboard);
}

bool NORMAL_MODE_SHORT_RANGE_ACTION::Check(Act::Blackboard& blackboard)
{
    return TargetDistance(blackboard) < kMiddleRange;
}
int32_t NORMAL_MODE_SHORT_RANGE_ACTION::Run(Act::Blackboard& blackboard)
{
    return WeighAndPick(blackboard, kShortAttackBase, kShortAttackPerIsame);
}

bool NORMAL_MODE_MIDDLE_RANGE_ACTION::Check(Act::Blackboard& blackboard)
{
    const float d = TargetDistance(blackboard);
    return d >= kMiddleRange && d < kLongRange;
}
int32_t NORMAL_MODE_MIDDLE_RANGE_ACTION::Run(Act::Blackboard& blackboard)
{
    return WeighAndPick(blackboard, kMiddleAttackBase, kMiddleAttackPerIsame);
}

bool NORMAL_MODE_LONG_RANGE_ACTION::Check(Act::Blackboard& blackboard)
{
    return TargetDistance(blackboard) >= kLongRange;
}
int32_t NORMAL_MODE_LONG_RANGE_ACTION::Run(Act::Blackboard& blackboard)
{
    return WeighAndPick(blackboard, kLongAttackBase, kLongAttackPerIsame);
}

// An absent key reads -1, which backs away too.
bool MOVE_BACK::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindFloat(ActKey::TargetHorizontalDistance) <= kBackAwayRange;
}
int32_t MOVE_BACK::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, Ouse2Act::MOVE_BACK, Draw(kBackAwayTime));
    return Act::kBehaviorSuccess;
}

int32_t MOVE_TO_TARGET::Run(Act::Blackboard& blackboard)
{
    const float steps = static_cast<float>(1 + PickOfTwo());
    RequestAct(blackboard, Ouse2Act::MOVE_TO_TARGET, kApproachBaseTime + kApproachStepTime * steps);
    return Act::kBehaviorSuccess;
}

int32_t MOVE_SIDE::Run(Act::Blackboard& blackboard)
{
    const int32_t v = blackboard.GetFloat(ActKey::AngleFromTargetFacingSigned) > 0.0f ? 1 : 0;
    Weigh({v, v});
    return RandomBehaviorSelector::Run(blackboard);
}

int32_t MOVE_LEFT::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, Ouse2Act::MOVE_LEFT, kSideBaseTime + kSideLongExtra * static_cast<float>(PickOfTwo()));
    return Act::kBehaviorSuccess;
}

int32_t MOVE_RIGHT::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, Ouse2Act::MOVE_RIGHT, kSideBaseTime + kSideLongExtra * static_cast<float>(PickOfTwo()));
    return Act::kBehaviorSuccess;
}

int32_t MOVE_WARP::Run(Act::Blackboard& blackboard)
{
    const float d = blackboard.GetFloat(ActKey::TargetHorizontalDistance);
    Weigh({kSideWarpWeight, kSideWarpWeight, d > kLongRange ? kFarForwardWarpWeight : kForwardWarpWeight,
           d < kMiddleRange ? kNearBackWarpWeight : 0});
    return RandomBehaviorSelector::Run(blackboard);
}

int32_t MOVE_LEFT_WARP::Run(Act::Blackboard& blackboard)
{
    RequestWarp(blackboard, Ouse2Act::MOVE_LEFT_WARP, kLeftWarpAngle, kKeepDistance);
    return Act::kBehaviorSuccess;
}

int32_t MOVE_RIGHT_WARP::Run(Act::Blackboard& blackboard)
{
    RequestWarp(blackboard, Ouse2Act::MOVE_RIGHT_WARP, kRightWarpAngle, kKeepDistance);
    return Act::kBehaviorSuccess;
}

int32_t MOVE_FORWARD_WARP::Run(Act::Blackboard& blackboard)
{
    RequestWarp(blackboard, Ouse2Act::MOVE_FORWARD_WARP, kForwardWarpAngle, kForwardWarpDistance);
    return Act::kBehaviorSuccess;
}

// Behind the target, near the side OUSE2 is on: the angle is drawn first.
int32_t MOVE_BACK_WARP::Run(Act::Blackboard& blackboard)
{
    const float angle = blackboard.GetFloat(ActKey::AngleFromTargetFacingSigned) + Draw(kBackWarpAngleSpread);
    RequestWarp(blackboard, Ouse2Act::MOVE_BACK_WARP, angle, Draw(kBackWarpDistance));
    return Act::kBehaviorSuccess;
}

// The attack act warps in front of the target itself.
int32_t ATTACK_WARP::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, Ouse2Act::ATTACK, kSelfEndingTime);
    return Act::kBehaviorSuccess;
}

int32_t STAND_GRAPPLE::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, Ouse2Act::STAND_GRAPPLE, kSelfEndingTime);
    if (blackboard.GetInt(ActKey::Mode) != Ouse2Mode::OUSE2_NORMAL_MODE) {
        // Saturating: a count at its top must not wrap to a negative one.
        int32_t& grapples = blackboard.GetInt(ActKey::CounterE);
        grapples = Math::AddClamped(grapples, 1);
    }
    blackboard.GetInt(ActKey::CounterA) = 0;
    return Act::kBehaviorSuccess;
}

bool MOVE_TURN::Check(Act::Blackboard& blackboard)
{
    return std::fabs(blackboard.FindFloat(ActKey::TargetAngleSigned)) > kTurnAngle;
}

bool TURN_LEFT::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindFloat(ActKey::TargetAngleSigned) < -kTurnAngle;
}
int32_t TURN_LEFT::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, Ouse2Act::TURN_LEFT, kSelfEndingTime);
    return Act::kBehaviorSuccess;
}

bool TURN_RIGHT::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindFloat(ActKey::TargetAngleSigned) > kTurnAngle;
}
int32_t TURN_RIGHT::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, Ouse2Act::TURN_RIGHT, kSelfEndingTime);
    return Act::kBehaviorSuccess;
}

int32_t STAND::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, Ouse2Act::STAND, StandTime(blackboard));
    return Act::kBehaviorSuccess;
}

// After a warp that the movement root ended (the back warp excepted): the
// attack warp goes on to its attack, the others stand.
bool WARP_TRANSITION::Check(Act::Blackboard& blackboard)
{
    switch (blackboard.FindInt(ActKey::RequestedAct)) {
    case Ouse2Act::WARP_RANDOM:
    case Ouse2Act::MOVE_LEFT_WARP:
    case Ouse2Act::MOVE_RIGHT_WARP:
    case Ouse2Act::MOVE_FORWARD_WARP:
    case Ouse2Act::ATTACK_WARP: return true;
    default: return false;
    }
}
int32_t WARP_TRANSITION::Run(Act::Blackboard& blackboard)
{
    if (blackboard.GetInt(ActKey::RequestedAct) == Ouse2Act::ATTACK_WARP)
        RequestAct(blackboard, Ouse2Act::ATTACK, kSelfEndingTime);
    else
        RequestAct(blackboard, Ouse2Act::STAND, StandTime(blackboard));
    return Act::kBehaviorSuccess;
}

bool SAFE_WARP::Check(Act::Blackboard& blackboard) { return NeedsSafeWarp(blackboard); }
int32_t SAFE_WARP::Run(Act::Blackboard& blackboard)
{
    RequestSafeWarp(blackboard, Ouse2Act::SAFE_WARP);
    return Act::kBehaviorSuccess;
}

}  // namespace CharacterAct::OUSE2_ComBehavior
