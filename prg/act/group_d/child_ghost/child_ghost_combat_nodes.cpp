// The child ghosts' decisions on attacks, grapples and reactions. A blow
// from behind fells the ghost (one in three stays down); a blow from the
// front staggers it; a hit during the countdown attack spoils it. Only the
// ghost at attack rank 0 attacks or grapples the target.
#include <cstdint>

#include "character/act/blackboard.h"
#include "act/group_d/child_ghost/child_ghost_instances.h"
#include "act/group_d/child_ghost/child_ghost_nodes.h"
#include "act/group_d/group_d_keys.h"
#include "act/group_d/group_d_node_steps.h"
#include "qmgl/core/math/random_index.h"

namespace CharacterAct::ChildGhost {
namespace {

using namespace GroupD;

// Time limits (seconds).
constexpr float kBuddyToSafeTime = 0.1f;
constexpr DrawSpan kWaitStandTime{1.5f, 1.5f};
// The warps: away (from a fallen ghost's spot, out of a broken-up
// countdown), and towards a downed target.
constexpr DrawSpan kDownWarpTime{1.5f, 1.5f};
constexpr DrawSpan kDownWarpDistance{150.0f, 450.0f};
constexpr DrawSpan kDownWarpAngle{270.0f, -135.0f};
constexpr DrawSpan kDownMoveTime{0.5f, 0.5f};
constexpr DrawSpan kDownMoveDistance{20.0f, 100.0f};
constexpr DrawSpan kDownMoveAngle{60.0f, -30.0f};
// A blow from beyond this angle comes from behind.
constexpr float kBehindAngle = 120.0f;
// A downed target within this is grappled, beyond it warped to.
constexpr float kDownGrappleRange = 150.0f;
// The buddy grapple waits this many frames after the last one.
constexpr int32_t kBuddyGrappleFrames = 900;
// The companion must be nearer than this share of the player's distance.
constexpr float kBuddyNearShare = 0.5f;
// The stay-down draw: one chance in this many.
constexpr int32_t kStayDownChances = 3;
// The down time's random part spans one second above the kind's base.
constexpr float kDownTimeSpan = 1.0f;

bool IsChildCountdownWalk(int32_t act)
{
    return act >= ChildAct::COUNTDOWN_ATTACK_MOVE1 && act <= ChildAct::COUNTDOWN_ATTACK_MOVE4;
}

// The countdown acts a hit spoils: not the feint stand, not the success.
bool IsSpoiledByHit(int32_t act)
{
    return act == ChildAct::COUNTDOWN_ATTACK_CALL || act == ChildAct::COUNTDOWN_ATTACK_CALL_WAIT ||
           act == ChildAct::COUNTDOWN_ATTACK_WARP || act == ChildAct::COUNTDOWN_ATTACK_STAND ||
           IsChildCountdownWalk(act);
}

void FailCountdown(Act::Blackboard& blackboard)
{
    blackboard.GetInt(ActKey::Mode) = ChildDecideMode::CHILDREN_CDATK_FAILURE_MODE;
}

int32_t RequestAttack(Act::Blackboard& blackboard)
{
    RequestActResettingCounter(blackboard, ChildAct::ATTACK, kLongActTime);
    return Act::kBehaviorSuccess;
}

float TargetHorizontal(const Act::Blackboard& blackboard)
{
    return blackboard.FindFloat(ActKey::TargetHorizontalDistance);
}

}  // namespace

bool IsInFrontOfTarget(const Act::Blackboard& blackboard)
{
    return blackboard.FindFloat(ActKey::AngleFromTargetFacing) < kFrontAngle;
}

void RequestWarpAway(Act::Blackboard& blackboard)
{
    RequestRandomWarp(blackboard, ChildAct::WARP_RANDOM, Draw(kDownWarpTime), kDownWarpDistance, kDownWarpAngle);
}

template <class K>
bool ATTACK<K>::Check(Act::Blackboard& blackboard)
{
    const float d = TargetDistance(blackboard);
    return IsInFrontOfTarget(blackboard) && IsFreeToAttack(blackboard) && d >= K::kConstants.attackFrom &&
           d < K::kConstants.attackBelow;
}
template <class K>
int32_t ATTACK<K>::Run(Act::Blackboard& blackboard)
{
    return RequestAttack(blackboard);
}

template <class K>
bool ATTACK_TRANSITION<K>::Check(Act::Blackboard& blackboard)
{
    return IsRequested(blackboard, ChildAct::ATTACK) || IsRequested(blackboard, ChildAct::MOVE_TO_TARGET_ATTACK);
}

template <class K>
bool BUDDY_GRAPPLE<K>::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindInt(ActKey::TargetKind) == 0 &&
           blackboard.FindInt(ActKey::FramesSinceBuddyGrapple) > kBuddyGrappleFrames &&
           kBuddyNearShare * blackboard.FindFloat(ActKey::PlayerDistance) >
               blackboard.FindFloat(ActKey::CompanionDistance);
}
template <class K>
int32_t BUDDY_GRAPPLE<K>::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, K::kConstants.buddyGrapple, kNoTimeLimit);
    return Act::kBehaviorSuccess;
}

