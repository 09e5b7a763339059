// The child ghosts' decisions on moving: under 130 from the target they may
// step back, from 200 approach or side-step, from 400 approach and stop or
// approach and attack; they turn when the target is more than 120 degrees
// off their facing in combat, or 30 right after a side step.
#include <cstdint>

#include "character/act/blackboard.h"
#include "act/group_d/child_ghost/child_ghost_instances.h"
#include "act/group_d/child_ghost/child_ghost_nodes.h"
#include "act/group_d/group_d_keys.h"
#include "act/group_d/group_d_node_steps.h"

namespace CharacterAct::ChildGhost {
namespace {

using namespace GroupD;

// Distance bands to the target.
constexpr float kStepBackBelow = 130.0f;
constexpr float kFarFrom = 400.0f;
// The turns in combat and after a side step (degrees).
constexpr float kCombatTurnAngle = 120.0f;
constexpr float kSideTurnAngle = 30.0f;
// Time limits (seconds) and the back steps' relocations.
constexpr float kApproachAttackTime = 15.0f;
constexpr DrawSpan kApproachTime{1.0f, 5.0f};
constexpr DrawSpan kShortApproachTime{1.0f, 3.0f};
constexpr DrawSpan kStopApproachTime{5.0f, 10.0f};
constexpr DrawSpan kSideStepTime{1.0f, 4.0f};
constexpr DrawSpan kBackTime{1.0f, 3.5f};
constexpr DrawSpan kBackDistance{100.0f, 600.0f};
constexpr DrawSpan kBackAngle{30.0f, -15.0f};
constexpr DrawSpan kLongBackTime{0.5f, 5.0f};
constexpr DrawSpan kLongBackAngle{60.0f, -30.0f};

float SignedAngle(const Act::Blackboard& blackboard) { return blackboard.FindFloat(ActKey::TargetAngleSigned); }

int32_t RequestWithCounterReset(Act::Blackboard& blackboard, int32_t act, float seconds)
{
    RequestActResettingCounter(blackboard, act, seconds);
    return Act::kBehaviorSuccess;
}

int32_t RequestBackStep(Act::Blackboard& blackboard, const DrawSpan& time, const DrawSpan& angle)
{
    RequestRandomWarp(blackboard, ChildAct::MOVE_BACK, Draw(time), kBackDistance, angle);
    return Act::kBehaviorSuccess;
}

int32_t RequestTurn(Act::Blackboard& blackboard, int32_t act)
{
    RequestAct(blackboard, act, kLongActTime);
    return Act::kBehaviorSuccess;
}

}  // namespace

template <class K>
bool MOVE_TO_TARGET<K>::Check(Act::Blackboard& blackboard)
{
    return TargetDistance(blackboard) >= kApproachRange &&
           (!K::kConstants.approachNeedsFront || IsInFrontOfTarget(blackboard));
}
template <class K>
int32_t MOVE_TO_TARGET<K>::Run(Act::Blackboard& blackboard)
{
    return RequestWithCounterReset(blackboard, ChildAct::MOVE_TO_TARGET, Draw(kApproachTime));
}

template <class K>
bool MOVE_TO_TARGET_SHORT<K>::Check(Act::Blackboard& blackboard)
{
    return TargetDistance(blackboard) >= kApproachRange;
}
template <class K>
int32_t MOVE_TO_TARGET_SHORT<K>::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, ChildAct::MOVE_TO_TARGET_SHORT, Draw(kShortApproachTime));
    return Act::kBehaviorSuccess;
}

template <class K>
bool MOVE_TO_TARGET_STOP<K>::Check(Act::Blackboard& blackboard)
{
    return TargetDistance(blackboard) >= kFarFrom;
}
template <class K>
int32_t MOVE_TO_TARGET_STOP<K>::Run(Act::Blackboard& blackboard)
{
    return RequestWithCounterReset(blackboard, ChildAct::MOVE_TO_TARGET_STOP, Draw(kStopApproachTime));
}

template <class K>
bool MOVE_TO_TARGET_ATTACK<K>::Check(Act::Blackboard& blackboard)
{
    return IsInFrontOfTarget(blackboard) && IsFreeToAttack(blackboard) && TargetDistance(blackboard) >= kFarFrom;
}
template <class K>
int32_t MOVE_TO_TARGET_ATTACK<K>::Run(Act::Blackboard& blackboard)
{
    return RequestWithCounterReset(blackboard, ChildAct::MOVE_TO_TARGET_ATTACK, kApproachAttackTime);
}

template <class K>
bool MOVE_LEFT<K>::Check(Act::Blackboard& blackboard)
{
    return TargetDistance(blackboard) >= kApproachRange;
}
template <class K>
int32_t MOVE_LEFT<K>::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, ChildAct::MOVE_LEFT, Draw(kSideStepTime));
    return Act::kBehaviorSuccess;
}

