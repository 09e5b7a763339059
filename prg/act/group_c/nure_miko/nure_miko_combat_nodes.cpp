// NURE_MIKO's combat nodes: turn toward a target far off the facing,
// grapple a downed target, back off when too close, and the three distance
// bands with their moves, warps, slides, dances and attacks. Every middle
// or short band decision raises the attack counter (ActionCounter) and the
// middle band the kagura counter (ModeCounter); the weights follow both.
#include <cmath>

#include "character/act/blackboard.h"
#include "act/group_bc_keys.h"
#include "act/group_c/nure_miko/nure_miko_leaves.h"
#include "act/group_c/nure_miko/nure_miko_names.h"
#include "act/group_c/nure_miko/nure_miko_node_steps.h"
#include "act/group_c/nure_miko/nure_miko_selectors.h"
#include "qmgl/core/math/random_index.h"
#include "qmgl/core/math/saturate_int.h"
#include "qmx/math/random.h"

namespace CharacterAct::NURE_MIKO_ComBehavior {
namespace {

// The bands of DistanceToTarget: long from 750, short below 300.
constexpr float kLongBand = 750.0f;
constexpr float kShortBand = 300.0f;
// Off the facing by more than this (degrees), the character turns first.
constexpr float kTurnAngle = 120.0f;
// Closer than this the character backs off; the slide needs more than this.
constexpr float kBackOffDistance = 150.0f;
constexpr float kSlideDistance = 230.0f;
// The reaches of the attacks.
constexpr float kAttackReach = 400.0f;
constexpr float kGrappleReach = 300.0f;
constexpr float kPushReach = 200.0f;
// Time limits.
constexpr float kTurnTime = 10.0f;
constexpr float kAttackTime = 10.0f;
constexpr float kLongAttackTime = 30.0f;
constexpr float kKaguraTime = 100.0f;
constexpr DrawSpan kMoveToTargetTime{1.5f, 5.5f};
constexpr DrawSpan kMoveBackTime{1.5f, 4.5f};
constexpr DrawSpan kStandTime{1.0f, 1.0f};
constexpr DrawSpan kSlideTime{1.0f, 7.0f};
// The random warp: 1.5-3 s, 450-600 units, +-45 degrees.
constexpr DrawSpan kWarpRandomTime{1.5f, 1.5f};
constexpr DrawSpan kWarpRandomDistance{150.0f, 450.0f};
constexpr DrawSpan kWarpRandomBearing{90.0f, -45.0f};
// The warp in: 1-2 s, any bearing, nearer in front than behind.
constexpr DrawSpan kMoveWarpTime{1.0f, 1.0f};
constexpr DrawSpan kAnyBearing{360.0f, -180.0f};
constexpr float kFrontBearing = 90.0f;
constexpr DrawSpan kFrontWarpDistance{150.0f, 150.0f};
constexpr DrawSpan kBackWarpDistance{150.0f, 250.0f};
// The slide patterns: any of eight, or with the slot closed one of two
// late ones (the third way fails).
constexpr int32_t kSlidePatterns = 8;
constexpr int32_t kClosedSlideWays = 3;
constexpr int32_t kClosedSlidePatternA = 3;
constexpr int32_t kClosedSlidePatternB = 7;
// The counters' steps per band decision.
constexpr int32_t kAttackCounterStep = 8;
constexpr int32_t kKaguraCounterStep = 2;
// The band weights: fixed, or added to the attack counter.
constexpr int32_t kMoveToTargetWeight = 15;
constexpr int32_t kMoveWarpWeight = 30;
constexpr int32_t kSlideWeight = 25;
constexpr int32_t kSlideWeightInZone = 5;
constexpr int32_t kMiddleAttackBase = 5;
constexpr int32_t kShortAttackBase = 20;
constexpr int32_t kShortGrappleBase = 20;
constexpr int32_t kShortPushBase = 30;

float Distance(const Act::Blackboard& blackboard) { return blackboard.FindFloat(KeysBC::DistanceToTarget); }



int32_t StartKagura(Act::Blackboard& blackboard, int32_t state)
{
    RequestState(blackboard, state, kKaguraTime);
    blackboard.GetInt(KeysBC::ModeCounter) = 0;
    return Act::kBehaviorSuccess;
}

// Raises the counter by `step` and answers its value before.
int32_t Step(Act::Blackboard& blackboard, const Act::BlackboardKey<int32_t>& key, int32_t step)
{
    int32_t& counter = blackboard.GetInt(key);
    const int32_t before = counter;
    // Nothing may reset a counter for a long time: it stops at the top of
    // the range instead of wrapping to negative weights.
    counter = Math::AddClamped(counter, step);
    return before;
}

}  // namespace

bool TURN::Check(Act::Blackboard& blackboard) { return blackboard.FindFloat(KeysBC::AngleToTarget) > kTurnAngle; }

bool TURN_LEFT::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindFloat(KeysBC::SignedAngleToTarget) < kTurnAngle;
}

