// KORO_MIKO's notice-mode nodes: turning to a target behind it, backing off
// from a close one, approaching a far one, and the attacks and grapples by
// range, with the attack urge raising the attacks' weights; and the warp
// that ends an approach and the plain stand.
#include <cmath>

#include "character/act/blackboard.h"
#include "act/group_bc_keys.h"
#include "act/group_c/koro_miko/koro_miko_leaves.h"
#include "act/group_c/koro_miko/koro_miko_names.h"
#include "act/group_c/koro_miko/koro_miko_node_steps.h"
#include "act/group_c/koro_miko/koro_miko_selectors.h"

namespace CharacterAct::KORO_MIKO_ComBehavior {
namespace {

// A target farther off than this (degrees) is turned to first; the left
// turn takes a signed angle below this, the right one above its negative.
constexpr float kTurnAngle = 135.0f;
// Ranges (DistanceToTarget).
constexpr float kMoveBackRange = 120.0f;
constexpr float kMoveBackLimit = 150.0f;
constexpr float kFarRange = 550.0f;
constexpr float kMiddleRange = 300.0f;
constexpr float kApproachLimit = 230.0f;
constexpr float kStrikeRange = 400.0f;
constexpr float kDoubleAttackRange = 400.0f;  // horizontal, at least
constexpr float kStrikeHeadAngle = 35.0f;
// Time limits: 871/30 one float step up, 325/30 one step up, 311/30.
constexpr float kApproachTime = 29.033335f;
constexpr float kShortApproachTime = 10.833334f;
constexpr float kMoveBackTime = 10.366667f;
constexpr float kTurnTime = 10.0f;
constexpr float kStrikeTime = 10.0f;
constexpr float kDoubleAttackTime = 30.0f;
constexpr DrawSpan kStandTime{1.0f, 1.0f};
// The middle and short range's weights, and the urge each run adds.
constexpr int32_t kMiddleApproachWeight = 30;
constexpr int32_t kMiddleSlideWeight = 20;
constexpr int32_t kMiddleUrge = 10;
constexpr int32_t kMiddleDoubleAttackBonus = 10;
constexpr int32_t kMiddleAttackBonus = 15;
constexpr int32_t kShortUrge = 15;
constexpr int32_t kShortGrappleBonus = 20;
constexpr int32_t kShortDoubleAttackBonus = 30;
// The approach's warp: time 1 + r, a bearing anywhere, nearer ahead.
constexpr DrawSpan kWarpTime{1.0f, 1.0f};
constexpr DrawSpan kWarpBearing{360.0f, -180.0f};
constexpr float kWarpAheadAngle = 90.0f;
constexpr DrawSpan kWarpAheadDistance{150.0f, 150.0f};
constexpr DrawSpan kWarpBehindDistance{150.0f, 250.0f};

float Distance(const Act::Blackboard& bb) { return bb.FindFloat(KeysBC::DistanceToTarget); }

bool CanApproach(const Act::Blackboard& bb) { return Distance(bb) > kApproachLimit; }

// An attack or grapple clears the attack urge.
int32_t RequestAttack(Act::Blackboard& bb, int32_t state, float time)
{
    RequestState(bb, state, time);
    bb.GetInt(KeysBC::ActionCounter) = 0;
    return Act::kBehaviorSuccess;
}

// One of two states by a half pick (k = 1 the first).
int32_t RequestPicked(Act::Blackboard& bb, int32_t one, int32_t zero, float time)
{
    RequestState(bb, HalfPick() == 1 ? one : zero, time);
    return Act::kBehaviorSuccess;
}

}  // namespace

bool COMBAT_MODE::Check(Act::Blackboard& blackboard) { return IsInMode(blackboard, KoroMode::NOTICE); }

bool TURN::Check(Act::Blackboard& blackboard) { return blackboard.FindFloat(KeysBC::AngleToTarget) > kTurnAngle; }

bool TURN_LEFT::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindFloat(KeysBC::SignedAngleToTarget) < kTurnAngle;
}

int32_t TURN_LEFT::Run(Act::Blackboard& blackboard)
{
    RequestState(blackboard, KoroState::TURN_LEFT, kTurnTime);
    return Act::kBehaviorSuccess;
}

bool TURN_RIGHT::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindFloat(KeysBC::SignedAngleToTarget) > -kTurnAngle;
}

int32_t TURN_RIGHT::Run(Act::Blackboard& blackboard)
{
    RequestState(blackboard, KoroState::TURN_RIGHT, kTurnTime);
    return Act::kBehaviorSuccess;
}

bool MOVE_BACK_RANDOM::Check(Act::Blackboard& blackboard) { return Distance(blackboard) < kMoveBackRange; }

bool MOVE_BACK::Check(Act::Blackboard& blackboard) { return Distance(blackboard) < kMoveBackLimit; }

int32_t MOVE_BACK::Run(Act::Blackboard& blackboard)
{
    return RequestPicked(blackboard, KoroState::MOVE_BACK, KoroState::MOVE_BACK_RIGHT_SLIDE, kMoveBackTime);
}

bool MOVE_BACK2::Check(Act::Blackboard& blackboard) { return Distance(blackboard) < kMoveBackLimit; }

int32_t MOVE_BACK2::Run(Act::Blackboard& blackboard)
{
    return RequestPicked(blackboard, KoroState::MOVE_BACK2, KoroState::MOVE_BACK2_LEFT_SLIDE, kMoveBackTime);
}

