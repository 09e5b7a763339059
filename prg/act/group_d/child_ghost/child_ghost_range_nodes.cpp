// The child ghosts' choices by distance in combat (the range selectors),
// their warps, the follow-up after a warp, the crowd check and the common
// stand. The middle and short ranges raise the approach weight (CounterA),
// the range-action count (CounterD) and the countdown readiness (CounterB)
// at every run and weigh their children from the approach weight.
#include <cstdint>

#include "character/act/blackboard.h"
#include "act/group_d/child_ghost/child_ghost_instances.h"
#include "act/group_d/child_ghost/child_ghost_nodes.h"
#include "act/group_d/group_d_keys.h"
#include "act/group_d/group_d_node_steps.h"
#include "character/act/act_context.h"
#include "qmgl/core/math/saturate_int.h"

namespace CharacterAct::ChildGhost {
namespace {

using namespace GroupD;

// The distance bands: long from here, a warp from here, middle from here.
constexpr float kLongRangeFrom = 750.0f;
constexpr float kLongWarpFrom = 1000.0f;
constexpr float kMiddleRangeFrom = 300.0f;
// The random warps: time, distance and angle (degrees), drawn in that order.
constexpr DrawSpan kWarpTime{1.5f, 1.5f};
constexpr DrawSpan kLongWarpDistance{150.0f, 450.0f};
constexpr DrawSpan kLongWarpAngle{70.0f, -35.0f};
constexpr DrawSpan kWarpDistance{150.0f, 400.0f};
constexpr DrawSpan kWarpAngle{270.0f, -135.0f};
constexpr DrawSpan kStandTime{1.0f, 1.0f};
// The approach weight's bonuses: another child cries, other enemies are
// about, and every run.
constexpr int32_t kCryBonus = 100;
constexpr int32_t kCrowdBonus = 8;
constexpr int32_t kRunBonus = 5;
constexpr uint32_t kCrowd = 2;
// The weights around the approach weight a: a - 15 approaches, a + 10
// attacks; the fixed ones of the middle and short ranges.
constexpr int32_t kApproachOffset = -15;
constexpr int32_t kAttackOffset = 10;
constexpr int32_t kMiddleSideWeight = 20;
constexpr int32_t kMiddleStandWeight = 15;
constexpr int32_t kMiddleStopWeight = 10;
constexpr int32_t kShortStandWeight = 5;
// The crowd check: another enemy nearer than this; ahead within this
// bearing (exclusive) backs away, else sideways; for 2.5 + r.
constexpr float kOverlapDistance = 80.0f;
constexpr float kOverlapAheadDegrees = 45.0f;
constexpr DrawSpan kOverlapTime{1.0f, 2.5f};

// Steps 1-5 of a middle or short run; answers a, the approach weight
// before this run's own +5. Saturating: a weight that is never cleared
// must not wrap to a negative one.
template <class K>
int32_t RaiseCounters(Act::Blackboard& bb, int32_t readiness)
{
    const ChildKind& k = K::kConstants;
    int32_t& approach = bb.GetInt(ActKey::CounterA);
    if (Act::CountInModeIndex(bb, k.otherCryModes[0]) >= 1 || Act::CountInModeIndex(bb, k.otherCryModes[1]) >= 1)
        approach = Math::AddClamped(approach, kCryBonus);
    if (bb.FindUInt(ActKey::ActiveEnemyCount) >= kCrowd)
        approach = Math::AddClamped(approach, kCrowdBonus);
    const int32_t a = approach;
    approach = Math::AddClamped(a, kRunBonus);
    int32_t& count = bb.GetInt(ActKey::CounterD);
    count = Math::AddClamped(count, 1);
    int32_t& ready = bb.GetInt(ActKey::CounterB);
    ready = Math::AddClamped(ready, readiness);
    return a;
}

}  // namespace

template <class K>
bool LONG_RANGE_ACTION<K>::Check(Act::Blackboard& blackboard)
{
    return TargetDistance(blackboard) >= kLongRangeFrom;
}

template <class K>
bool LONG_WARP_RANDOM<K>::Check(Act::Blackboard& blackboard)
{
    return TargetDistance(blackboard) >= kLongWarpFrom;
}
template <class K>
int32_t LONG_WARP_RANDOM<K>::Run(Act::Blackboard& blackboard)
{
    RequestRandomWarp(blackboard, ChildAct::WARP_RANDOM, Draw(kWarpTime), kLongWarpDistance, kLongWarpAngle);
    return Act::kBehaviorSuccess;
}

template <class K>
bool MIDDLE_RANGE_ACTION<K>::Check(Act::Blackboard& blackboard)
{
    const float d = TargetDistance(blackboard);
    return d >= kMiddleRangeFrom && d < kLongRangeFrom;
}
template <class K>
int32_t MIDDLE_RANGE_ACTION<K>::Run(Act::Blackboard& blackboard)
{
    const int32_t a = RaiseCounters<K>(blackboard, K::kConstants.middleReadiness);
    this->Weigh({Math::AddClamped(a, kApproachOffset), kMiddleSideWeight, kMiddleSideWeight, kMiddleStandWeight,
                 kMiddleStopWeight, Math::AddClamped(a, kAttackOffset)});
    return Random::Run(blackboard);
}

template <class K>
bool SHORT_RANGE_ACTION<K>::Check(Act::Blackboard& blackboard)
{
    return TargetDistance(blackboard) < kMiddleRangeFrom;
}
template <class K>
int32_t SHORT_RANGE_ACTION<K>::Run(Act::Blackboard& blackboard)
{
    const int32_t a = RaiseCounters<K>(blackboard, K::kConstants.shortReadiness);
    this->Weigh({Math::AddClamped(a, kApproachOffset), Math::AddClamped(a, kAttackOffset), kShortStandWeight});
    return Random::Run(blackboard);
}

template <class K>
bool RESET_RANGE_ACTION<K>::Check(Act::Blackboard& blackboard)
{
    return IsHeightBeyond(blackboard, kWarpHeight);
}

template <class K>
bool SAFE_WARP<K>::Check(Act::Blackboard& blackboard)
{
    return NeedsSafeWarp(blackboard);
}
template <class K>
int32_t SAFE_WARP<K>::Run(Act::Blackboard& blackboard)
{
    RequestSafeWarp(blackboard, K::kConstants.safeWarp);
    return Act::kBehaviorSuccess;
}

template <class K>
bool OVERLAP_CHECK<K>::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindUInt(ActKey::ActiveEnemyCount) >= kCrowd &&
           blackboard.FindFloat(ActKey::NearestEnemyDistance) < kOverlapDistance;
}
template <class K>
int32_t OVERLAP_CHECK<K>::Run(Act::Blackboard& blackboard)
{
    const float bearing = blackboard.FindFloat(ActKey::NearestEnemyBearing);
    const bool ahead = bearing > -kOverlapAheadDegrees && bearing < kOverlapAheadDegrees;
    RequestAct(blackboard, ahead ? ChildAct::MOVE_BACK : ChildAct::MOVE_LEFT, Draw(kOverlapTime));
    return Act::kBehaviorSuccess;
}

