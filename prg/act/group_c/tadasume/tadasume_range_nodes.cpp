// TADASUME's mode subtrees: the openings (the warp off a height, grapples
// and warps to a target that is down, turns, the step back), the range
// selectors that weigh approaches, strafes, attacks and warp attacks by
// their counters, and the leaves below them.
#include "character/act/blackboard.h"
#include "act/ghost_tree_helpers.h"
#include "act/group_bc_keys.h"
#include "act/group_c/pair/pair_tree_steps.h"
#include "act/group_c/tadasume/tadasume_leaves.h"
#include "act/group_c/tadasume/tadasume_names.h"
#include "act/group_c/tadasume/tadasume_selectors.h"
#include "qmgl/core/math/saturate_int.h"
#include "qmx/math/random.h"

namespace CharacterAct::TADASUME_ComBehavior {
namespace {

using GhostTree::IsInMode;
using PairTree::RequestState;

// The bands of DistanceToTarget: long from 500, middle from 300; the
// down reach, the approach's least distance, the step back's reach.
constexpr float kTadaLongRange = 500.0f;
constexpr float kTadaMiddleRange = 300.0f;
constexpr float kTadaDownReach = 250.0f;
constexpr float kTadaApproachMinimum = 200.0f;
constexpr float kTadaBackReach = 150.0f;
constexpr float kTadaTurnAngle = 120.0f;
// The counters' steps per band: warp attacks (a), approaches (b).
struct CounterSteps {
    int32_t a;
    int32_t b;
};
constexpr CounterSteps kLongSteps{1, 1};
constexpr CounterSteps kMiddleSteps{1, 8};
constexpr CounterSteps kShortSteps{2, 1};
constexpr CounterSteps kGuardLongSteps{1, 1};
constexpr CounterSteps kGuardMiddleSteps{5, 8};
constexpr CounterSteps kGuardShortSteps{5, 1};
// The fixed weights: strafes, attacks and grapples; the guard approach's
// priority; the warp attacks' offsets from a.
constexpr int32_t kSidewaysWeight = 20;
constexpr int32_t kStrikeWeight = 20;
constexpr int32_t kGuardApproachPriority = 20;
constexpr int32_t kMiddleWarpAttackBonus = 10;
constexpr int32_t kGuardMiddleWarpOffsets[] = {-10, -4, -8, -4};
constexpr int32_t kGuardShortWarp1Offset = -5;
// Time limits.
constexpr float kTadaTurnTime = 20.0f;
constexpr float kTadaActTime = 10.0f;
constexpr float kTadaGuardStrikeTime = 20.0f;
constexpr float kTadaWarpAttackTime = 100.0f;
constexpr float kTadaApproachScale = 3.0f;
constexpr float kTadaApproachBase = 1.0f;
constexpr float kTadaLeftBase = 4.7f;
constexpr float kTadaRightBase = 4.0f;
constexpr float kTadaSideSpan = 4.3f - 4.0f;
constexpr float kTadaBackStep = 1.667f;
constexpr float kTadaBackBase = 1.0f;
// The warp attacks' passes: 3 and up to 2 more.
constexpr int32_t kTadaPassesBase = 3;
constexpr int32_t kTadaPassDraws = 3;

float TadaDistance(const Act::Blackboard& bb) { return bb.FindFloat(KeysBC::DistanceToTarget); }

// The counters before their steps.
CounterSteps StepCounters(Act::Blackboard& bb, const CounterSteps& steps)
{
    int32_t& a = bb.GetInt(KeysBC::ActionCounter);
    int32_t& b = bb.GetInt(KeysBC::ActionRepeatCount);
    const CounterSteps before{a, b};
    a = Math::AddClamped(a, steps.a);
    b = Math::AddClamped(b, steps.b);
    return before;
}

int32_t RequestWarpAttack(Act::Blackboard& bb, int32_t state)
{
    bb.GetInt(KeysBC::RepeatCount) = PairTree::DrawBelow(kTadaPassDraws) + kTadaPassesBase;
    bb.GetInt(KeysBC::ActionCounter) = 0;
    return PairTree::RequestAndSucceed(bb, state, kTadaWarpAttackTime);
}

int32_t RequestApproach(Act::Blackboard& bb, int32_t state, float time)
{
    bb.GetInt(KeysBC::ActionRepeatCount) = 0;
    return PairTree::RequestAndSucceed(bb, state, time);
}

bool IsMiddleBand(const Act::Blackboard& bb)
{
    const float d = TadaDistance(bb);
    return d >= kTadaMiddleRange && d < kTadaLongRange;
}

}  // namespace

bool DOWN_GRAPPLE::Check(Act::Blackboard& blackboard)
{
    return TadaDistance(blackboard) < kTadaDownReach && blackboard.FindBool(KeysBC::TargetDown);
}

bool DOWN_MOVE_WARP::Check(Act::Blackboard& blackboard)
{
    return TadaDistance(blackboard) > kTadaDownReach && blackboard.FindBool(KeysBC::TargetDown);
}

int32_t DOWN_MOVE_WARP::Run(Act::Blackboard& blackboard)
{
    PairTree::RequestDownWarp(blackboard, TadaState::DOWN_MOVE_WARP);
    return Act::kBehaviorSuccess;
}

bool MOVE_TURN::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindFloat(KeysBC::AngleToTarget) > kTadaTurnAngle;
}