int32_t TURN_LEFT::Run(Act::Blackboard& blackboard)
{
    RequestState(blackboard, NureState::TURN_LEFT, kTurnTime);
    return Act::kBehaviorSuccess;
}

bool TURN_RIGHT::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindFloat(KeysBC::SignedAngleToTarget) > -kTurnAngle;
}

int32_t TURN_RIGHT::Run(Act::Blackboard& blackboard)
{
    RequestState(blackboard, NureState::TURN_RIGHT, kTurnTime);
    return Act::kBehaviorSuccess;
}

bool DOWN_GRAPPLE::Check(Act::Blackboard& blackboard)
{
    return Distance(blackboard) < kGrappleReach && blackboard.FindUInt(KeysBC::OtherAttackerCount) == 0 &&
           blackboard.FindBool(KeysBC::TargetDown);
}

int32_t DOWN_GRAPPLE::Run(Act::Blackboard& blackboard)
{
    return StartAttack(blackboard, NureState::DOWN_GRAPPLE, kAttackTime);
}

bool MOVE_BACK::Check(Act::Blackboard& blackboard) { return Distance(blackboard) < kBackOffDistance; }

int32_t MOVE_BACK::Run(Act::Blackboard& blackboard)
{
    RequestState(blackboard, NureState::MOVE_BACK, Draw(kMoveBackTime));
    return Act::kBehaviorSuccess;
}

bool LONG_RANGE_ACTION::Check(Act::Blackboard& blackboard) { return Distance(blackboard) >= kLongBand; }

int32_t WARP_RANDOM::Run(Act::Blackboard& blackboard)
{
    const float time = Draw(kWarpRandomTime);
    const float distance = Draw(kWarpRandomDistance);
    RequestState(blackboard, NureState::WARP_RANDOM, time);
    RequestPlacement(blackboard, distance, Draw(kWarpRandomBearing));
    return Act::kBehaviorSuccess;
}

bool MIDDLE_RANGE_ACTION::Check(Act::Blackboard& blackboard)
{
    const float d = Distance(blackboard);
    return d < kLongBand && d >= kShortBand;
}

int32_t MIDDLE_RANGE_ACTION::Run(Act::Blackboard& blackboard)
{
    const int32_t attack = Step(blackboard, KeysBC::ActionCounter, kAttackCounterStep);
    const int32_t kagura = Step(blackboard, KeysBC::ModeCounter, kKaguraCounterStep);
    const int32_t slide = blackboard.GetBool(KeysBC::PlayerZoneFlag) ? kSlideWeightInZone : kSlideWeight;
    Weigh({kMoveToTargetWeight, kMoveWarpWeight, slide, kagura, Math::AddClamped(attack, kMiddleAttackBase)});
    return RandomBehaviorSelector::Run(blackboard);
}

bool SHORT_RANGE_ACTION::Check(Act::Blackboard& blackboard) { return Distance(blackboard) < kShortBand; }