template <class K>
int32_t STAND<K>::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, ChildAct::STAND, Draw(kStandTime));
    return Act::kBehaviorSuccess;
}

template <class K>
int32_t WARP_RANDOM<K>::Run(Act::Blackboard& blackboard)
{
    RequestRandomWarp(blackboard, ChildAct::WARP_RANDOM, Draw(kWarpTime), kWarpDistance, kWarpAngle);
    return Act::kBehaviorSuccess;
}

template <class K>
bool WARP_TRANSITION<K>::Check(Act::Blackboard& blackboard)
{
    return IsRequested(blackboard, ChildAct::WARP_RANDOM);
}

QM_CHILD_INSTANTIATE(LONG_RANGE_ACTION);
QM_CHILD_INSTANTIATE(LONG_WARP_RANDOM);
QM_CHILD_INSTANTIATE(MIDDLE_RANGE_ACTION);
QM_CHILD_INSTANTIATE(SHORT_RANGE_ACTION);
QM_CHILD_INSTANTIATE_FOR(RESET_RANGE_ACTION, GIRL_G);
QM_CHILD_INSTANTIATE_FOR(RESET_RANGE_ACTION, GIRL_K);
QM_CHILD_INSTANTIATE(SAFE_WARP);
QM_CHILD_INSTANTIATE_FOR(OVERLAP_CHECK, BOY_K);
QM_CHILD_INSTANTIATE_FOR(OVERLAP_CHECK, GIRL_K);
QM_CHILD_INSTANTIATE(STAND);
QM_CHILD_INSTANTIATE(WARP_RANDOM);
QM_CHILD_INSTANTIATE(WARP_TRANSITION);

}  // namespace CharacterAct::ChildGhost