bool TURN_LEFT::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindFloat(KeysBC::SignedAngleToTarget) < -kTadaTurnAngle;
}

int32_t TURN_LEFT::Run(Act::Blackboard& blackboard)
{
    return PairTree::RequestAndSucceed(blackboard, TadaState::TURN_LEFT, kTadaTurnTime);
}

bool TURN_RIGHT::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindFloat(KeysBC::SignedAngleToTarget) > kTadaTurnAngle;
}

int32_t TURN_RIGHT::Run(Act::Blackboard& blackboard)
{
    return PairTree::RequestAndSucceed(blackboard, TadaState::TURN_RIGHT, kTadaTurnTime);
}

bool MOVE_BACK::Check(Act::Blackboard& blackboard) { return TadaDistance(blackboard) < kTadaBackReach; }

int32_t MOVE_BACK::Run(Act::Blackboard& blackboard)
{
    const float steps = static_cast<float>(PairTree::DrawBelow(2) + 1);
    return PairTree::RequestAndSucceed(blackboard, TadaState::MOVE_BACK, steps * kTadaBackStep + kTadaBackBase);
}

bool LONG_RANGE_ACTION::Check(Act::Blackboard& blackboard) { return TadaDistance(blackboard) >= kTadaLongRange; }

int32_t LONG_RANGE_ACTION::Run(Act::Blackboard& blackboard)
{
    StepCounters(blackboard, kLongSteps);
    return RandomBehaviorSelector::Run(blackboard);
}

bool MIDDLE_RANGE_ACTION::Check(Act::Blackboard& blackboard) { return IsMiddleBand(blackboard); }

int32_t MIDDLE_RANGE_ACTION::Run(Act::Blackboard& blackboard)
{
    const CounterSteps c = StepCounters(blackboard, kMiddleSteps);
    Weigh({kSidewaysWeight, c.b, c.a + kMiddleWarpAttackBonus});
    return RandomBehaviorSelector::Run(blackboard);
}

bool SHORT_RANGE_ACTION::Check(Act::Blackboard& blackboard) { return TadaDistance(blackboard) < kTadaMiddleRange; }

int32_t SHORT_RANGE_ACTION::Run(Act::Blackboard& blackboard)
{
    StepCounters(blackboard, kShortSteps);
    Weigh({kStrikeWeight, kStrikeWeight});
    return RandomBehaviorSelector::Run(blackboard);
}

bool GUARD_LONG_RANGE_ACTION::Check(Act::Blackboard& blackboard)
{
    return TadaDistance(blackboard) >= kTadaLongRange;
}

int32_t GUARD_LONG_RANGE_ACTION::Run(Act::Blackboard& blackboard)
{
    StepCounters(blackboard, kGuardLongSteps);
    Weigh({kGuardApproachPriority});
    return PriorityBehaviorSelector::Run(blackboard);
}

bool GUARD_MIDDLE_RANGE_ACTION::Check(Act::Blackboard& blackboard) { return IsMiddleBand(blackboard); }

int32_t GUARD_MIDDLE_RANGE_ACTION::Run(Act::Blackboard& blackboard)
{
    const CounterSteps c = StepCounters(blackboard, kGuardMiddleSteps);
    // Once the lock-on counter is open the first warp attack is closed.
    const int32_t first = blackboard.GetInt(KeysBC::ModeCounter) <= 0 ? 0 : c.a + kGuardMiddleWarpOffsets[0];
    Weigh({kSidewaysWeight, c.b, first, c.a + kGuardMiddleWarpOffsets[1], c.a + kGuardMiddleWarpOffsets[2],
           c.a + kGuardMiddleWarpOffsets[3], c.b});
    return RandomBehaviorSelector::Run(blackboard);
}

bool GUARD_SHORT_RANGE_ACTION::Check(Act::Blackboard& blackboard)
{
    return TadaDistance(blackboard) < kTadaMiddleRange;
}