template <class K>
bool MOVE_RIGHT<K>::Check(Act::Blackboard& blackboard)
{
    return TargetDistance(blackboard) >= kApproachRange;
}
template <class K>
int32_t MOVE_RIGHT<K>::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, ChildAct::MOVE_RIGHT, Draw(kSideStepTime));
    return Act::kBehaviorSuccess;
}

template <class K>
bool MOVE_BACK<K>::Check(Act::Blackboard& blackboard)
{
    return TargetDistance(blackboard) < kStepBackBelow;
}
template <class K>
int32_t MOVE_BACK<K>::Run(Act::Blackboard& blackboard)
{
    return RequestBackStep(blackboard, kBackTime, kBackAngle);
}

// After an approach that stopped: always a longer, wider back step.
template <class K>
int32_t MOVE_BACK2<K>::Run(Act::Blackboard& blackboard)
{
    return RequestBackStep(blackboard, kLongBackTime, kLongBackAngle);
}

template <class K>
bool TURN_LEFT<K>::Check(Act::Blackboard& blackboard)
{
    return SignedAngle(blackboard) < kCombatTurnAngle;
}
template <class K>
int32_t TURN_LEFT<K>::Run(Act::Blackboard& blackboard)
{
    return RequestTurn(blackboard, ChildAct::TURN_LEFT);
}

template <class K>
bool TURN_RIGHT<K>::Check(Act::Blackboard& blackboard)
{
    return SignedAngle(blackboard) > -kCombatTurnAngle;
}
template <class K>
int32_t TURN_RIGHT<K>::Run(Act::Blackboard& blackboard)
{
    return RequestTurn(blackboard, ChildAct::TURN_RIGHT);
}

template <class K>
bool SIDE_TURN_LEFT<K>::Check(Act::Blackboard& blackboard)
{
    return SignedAngle(blackboard) < kSideTurnAngle;
}
template <class K>
int32_t SIDE_TURN_LEFT<K>::Run(Act::Blackboard& blackboard)
{
    return RequestTurn(blackboard, ChildAct::TURN_LEFT);
}

template <class K>
bool SIDE_TURN_RIGHT<K>::Check(Act::Blackboard& blackboard)
{
    return SignedAngle(blackboard) > -kSideTurnAngle;
}
template <class K>
int32_t SIDE_TURN_RIGHT<K>::Run(Act::Blackboard& blackboard)
{
    return RequestTurn(blackboard, ChildAct::TURN_RIGHT);
}

template <class K>
bool MOVE_TURN<K>::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindFloat(ActKey::TargetAngle) > kCombatTurnAngle;
}

template <class K>
bool SIDE_MOVE_TURN<K>::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindFloat(ActKey::TargetAngle) > kSideTurnAngle;
}

template <class K>
bool MOVE_SIDE_TRANSITION<K>::Check(Act::Blackboard& blackboard)
{
    return IsRequested(blackboard, ChildAct::MOVE_LEFT) || IsRequested(blackboard, ChildAct::MOVE_RIGHT);
}

template <class K>
bool MOVE_TO_TARGET_STOP_TRANSITION<K>::Check(Act::Blackboard& blackboard)
{
    return IsRequested(blackboard, ChildAct::MOVE_TO_TARGET_STOP);
}

QM_CHILD_INSTANTIATE(MOVE_TO_TARGET);
QM_CHILD_INSTANTIATE(MOVE_TO_TARGET_SHORT);
QM_CHILD_INSTANTIATE(MOVE_TO_TARGET_STOP);
QM_CHILD_INSTANTIATE(MOVE_TO_TARGET_ATTACK);
QM_CHILD_INSTANTIATE(MOVE_LEFT);
QM_CHILD_INSTANTIATE(MOVE_RIGHT);
QM_CHILD_INSTANTIATE(MOVE_BACK);
QM_CHILD_INSTANTIATE(MOVE_BACK2);
QM_CHILD_INSTANTIATE(TURN_LEFT);
QM_CHILD_INSTANTIATE(TURN_RIGHT);
QM_CHILD_INSTANTIATE(SIDE_TURN_LEFT);
QM_CHILD_INSTANTIATE(SIDE_TURN_RIGHT);
QM_CHILD_INSTANTIATE(MOVE_TURN);
QM_CHILD_INSTANTIATE(SIDE_MOVE_TURN);
QM_CHILD_INSTANTIATE(MOVE_SIDE_TRANSITION);
QM_CHILD_INSTANTIATE(MOVE_TO_TARGET_STOP_TRANSITION);

}  // namespace CharacterAct::ChildGhost
