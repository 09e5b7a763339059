// The Check and Run of SHIRAGIKU's shown-face half: it mirrors the hidden
// one with closer turns (beyond 60 degrees), other warp geometry, no
// peeking and no fake summons; its summon urge drives the act that brings
// the face cover back instead.
#include "character/act/blackboard.h"
#include "act/group_d/group_d_keys.h"
#include "act/group_d/group_d_node_steps.h"
#include "act/group_d/shiragiku/shiragiku_behavior.h"
#include "act/group_d/shiragiku/shiragiku_node_steps.h"

namespace CharacterAct::SHIRAGIKU_ComBehavior {
namespace {

using namespace GroupD;

// Distance bands and reaches.
constexpr float kShowLongBand = 450.0f;
constexpr float kShowMiddleBand = 300.0f;
constexpr float kShowBackOffRange = 150.0f;
constexpr float kShowAttackRange = 250.0f;
constexpr float kShowGrappleRange = 300.0f;
constexpr float kShowFrontWarpRange = 300.0f;
// The shown face turns beyond this angle off the target.
constexpr float kShowTurnAngle = 60.0f;
// Time limits.
constexpr DrawSpan kShowStandTime{1.0f, 1.5f};
constexpr float kShowTurnTime = 10.0f;
constexpr DrawSpan kMoveTime{1.0f, 5.0f};
constexpr DrawSpan kBackWarpTime{1.0f, 9.5f};
constexpr float kShowAttackTime = 10.0f;
// Warp placements (distance, angle in degrees).
constexpr DrawSpan kShowFrontWarpDistance{50.0f, 250.0f};
constexpr float kShowFrontWarpAngle = -135.0f;
constexpr DrawSpan kShowBackWarpDistance{50.0f, 350.0f};
constexpr DrawSpan kShowBackWarpAngle{30.0f, -15.0f};
constexpr DrawSpan kSideWarpDistance{100.0f, 300.0f};
constexpr DrawSpan kLeftWarpAngle{20.0f, 45.0f};
constexpr DrawSpan kRightWarpAngle{20.0f, -65.0f};

// The range bands: urge steps and weights by role.
constexpr UrgeSteps kShowMiddleSteps{5, 5, 2};
constexpr UrgeSteps kShowShortSteps{9, 5, 2};
constexpr BandWeight kShowMiddleWeights[] = {
    {20, UrgeTerm::kAttack}, {10, UrgeTerm::kAttack}, {12, UrgeTerm::kNone},
    {12, UrgeTerm::kNone},   {5, UrgeTerm::kNone},    {5, UrgeTerm::kSummon},
};
constexpr BandWeight kShowShortWeights[] = {
    {20, UrgeTerm::kNone}, {10, UrgeTerm::kNone},   {10, UrgeTerm::kNone},   {10, UrgeTerm::kNone},
    {5, UrgeTerm::kNone},  {20, UrgeTerm::kAttack}, {20, UrgeTerm::kAttack}, {0, UrgeTerm::kSummon},
};
// Beyond the attack range the short band's doll-get weight.
constexpr BandWeight kShortFarDollGet{10, UrgeTerm::kSummon};

bool ShowIsAtLeast(const Act::Blackboard& blackboard, float distance) { return TargetDistance(blackboard) >= distance; }
bool ShowIsBelow(const Act::Blackboard& blackboard, float distance) { return TargetDistance(blackboard) < distance; }

}  // namespace

bool SHOW_FACE_MODE::Check(Act::Blackboard& blackboard) { return !IsFaceCovered(blackboard); }

bool SHOW_STAND::Check(Act::Blackboard& blackboard)
{
    return !IsRequested(blackboard, ShiragikuAct::SHOW_STAND) && !IsFaceCovered(blackboard);
}
int32_t SHOW_STAND::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, ShiragikuAct::SHOW_STAND, Draw(kShowStandTime));
    return Act::kBehaviorSuccess;
}

bool SHOW_TURN::Check(Act::Blackboard& blackboard) { return blackboard.FindFloat(ActKey::TargetAngle) > kShowTurnAngle; }
bool SHOW_TURN_LEFT::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindFloat(ActKey::TargetAngleSigned) < kShowTurnAngle;
}
int32_t SHOW_TURN_LEFT::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, ShiragikuAct::SHOW_TURN_LEFT, kShowTurnTime);
    return Act::kBehaviorSuccess;
}
bool SHOW_TURN_RIGHT::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindFloat(ActKey::TargetAngleSigned) > -kShowTurnAngle;
}
int32_t SHOW_TURN_RIGHT::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, ShiragikuAct::SHOW_TURN_RIGHT, kShowTurnTime);
    return Act::kBehaviorSuccess;
}