int32_t SHORT_RANGE_ACTION::Run(Act::Blackboard& blackboard)
{
    const int32_t a = Step(blackboard, KeysBC::ActionCounter, kAttackCounterStep);
    Weigh({Math::AddClamped(a, kShortAttackBase), Math::AddClamped(a, kShortGrappleBase),
           Math::AddClamped(a, kShortPushBase)});
    return RandomBehaviorSelector::Run(blackboard);
}

int32_t MOVE_TO_TARGET::Run(Act::Blackboard& blackboard)
{
    RequestState(blackboard, NureState::MOVE_TO_TARGET, Draw(kMoveToTargetTime));
    return Act::kBehaviorSuccess;
}

bool MOVE_WARP::Check(Act::Blackboard& blackboard)
{
    const int32_t state = blackboard.FindInt(KeysBC::MoveState);
    return state == NureState::MOVE_TO_TARGET || state == NureState::MOVE_TO_TARGET_SLIDE;
}

int32_t MOVE_WARP::Run(Act::Blackboard& blackboard)
{
    RequestState(blackboard, NureState::MOVE_WARP, Draw(kMoveWarpTime));
    const float angle = Draw(kAnyBearing);
    const float distance = Draw(std::fabs(angle) < kFrontBearing ? kFrontWarpDistance : kBackWarpDistance);
    RequestPlacement(blackboard, distance, angle);
    return Act::kBehaviorSuccess;
}

bool MOVE_TO_TARGET_SLIDE::Check(Act::Blackboard& blackboard) { return Distance(blackboard) > kSlideDistance; }

int32_t MOVE_TO_TARGET_SLIDE::Run(Act::Blackboard& blackboard)
{
    RequestState(blackboard, NureState::MOVE_TO_TARGET_SLIDE, Draw(kSlideTime));
    int32_t& pattern = blackboard.GetInt(KeysBC::PatternIndex);
    if (!IsSlotDisabled(blackboard, kSlideSlot)) {
        pattern = Math::RandomIndex(kSlidePatterns);
        return Act::kBehaviorSuccess;
    }
    switch (Math::RandomIndex(kClosedSlideWays)) {
    case 0: pattern = kClosedSlidePatternA; return Act::kBehaviorSuccess;
    case 1: pattern = kClosedSlidePatternB; return Act::kBehaviorSuccess;
    default: return Act::kBehaviorFailure;  // the state and its time stay written
    }
}

bool KAGURA_RANDOM::Check(Act::Blackboard& blackboard) { return !IsSlotDisabled(blackboard, kKaguraSlot); }

int32_t KAGURA_A::Run(Act::Blackboard& blackboard) { return StartKagura(blackboard, NureState::KAGURA_A); }
int32_t KAGURA_B::Run(Act::Blackboard& blackboard) { return StartKagura(blackboard, NureState::KAGURA_B); }
int32_t KAGURA_C::Run(Act::Blackboard& blackboard) { return StartKagura(blackboard, NureState::KAGURA_C); }

bool ATTACK::Check(Act::Blackboard& blackboard) { return IsFreeWithin(blackboard, kAttackReach); }

int32_t ATTACK::Run(Act::Blackboard& blackboard) { return StartAttack(blackboard, NureState::ATTACK, kAttackTime); }

bool STAND_GRAPPLE::Check(Act::Blackboard& blackboard) { return IsFreeWithin(blackboard, kGrappleReach); }

int32_t STAND_GRAPPLE::Run(Act::Blackboard& blackboard)
{
    return StartAttack(blackboard, NureState::STAND_GRAPPLE, kAttackTime);
}

bool PUSH_ATTACK::Check(Act::Blackboard& blackboard) { return IsFreeWithin(blackboard, kPushReach); }

int32_t PUSH_ATTACK::Run(Act::Blackboard& blackboard)
{
    return StartAttack(blackboard, NureState::PUSH_ATTACK, kLongAttackTime);
}

int32_t STAND::Run(Act::Blackboard& blackboard)
{
    RequestState(blackboard, NureState::STAND, Draw(kStandTime));
    return Act::kBehaviorSuccess;
}

}  // namespace CharacterAct::NURE_MIKO_ComBehavior