bool LONG_RANGE_ACTION::Check(Act::Blackboard& blackboard) { return Distance(blackboard) >= kFarRange; }

bool MIDDLE_RANGE_ACTION::Check(Act::Blackboard& blackboard)
{
    const float d = Distance(blackboard);
    return d >= kMiddleRange && d < kFarRange;
}

int32_t MIDDLE_RANGE_ACTION::Run(Act::Blackboard& blackboard)
{
    int32_t& urge = blackboard.GetInt(KeysBC::ActionCounter);
    const int32_t a = urge;
    urge = a + kMiddleUrge;
    Weigh({kMiddleApproachWeight, kMiddleApproachWeight, kMiddleSlideWeight, a + kMiddleDoubleAttackBonus,
           a + kMiddleAttackBonus});
    return RandomBehaviorSelector::Run(blackboard);
}

bool SHORT_RANGE_ACTION::Check(Act::Blackboard& blackboard) { return Distance(blackboard) < kMiddleRange; }

int32_t SHORT_RANGE_ACTION::Run(Act::Blackboard& blackboard)
{
    int32_t& urge = blackboard.GetInt(KeysBC::ActionCounter);
    const int32_t a = urge;
    urge = a + kShortUrge;
    Weigh({a + kShortGrappleBonus, a + kShortDoubleAttackBonus});
    return RandomBehaviorSelector::Run(blackboard);
}

bool MOVE_TO_TARGET::Check(Act::Blackboard& blackboard) { return CanApproach(blackboard); }

int32_t MOVE_TO_TARGET::Run(Act::Blackboard& blackboard)
{
    RequestState(blackboard, KoroState::MOVE_TO_TARGET, kApproachTime);
    return Act::kBehaviorSuccess;
}

bool MOVE_TO_TARGET_SLIDE::Check(Act::Blackboard& blackboard) { return CanApproach(blackboard); }

int32_t MOVE_TO_TARGET_SLIDE::Run(Act::Blackboard& blackboard)
{
    return RequestPicked(blackboard, KoroState::MOVE_TO_TARGET_RIGHT_SLIDE, KoroState::MOVE_TO_TARGET_LEFT_SLIDE,
                         kApproachTime);
}

bool SHORT_MOVE_TO_TARGET::Check(Act::Blackboard& blackboard) { return CanApproach(blackboard); }

int32_t SHORT_MOVE_TO_TARGET::Run(Act::Blackboard& blackboard)
{
    return RequestPicked(blackboard, KoroState::MOVE_TO_TARGET, KoroState::MOVE_TO_TARGET_RIGHT_SLIDE,
                         kShortApproachTime);
}

bool ATTACK::Check(Act::Blackboard& blackboard)
{
    return IsTargetFree(blackboard) && blackboard.FindFloat(KeysBC::HeadAngleToTarget) < kStrikeHeadAngle &&
           Distance(blackboard) < kStrikeRange;
}

int32_t ATTACK::Run(Act::Blackboard& blackboard)
{
    return RequestAttack(blackboard, KoroState::ATTACK, kStrikeTime);
}

bool FACE_GRAPPLE::Check(Act::Blackboard& blackboard)
{
    return IsTargetFree(blackboard) && Distance(blackboard) < kStrikeRange;
}

int32_t FACE_GRAPPLE::Run(Act::Blackboard& blackboard)
{
    return RequestAttack(blackboard, KoroState::FACE_GRAPPLE, kStrikeTime);
}

bool INV_DOUBLE_ATTACK::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindFloat(KeysBC::HorizontalDistanceToTarget) > kDoubleAttackRange && IsTargetFree(blackboard);
}

int32_t INV_DOUBLE_ATTACK::Run(Act::Blackboard& blackboard)
{
    return RequestAttack(blackboard, KoroState::INV_DOUBLE_ATTACK, kDoubleAttackTime);
}

bool INV_ATTACK::Check(Act::Blackboard& blackboard) { return IsTargetFree(blackboard); }

int32_t INV_ATTACK::Run(Act::Blackboard& blackboard)
{
    return RequestAttack(blackboard, KoroState::INV_ATTACK, kStrikeTime);
}

bool STAND::Check(Act::Blackboard& blackboard) { return blackboard.FindInt(KeysBC::MoveState) != KoroState::STAND; }

int32_t STAND::Run(Act::Blackboard& blackboard)
{
    RequestState(blackboard, KoroState::STAND, Draw(kStandTime));
    return Act::kBehaviorSuccess;
}

bool MOVE_WARP::Check(Act::Blackboard& blackboard)
{
    const int32_t state = blackboard.FindInt(KeysBC::MoveState);
    return state == KoroState::MOVE_TO_TARGET || state == KoroState::MOVE_TO_TARGET_RIGHT_SLIDE ||
           state == KoroState::MOVE_TO_TARGET_LEFT_SLIDE;
}

int32_t MOVE_WARP::Run(Act::Blackboard& blackboard)
{
    RequestState(blackboard, KoroState::MOVE_WARP, Draw(kWarpTime));
    const float a = Draw(kWarpBearing);
    const DrawSpan& distance = std::fabs(a) < kWarpAheadAngle ? kWarpAheadDistance : kWarpBehindDistance;
    blackboard.GetFloat(KeysBC::MoveDistance) = Draw(distance);
    blackboard.GetFloat(KeysBC::MoveAngle) = a;
    return Act::kBehaviorSuccess;
}

}  // namespace CharacterAct::KORO_MIKO_ComBehavior