bool SHOW_MOVE_TO_TARGET::Check(Act::Blackboard& blackboard) { return ShowIsAtLeast(blackboard, kApproachRange); }
int32_t SHOW_MOVE_TO_TARGET::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, ShiragikuAct::SHOW_MOVE_TO_TARGET, Draw(kMoveTime));
    return Act::kBehaviorSuccess;
}

bool SHOW_FRONT_MOVE_WARP::Check(Act::Blackboard& blackboard) { return ShowIsAtLeast(blackboard, kShowFrontWarpRange); }
int32_t SHOW_FRONT_MOVE_WARP::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, ShiragikuAct::SHOW_FRONT_MOVE_WARP, Draw(kMoveTime));
    SetWarp(blackboard, kShowFrontWarpAngle, Draw(kShowFrontWarpDistance));
    return Act::kBehaviorSuccess;
}

bool SHOW_BACK_MOVE_WARP::Check(Act::Blackboard& blackboard) { return ShowIsBelow(blackboard, kShowBackOffRange); }
int32_t SHOW_BACK_MOVE_WARP::Run(Act::Blackboard& blackboard)
{
    RequestRandomWarp(blackboard, ShiragikuAct::SHOW_BACK_MOVE_WARP, Draw(kBackWarpTime), kShowBackWarpDistance,
                      kShowBackWarpAngle);
    return Act::kBehaviorSuccess;
}

bool SHOW_LEFT_MOVE_WARP::Check(Act::Blackboard& blackboard) { return ShowIsAtLeast(blackboard, kApproachRange); }
int32_t SHOW_LEFT_MOVE_WARP::Run(Act::Blackboard& blackboard)
{
    RequestRandomWarp(blackboard, ShiragikuAct::SHOW_LEFT_MOVE_WARP, Draw(kMoveTime), kSideWarpDistance,
                      kLeftWarpAngle);
    return Act::kBehaviorSuccess;
}
bool SHOW_RIGHT_MOVE_WARP::Check(Act::Blackboard& blackboard) { return ShowIsAtLeast(blackboard, kApproachRange); }
int32_t SHOW_RIGHT_MOVE_WARP::Run(Act::Blackboard& blackboard)
{
    RequestRandomWarp(blackboard, ShiragikuAct::SHOW_RIGHT_MOVE_WARP, Draw(kMoveTime), kSideWarpDistance,
                      kRightWarpAngle);
    return Act::kBehaviorSuccess;
}

bool SHOW_ATTACK::Check(Act::Blackboard& blackboard)
{
    return IsFreeToAttack(blackboard) && ShowIsBelow(blackboard, kShowAttackRange);
}
int32_t SHOW_ATTACK::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, ShiragikuAct::SHOW_ATTACK, kShowAttackTime);
    blackboard.GetInt(ActKey::CounterA) = 0;
    return Act::kBehaviorSuccess;
}

bool SHOW_STAND_GRAPPLE::Check(Act::Blackboard& blackboard)
{
    return IsFreeToAttack(blackboard) && ShowIsBelow(blackboard, kShowGrappleRange);
}
int32_t SHOW_STAND_GRAPPLE::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, ShiragikuAct::SHOW_STAND_GRAPPLE, kShowAttackTime);
    blackboard.GetInt(ActKey::CounterA) = 0;
    return Act::kBehaviorSuccess;
}

bool SHOW_LONG_RANGE_ACTION::Check(Act::Blackboard& blackboard) { return ShowIsAtLeast(blackboard, kShowLongBand); }

bool SHOW_MIDDLE_RANGE_ACTION::Check(Act::Blackboard& blackboard)
{
    return ShowIsAtLeast(blackboard, kShowMiddleBand) && ShowIsBelow(blackboard, kShowLongBand);
}
int32_t SHOW_MIDDLE_RANGE_ACTION::Run(Act::Blackboard& blackboard)
{
    int32_t weights[6];
    BandWeights(kShowMiddleWeights, RaiseUrges(blackboard, kShowMiddleSteps), weights);
    Weigh(weights);
    return RandomBehaviorSelector::Run(blackboard);
}

bool SHOW_SHORT_RANGE_ACTION::Check(Act::Blackboard& blackboard) { return ShowIsBelow(blackboard, kShowMiddleBand); }
int32_t SHOW_SHORT_RANGE_ACTION::Run(Act::Blackboard& blackboard)
{
    const Urges urges = RaiseUrges(blackboard, kShowShortSteps);
    int32_t weights[8];
    BandWeights(kShowShortWeights, urges, weights);
    if (ShowIsAtLeast(blackboard, kShowAttackRange)) {
        weights[kAttack] = 0;
        weights[kDollGet] = WeightOf(kShortFarDollGet, urges);
    }
    Weigh(weights);
    return RandomBehaviorSelector::Run(blackboard);
}

}  // namespace CharacterAct::SHIRAGIKU_ComBehavior