int32_t GUARD_SHORT_RANGE_ACTION::Run(Act::Blackboard& blackboard)
{
    const CounterSteps c = StepCounters(blackboard, kGuardShortSteps);
    Weigh({kStrikeWeight, kStrikeWeight, c.a + kGuardShortWarp1Offset, c.a, c.a, c.a});
    return RandomBehaviorSelector::Run(blackboard);
}

bool MOVE_TO_TARGET::Check(Act::Blackboard& blackboard) { return TadaDistance(blackboard) >= kTadaApproachMinimum; }

int32_t MOVE_TO_TARGET::Run(Act::Blackboard& blackboard)
{
    const float time = kTadaApproachScale * qmx::math::RandomFloat() + kTadaApproachBase;
    return RequestApproach(blackboard, TadaState::MOVE_TO_TARGET, time);
}

bool GUARD_MOVE_TO_TARGET::Check(Act::Blackboard& blackboard)
{
    return TadaDistance(blackboard) >= kTadaApproachMinimum;
}

int32_t GUARD_MOVE_TO_TARGET::Run(Act::Blackboard& blackboard)
{
    return RequestApproach(blackboard, TadaState::GUARD_MOVE_TO_TARGET, kTadaActTime);
}

bool BACK_SLIDE_MOVE::Check(Act::Blackboard& blackboard)
{
    return IsInMode(blackboard, TadaMode::NORMAL) && TadaDistance(blackboard) < kTadaMiddleRange;
}

int32_t BACK_SLIDE_MOVE::Run(Act::Blackboard& blackboard)
{
    return PairTree::RequestAndSucceed(blackboard, TadaState::BACK_SLIDE_MOVE, kTadaActTime);
}

int32_t MOVE_LEFT::Run(Act::Blackboard& blackboard)
{
    return PairTree::RequestAndSucceed(blackboard, TadaState::MOVE_LEFT, kTadaSideSpan * qmx::math::RandomFloat() + kTadaLeftBase);
}

int32_t MOVE_RIGHT::Run(Act::Blackboard& blackboard)
{
    return PairTree::RequestAndSucceed(blackboard, TadaState::MOVE_RIGHT, kTadaSideSpan * qmx::math::RandomFloat() + kTadaRightBase);
}

int32_t GUARD_MOVE_LEFT::Run(Act::Blackboard& blackboard)
{
    return PairTree::RequestAndSucceed(blackboard, TadaState::GUARD_MOVE_LEFT, kTadaActTime);
}

int32_t GUARD_MOVE_RIGHT::Run(Act::Blackboard& blackboard)
{
    return PairTree::RequestAndSucceed(blackboard, TadaState::GUARD_MOVE_RIGHT, kTadaActTime);
}

int32_t ATTACK::Run(Act::Blackboard& blackboard) { return PairTree::RequestAndSucceed(blackboard, TadaState::ATTACK, kTadaActTime); }

int32_t STAND_GRAPPLE::Run(Act::Blackboard& blackboard)
{
    return PairTree::RequestAndSucceed(blackboard, TadaState::STAND_GRAPPLE, kTadaActTime);
}

int32_t DOWN_FACE_GRAPPLE::Run(Act::Blackboard& blackboard)
{
    return PairTree::RequestAndSucceed(blackboard, TadaState::DOWN_FACE_GRAPPLE, kTadaActTime);
}

int32_t DOWN_CHEST_GRAPPLE::Run(Act::Blackboard& blackboard)
{
    return PairTree::RequestAndSucceed(blackboard, TadaState::DOWN_CHEST_GRAPPLE, kTadaActTime);
}

int32_t GUARD_ATTACK::Run(Act::Blackboard& blackboard)
{
    return PairTree::RequestAndSucceed(blackboard, TadaState::GUARD_ATTACK, kTadaGuardStrikeTime);
}

int32_t GUARD_STAND_GRAPPLE::Run(Act::Blackboard& blackboard)
{
    return PairTree::RequestAndSucceed(blackboard, TadaState::GUARD_STAND_GRAPPLE, kTadaGuardStrikeTime);
}

int32_t WARP_ATTACK1::Run(Act::Blackboard& blackboard) { return RequestWarpAttack(blackboard, TadaState::WARP_ATTACK1); }
int32_t WARP_ATTACK2::Run(Act::Blackboard& blackboard) { return RequestWarpAttack(blackboard, TadaState::WARP_ATTACK2); }
int32_t WARP_ATTACK3::Run(Act::Blackboard& blackboard) { return RequestWarpAttack(blackboard, TadaState::WARP_ATTACK3); }
int32_t WARP_ATTACK4::Run(Act::Blackboard& blackboard) { return RequestWarpAttack(blackboard, TadaState::WARP_ATTACK4); }

}  // namespace CharacterAct::TADASUME_ComBehavior