template <class K>
bool BUDDY_GRASP_TRANSITION<K>::Check(Act::Blackboard& blackboard)
{
    return IsRequested(blackboard, ChildAct::GRASP) && blackboard.FindInt(ActKey::TargetKind) == 1;
}

template <class K>
int32_t BUDDY_TO_SAFE<K>::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, K::kConstants.buddyToSafe, kBuddyToSafeTime);
    return Act::kBehaviorSuccess;
}

template <class K>
bool DAMAGE_REACTION_L<K>::Check(Act::Blackboard& blackboard)
{
    return IsStrongHit(blackboard);
}
template <class K>
int32_t DAMAGE_REACTION_L<K>::Run(Act::Blackboard& blackboard)
{
    const int32_t current = blackboard.FindInt(ActKey::RequestedAct);
    if (IsSpoiledByHit(current))
        FailCountdown(blackboard);
    const bool fallsFromHere = current != ChildAct::WARP_RANDOM && current != ChildAct::DOWN;
    if (fallsFromHere && blackboard.FindInt(ActKey::HitPoints) > 0 &&
        blackboard.FindFloat(ActKey::TargetAngle) > kBehindAngle) {
        // The stay-down draw comes before the time's.
        const bool staysDown = Math::RandomIndex(kStayDownChances) == 0;
        RequestAct(blackboard, ChildAct::DOWN, Draw(DrawSpan{kDownTimeSpan, K::kConstants.downTimeBase}));
        blackboard.GetInt(ActKey::DownFlag) = staysDown;
        blackboard.GetInt(ActKey::Mode) = K::kConstants.cryMode;
        blackboard.GetInt(ActKey::CounterD) = 0;
        return Act::kBehaviorSuccess;
    }
    const int32_t act = blackboard.FindBool(ActKey::MorrowHit) ? ChildAct::MORROW_REACTION : ChildAct::DAMAGE_REACTION_L;
    RequestAct(blackboard, act, kLongActTime);
    return Act::kBehaviorSuccess;
}

// A hit notice without damage swallows the decision: the act goes on.
template <class K>
bool DAMAGE_REACTION_S<K>::Check(Act::Blackboard& blackboard)
{
    return IsLightHit(blackboard);
}
template <class K>
int32_t DAMAGE_REACTION_S<K>::Run(Act::Blackboard&)
{
    return Act::kBehaviorSuccess;
}

template <class K>
bool DAMAGE_REACTION_TRANSITION<K>::Check(Act::Blackboard& blackboard)
{
    return IsRequested(blackboard, ChildAct::DAMAGE_REACTION_L);
}

