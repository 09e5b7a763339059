// The decision leaves TORIKO and TORIKO_EX share: their checks and requests,
// through the bodies of toriko_node_steps.h, for each kind.
#include "character/act/blackboard.h"
#include "act/group_b/toriko_shared_nodes.h"
#include "act/group_bc_keys.h"

namespace CharacterAct::TorikoNodes {
namespace {

using Bb = Act::Blackboard;
namespace State = TorikoNames::SharedState;

constexpr int32_t kSuccess = Act::kBehaviorSuccess;
constexpr int32_t kFailure = Act::kBehaviorFailure;

// Checks' distances.
constexpr float kDamageBackRange = 220.0f;
constexpr float kApproachRange = 180.0f;
constexpr float kSquealRange = 300.0f;
// Time limits.
constexpr float kDrillStepTime = 5.0f;
constexpr float kReactionHold = 100.0f;

}  // namespace

template <TorikoKind K>
bool EvMoveLeftLeaf<K>::Check(Bb& bb)
{
    return !IsMoveState(bb, RowOf(K).drillStepLeft);
}
template <TorikoKind K>
int32_t EvMoveLeftLeaf<K>::Run(Bb& bb)
{
    RequestState(bb, RowOf(K).drillStepLeft, kDrillStepTime);
    return kSuccess;
}

template <TorikoKind K>
bool EvMoveRightLeaf<K>::Check(Bb& bb)
{
    return !IsMoveState(bb, RowOf(K).drillStepRight);
}
template <TorikoKind K>
int32_t EvMoveRightLeaf<K>::Run(Bb& bb)
{
    RequestState(bb, RowOf(K).drillStepRight, kDrillStepTime);
    return kSuccess;
}

template <TorikoKind K>
bool GraspLeaf<K>::Check(Bb& bb)
{
    return IsActLinked(bb);
}
template <TorikoKind K>
int32_t GraspLeaf<K>::Run(Bb& bb)
{
    RequestState(bb, State::GRASP, 0.0f);
    return kSuccess;
}

template <TorikoKind K>
bool CheckStatusLeaf<K>::Check(Bb& bb)
{
    return HasTimeLeft(bb);
}
template <TorikoKind K>
int32_t CheckStatusLeaf<K>::Run(Bb& bb)
{
    return RunCheckStatus(bb) ? kSuccess : kFailure;
}

template <TorikoKind K>
bool DamageReactionLarge<K>::Check(Bb& bb)
{
    return IsStunned(bb);
}
template <TorikoKind K>
int32_t DamageReactionLarge<K>::Run(Bb& bb)
{
    RunStunReaction(bb);
    return kSuccess;
}

template <TorikoKind K>
bool DeadReactionLeaf<K>::Check(Bb& bb)
{
    return IsDead(bb);
}
template <TorikoKind K>
int32_t DeadReactionLeaf<K>::Run(Bb& bb)
{
    RequestState(bb, State::DEAD_REACTION, kReactionHold);
    return kSuccess;
}

template <TorikoKind K>
bool MoveToTargetLeaf<K>::Check(Bb& bb)
{
    return IsTargetAtLeast(bb, kApproachRange);
}
template <TorikoKind K>
int32_t MoveToTargetLeaf<K>::Run(Bb& bb)
{
    RunMoveToTarget(bb);
    return kSuccess;
}

template <TorikoKind K>
bool DamageMoveBackLeaf<K>::Check(Bb& bb)
{
    return IsTargetNear(bb, kDamageBackRange);
}
template <TorikoKind K>
int32_t DamageMoveBackLeaf<K>::Run(Bb& bb)
{
    RunDamageMoveBack(bb);
    return kSuccess;
}

template <TorikoKind K>
bool WaterGrappleLeaf<K>::Check(Bb& bb)
{
    return CanWaterGrapple(bb);
}
template <TorikoKind K>
int32_t WaterGrappleLeaf<K>::Run(Bb& bb)
{
    RunGrappleOrSqueal(bb, State::WATER_GRAPPLE, RowOf(K).waterGrappleTime);
    return kSuccess;
}

template <TorikoKind K>
bool OverlapCheckLeaf<K>::Check(Bb& bb)
{
    return IsCrowded(bb);
}
template <TorikoKind K>
int32_t OverlapCheckLeaf<K>::Run(Bb& bb)
{
    RunOverlap(bb);
    return kSuccess;
}

template <TorikoKind K>
bool CheckSquealLeaf<K>::Check(Bb& bb)
{
    return HearsSqueal(bb);
}
template <TorikoKind K>
int32_t CheckSquealLeaf<K>::Run(Bb& bb)
{
    RunSquealReact(bb);
    return kSuccess;
}

template <TorikoKind K>
bool CheckDetectLeaf<K>::Check(Bb& bb)
{
    return DetectsTarget(bb);
}
template <TorikoKind K>
int32_t CheckDetectLeaf<K>::Run(Bb& bb)
{
    RunDetect(bb);
    return kSuccess;
}

template <TorikoKind K>
bool LookAroundLeaf<K>::Check(Bb& bb)
{
    return LookAroundApplies(bb);
}
template <TorikoKind K>
int32_t LookAroundLeaf<K>::Run(Bb& bb)
{
    RunLookAround(bb);
    return kSuccess;
}

// Losing the target is never noticed here.
template <TorikoKind K>
bool CheckLostLeaf<K>::Check(Bb&)
{
    return false;
}
template <TorikoKind K>
int32_t CheckLostLeaf<K>::Run(Bb&)
{
    return kSuccess;
}

template <TorikoKind K>
bool LookAroundTransitionLeaf<K>::Check(Bb& bb)
{
    return LookAroundTurnApplies(bb);
}
template <TorikoKind K>
int32_t LookAroundTransitionLeaf<K>::Run(Bb& bb)
{
    RunLookAroundTurn(bb);
    return kSuccess;
}

template <TorikoKind K>
bool MoveToPartyLeaf<K>::Check(Bb& bb)
{
    return PartyIsAside(bb);
}
template <TorikoKind K>
int32_t MoveToPartyLeaf<K>::Run(Bb& bb)
{
    RunMoveToParty(bb);
    return kSuccess;
}

template <TorikoKind K>
bool DownGrappleLeaf<K>::Check(Bb& bb)
{
    return DownGrappleApplies(bb);
}
template <TorikoKind K>
int32_t DownGrappleLeaf<K>::Run(Bb& bb)
{
    RunDownGrapple(bb);
    return kSuccess;
}

template <TorikoKind K>
bool DownedTargetRushLeaf<K>::Check(Bb& bb)
{
    return TargetDownAndFree(bb);
}
template <TorikoKind K>
int32_t DownedTargetRushLeaf<K>::Run(Bb& bb)
{
    RunRushToDownedTarget(bb);
    return kSuccess;
}

template <TorikoKind K>
bool MoveLeftLeaf<K>::Check(Bb& bb)
{
    return SideStepApplies(bb, State::MOVE_RIGHT);
}
template <TorikoKind K>
int32_t MoveLeftLeaf<K>::Run(Bb& bb)
{
    RunSideStep(bb, State::MOVE_LEFT);
    return kSuccess;
}

template <TorikoKind K>
bool MoveRightLeaf<K>::Check(Bb& bb)
{
    return SideStepApplies(bb, State::MOVE_LEFT);
}
template <TorikoKind K>
int32_t MoveRightLeaf<K>::Run(Bb& bb)
{
    RunSideStep(bb, State::MOVE_RIGHT);
    return kSuccess;
}

template <TorikoKind K>
bool SquealLeaf<K>::Check(Bb& bb)
{
    return IsTargetAtLeast(bb, kSquealRange);
}
template <TorikoKind K>
int32_t SquealLeaf<K>::Run(Bb& bb)
{
    RunSqueal(bb);
    return kSuccess;
}

template <TorikoKind K>
int32_t DamageMoveSideLeaf<K>::Run(Bb& bb)
{
    RunDamageMoveSide(bb);
    return kSuccess;
}

template <TorikoKind K>
int32_t AttackMoveBackLeaf<K>::Run(Bb& bb)
{
    RunAttackMoveBack(bb);
    return kSuccess;
}

template <TorikoKind K>
int32_t StandLeaf<K>::Run(Bb& bb)
{
    RunStand(bb);
    return kSuccess;
}

template <TorikoKind K>
int32_t WarpRandomLeaf<K>::Run(Bb& bb)
{
    RunWarpRandom(bb);
    return kSuccess;
}

template <TorikoKind K>
int32_t ResetActionLeaf<K>::Run(Bb& bb)
{
    RunResetAction(bb);
    return kSuccess;
}

template <TorikoKind K>
bool EventLeaf<K>::Check(Bb& bb)
{
    return HasPendingMacro(bb);
}

template <TorikoKind K>
bool LockedAttackLeaf<K>::Check(Bb& bb)
{
    return LockedAttackApplies(bb);
}

#define QM_TORIKO_KINDS(NODE)         \
    template class NODE<kToriko>;     \
    template class NODE<kTorikoEx>;
QM_TORIKO_KINDS(EvMoveLeftLeaf)
QM_TORIKO_KINDS(EvMoveRightLeaf)
QM_TORIKO_KINDS(GraspLeaf)
QM_TORIKO_KINDS(CheckStatusLeaf)
QM_TORIKO_KINDS(DamageReactionLarge)
QM_TORIKO_KINDS(DeadReactionLeaf)
QM_TORIKO_KINDS(MoveToTargetLeaf)
QM_TORIKO_KINDS(DamageMoveBackLeaf)
QM_TORIKO_KINDS(WaterGrappleLeaf)
QM_TORIKO_KINDS(OverlapCheckLeaf)
QM_TORIKO_KINDS(CheckSquealLeaf)
QM_TORIKO_KINDS(CheckDetectLeaf)
QM_TORIKO_KINDS(LookAroundLeaf)
QM_TORIKO_KINDS(CheckLostLeaf)
QM_TORIKO_KINDS(LookAroundTransitionLeaf)
QM_TORIKO_KINDS(MoveToPartyLeaf)
QM_TORIKO_KINDS(DownGrappleLeaf)
QM_TORIKO_KINDS(DownedTargetRushLeaf)
QM_TORIKO_KINDS(MoveLeftLeaf)
QM_TORIKO_KINDS(MoveRightLeaf)
QM_TORIKO_KINDS(SquealLeaf)
QM_TORIKO_KINDS(DamageMoveSideLeaf)
QM_TORIKO_KINDS(AttackMoveBackLeaf)
QM_TORIKO_KINDS(StandLeaf)
QM_TORIKO_KINDS(WarpRandomLeaf)
QM_TORIKO_KINDS(ResetActionLeaf)
QM_TORIKO_KINDS(EventLeaf)
QM_TORIKO_KINDS(LockedAttackLeaf)
#undef QM_TORIKO_KINDS

}  // namespace CharacterAct::TorikoNodes