template <class K>
bool DEAD_REACTION<K>::Check(Act::Blackboard& blackboard)
{
    return IsDead(blackboard);
}
template <class K>
int32_t DEAD_REACTION<K>::Run(Act::Blackboard& blackboard)
{
    if (IsChildCountdownWalk(blackboard.FindInt(ActKey::RequestedAct)))
        FailCountdown(blackboard);
    RequestAct(blackboard, ChildAct::DEAD_REACTION, kLongActTime);
    return Act::kBehaviorSuccess;
}

template <class K>
bool DOWN_COUNTER<K>::Check(Act::Blackboard& blackboard)
{
    return IsRequested(blackboard, ChildAct::DOWN) && IsInMode(blackboard, K::kConstants.freeMode) &&
           IsFreeToAttack(blackboard);
}
template <class K>
int32_t DOWN_COUNTER<K>::Run(Act::Blackboard& blackboard)
{
    return RequestAttack(blackboard);
}

template <class K>
bool DOWN_GRAPPLE<K>::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindBool(ActKey::TargetDown) && TargetHorizontal(blackboard) < kDownGrappleRange;
}
// Only the ghost at rank 0 grapples; the others wait standing.
template <class K>
int32_t DOWN_GRAPPLE<K>::Run(Act::Blackboard& blackboard)
{
    if (!IsFreeToAttack(blackboard)) {
        RequestAct(blackboard, ChildAct::STAND, Draw(kWaitStandTime));
        return Act::kBehaviorSuccess;
    }
    RequestActResettingCounter(blackboard, ChildAct::DOWN_GRAPPLE, kLongActTime);
    return Act::kBehaviorSuccess;
}

template <class K>
bool DOWN_MOVE_WARP<K>::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindBool(ActKey::TargetDown) && TargetHorizontal(blackboard) >= kDownGrappleRange;
}
template <class K>
int32_t DOWN_MOVE_WARP<K>::Run(Act::Blackboard& blackboard)
{
    RequestRandomWarp(blackboard, ChildAct::DOWN_MOVE_WARP, Draw(kDownMoveTime), kDownMoveDistance, kDownMoveAngle);
    return Act::kBehaviorSuccess;
}

template <class K>
bool DOWN_TRANSITION<K>::Check(Act::Blackboard& blackboard)
{
    return IsRequested(blackboard, ChildAct::DOWN);
}
template <class K>
int32_t DOWN_TRANSITION<K>::Run(Act::Blackboard& blackboard)
{
    RequestWarpAway(blackboard);
    blackboard.GetInt(ActKey::Mode) = K::kConstants.freeMode;
    return Act::kBehaviorSuccess;
}

template <class K>
bool GRASP<K>::Check(Act::Blackboard& blackboard)
{
    return IsActLinked(blackboard);
}
template <class K>
int32_t GRASP<K>::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, ChildAct::GRASP, kGraspTime);
    return Act::kBehaviorSuccess;
}

QM_CHILD_INSTANTIATE(ATTACK);
QM_CHILD_INSTANTIATE(ATTACK_TRANSITION);
QM_CHILD_INSTANTIATE(BUDDY_GRAPPLE);
QM_CHILD_INSTANTIATE(BUDDY_GRASP_TRANSITION);
QM_CHILD_INSTANTIATE(BUDDY_TO_SAFE);
QM_CHILD_INSTANTIATE(DAMAGE_REACTION_L);
QM_CHILD_INSTANTIATE(DAMAGE_REACTION_S);
QM_CHILD_INSTANTIATE(DAMAGE_REACTION_TRANSITION);
QM_CHILD_INSTANTIATE(DEAD_REACTION);
QM_CHILD_INSTANTIATE(DOWN_COUNTER);
QM_CHILD_INSTANTIATE(DOWN_GRAPPLE);
QM_CHILD_INSTANTIATE(DOWN_MOVE_WARP);
QM_CHILD_INSTANTIATE(DOWN_TRANSITION);
QM_CHILD_INSTANTIATE(GRASP);

}  // namespace CharacterAct::ChildGhost
