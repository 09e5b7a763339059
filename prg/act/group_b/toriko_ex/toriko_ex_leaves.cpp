// TORIKO_EX's decision leaves but the event, start-up and pad leaves:
// the tutorial drills' requests and, through the bodies it shares with
// TORIKO, the checks and requests of ordinary combat.
#include "act/blackboard.h"
#include "act/group_b/toriko_ex/toriko_ex_leaves.h"
#include "act/group_b/toriko_ex/toriko_ex_names.h"
#include "act/group_b/toriko_node_steps.h"
#include "act/group_bc_keys.h"

namespace CharacterAct::TORIKO_EX_ComBehavior {
namespace {

using namespace TorikoNodes;
using Bb = Act::Blackboard;

constexpr int32_t kSuccess = Act::kBehaviorSuccess;
constexpr int32_t kFailure = Act::kBehaviorFailure;

// Checks' distances and gates.
constexpr float kDamageBackRange = 220.0f;
constexpr float kApproachRange = 180.0f;
constexpr float kSquealRange = 300.0f;
constexpr float kDrillApproachBeyond = 300.0f;
constexpr float kDrillAttackWithin = 270.0f;
constexpr float kStandGrappleRange = 300.0f;
constexpr int32_t kStandGrappleCounter = 15;
constexpr float kLockedGrappleBelow = 200.0f;
// Time limits and spans.
constexpr float kActionTime = 10.0f;
constexpr float kTutorialStepTime = 5.0f;
constexpr float kDrillApproachTime = 100.0f;
constexpr float kReactionHold = 100.0f;
constexpr float kDrillWarpDistance = 500.0f;
constexpr DrawSpan kDrillWarpTime{0.5f, 1.5f};
constexpr DrawSpan kDrillWarpAngle{30.0f, -15.0f};

}  // namespace

bool EV_CHECK_STATUS::Check(Bb& bb) { return HasTimeLeft(bb); }
int32_t EV_CHECK_STATUS::Run(Bb& bb) { return bb.GetBool(KeysBC::ShotHit) ? kFailure : kSuccess; }

bool EV_MOVE_LEFT::Check(Bb& bb) { return !IsMoveState(bb, TorikoExState::EV_MOVE_LEFT); }
int32_t EV_MOVE_LEFT::Run(Bb& bb)
{
    RequestState(bb, TorikoExState::EV_MOVE_LEFT, kTutorialStepTime);
    return kSuccess;
}

bool EV_MOVE_RIGHT::Check(Bb& bb) { return !IsMoveState(bb, TorikoExState::EV_MOVE_RIGHT); }
int32_t EV_MOVE_RIGHT::Run(Bb& bb)
{
    RequestState(bb, TorikoExState::EV_MOVE_RIGHT, kTutorialStepTime);
    return kSuccess;
}

bool EV_DAMAGE_REACTION_L::Check(Bb& bb) { return IsStunned(bb); }
int32_t EV_DAMAGE_REACTION_L::Run(Bb& bb)
{
    RequestState(bb, TorikoExState::EV_DAMAGE_REACTION_L, kActionTime);
    return kSuccess;
}

bool EV_ATTACK_WARP::Check(Bb& bb)
{
    return IsMoveState(bb, TorikoExState::EV_ATTACK) || IsMoveState(bb, TorikoExState::EV_DAMAGE_REACTION_L);
}
int32_t EV_ATTACK_WARP::Run(Bb& bb)
{
    RequestState(bb, TorikoExState::EV_ATTACK_WARP, Draw(kDrillWarpTime));
    bb.GetFloat(KeysBC::MoveDistance) = kDrillWarpDistance;
    bb.GetFloat(KeysBC::MoveAngle) = Draw(kDrillWarpAngle);
    return kSuccess;
}

bool EV_MOVE_TO_TARGET::Check(Bb& bb) { return bb.FindFloat(KeysBC::DistanceToTarget) > kDrillApproachBeyond; }
int32_t EV_MOVE_TO_TARGET::Run(Bb& bb)
{
    RequestState(bb, TorikoExState::EV_MOVE_TO_TARGET, kDrillApproachTime);
    bb.GetInt(KeysBC::ActionRepeatCount) = 0;
    return kSuccess;
}

bool EV_ATTACK::Check(Bb& bb) { return IsTargetNear(bb, kDrillAttackWithin); }
int32_t EV_ATTACK::Run(Bb& bb)
{
    RequestState(bb, TorikoExState::EV_ATTACK, kActionTime);
    return kSuccess;
}

int32_t EV_SQUEAL::Run(Bb& bb)
{
    RequestState(bb, TorikoExState::EV_SQUEAL, kActionTime);
    return kSuccess;
}

bool GRASP::Check(Bb& bb) { return IsActLinked(bb); }
int32_t GRASP::Run(Bb& bb)
{
    RequestState(bb, TorikoExState::GRASP, 0.0f);
    return kSuccess;
}

bool CHECK_STATUS::Check(Bb& bb) { return HasTimeLeft(bb); }
int32_t CHECK_STATUS::Run(Bb& bb) { return RunCheckStatus(bb) ? kSuccess : kFailure; }

bool DEAD_REACTION::Check(Bb& bb) { return IsDead(bb); }
int32_t DEAD_REACTION::Run(Bb& bb)
{
    RequestState(bb, TorikoExState::DEAD_REACTION, kReactionHold);
    return kSuccess;
}

bool DAMAGE_REACTION_L::Check(Bb& bb) { return IsStunned(bb); }
int32_t DAMAGE_REACTION_L::Run(Bb& bb)
{
    RunStunReaction(bb);
    return kSuccess;
}

bool MOVE_TO_TARGET::Check(Bb& bb) { return IsTargetAtLeast(bb, kApproachRange); }
int32_t MOVE_TO_TARGET::Run(Bb& bb)
{
    RunMoveToTarget(bb);
    return kSuccess;
}

bool STAND_GRAPPLE::Check(Bb& bb)
{
    return IsTargetNear(bb, kStandGrappleRange) && bb.FindInt(KeysBC::ActionCounter) > kStandGrappleCounter;
}
int32_t STAND_GRAPPLE::Run(Bb& bb)
{
    RunGrappleOrSqueal(bb, TorikoExState::STAND_GRAPPLE, kActionTime);
    return kSuccess;
}

bool DAMAGE_MOVE_BACK::Check(Bb& bb) { return IsTargetNear(bb, kDamageBackRange); }
int32_t DAMAGE_MOVE_BACK::Run(Bb& bb)
{
    RunDamageMoveBack(bb);
    return kSuccess;
}

int32_t DAMAGE_MOVE_SIDE::Run(Bb& bb)
{
    RunDamageMoveSide(bb);
    return kSuccess;
}

bool WATER_GRAPPLE::Check(Bb& bb) { return CanWaterGrapple(bb); }
int32_t WATER_GRAPPLE::Run(Bb& bb)
{
    RunGrappleOrSqueal(bb, TorikoExState::WATER_GRAPPLE, kActionTime);
    return kSuccess;
}

int32_t STAND::Run(Bb& bb)
{
    TorikoNodes::RunStand(bb);
    return kSuccess;
}

int32_t WARP_RANDOM::Run(Bb& bb)
{
    TorikoNodes::RunWarpRandom(bb);
    return kSuccess;
}

int32_t RESET_ACTION::Run(Bb& bb)
{
    TorikoNodes::RunResetAction(bb);
    return kSuccess;
}

bool LOCKED_ATTACK::Check(Bb& bb) { return LockedAttackApplies(bb); }
int32_t LOCKED_ATTACK::Run(Bb& bb)
{
    if (bb.GetFloat(KeysBC::DistanceToTarget) < kLockedGrappleBelow) {
        RequestAttack(bb, TorikoExState::STAND_GRAPPLE, kActionTime);
    } else {
        RequestState(bb, TorikoExState::MOVE_TO_TARGET, kActionTime);
    }
    return kSuccess;
}

int32_t ATTACK_MOVE_BACK::Run(Bb& bb)
{
    RunAttackMoveBack(bb);
    return kSuccess;
}

bool OVERLAP_CHECK::Check(Bb& bb) { return IsCrowded(bb); }
int32_t OVERLAP_CHECK::Run(Bb& bb)
{
    RunOverlap(bb);
    return kSuccess;
}

bool CHECK_SQUEAL::Check(Bb& bb) { return HearsSqueal(bb); }
int32_t CHECK_SQUEAL::Run(Bb& bb)
{
    RunSquealReact(bb);
    return kSuccess;
}

bool CHECK_DETECT::Check(Bb& bb) { return DetectsTarget(bb); }
int32_t CHECK_DETECT::Run(Bb& bb)
{
    RunDetect(bb);
    return kSuccess;
}

bool LOOK_AROUND::Check(Bb& bb) { return LookAroundApplies(bb); }
int32_t LOOK_AROUND::Run(Bb& bb)
{
    RunLookAround(bb);
    return kSuccess;
}

bool CHECK_LOST::Check(Bb&) { return false; }
int32_t CHECK_LOST::Run(Bb&) { return kSuccess; }

bool LOOK_AROUND_TRANSITION::Check(Bb& bb) { return LookAroundTurnApplies(bb); }
int32_t LOOK_AROUND_TRANSITION::Run(Bb& bb)
{
    RunLookAroundTurn(bb);
    return kSuccess;
}

bool MOVE_TO_PARTY::Check(Bb& bb) { return PartyIsAside(bb); }
int32_t MOVE_TO_PARTY::Run(Bb& bb)
{
    RunMoveToParty(bb);
    return kSuccess;
}

bool DOWN_GRAPPLE::Check(Bb& bb) { return DownGrappleApplies(bb); }
int32_t DOWN_GRAPPLE::Run(Bb& bb)
{
    RunDownGrapple(bb);
    return kSuccess;
}

bool FAST_MOVE_TO_TARGET::Check(Bb& bb) { return TargetDownAndFree(bb); }
int32_t FAST_MOVE_TO_TARGET::Run(Bb& bb)
{
    RunRushToDownedTarget(bb);
    return kSuccess;
}

bool MOVE_LEFT::Check(Bb& bb) { return SideStepApplies(bb, TorikoExState::MOVE_RIGHT); }
int32_t MOVE_LEFT::Run(Bb& bb)
{
    RunSideStep(bb, TorikoExState::MOVE_LEFT);
    return kSuccess;
}

bool MOVE_RIGHT::Check(Bb& bb) { return SideStepApplies(bb, TorikoExState::MOVE_LEFT); }
int32_t MOVE_RIGHT::Run(Bb& bb)
{
    RunSideStep(bb, TorikoExState::MOVE_RIGHT);
    return kSuccess;
}

bool SQUEAL::Check(Bb& bb) { return IsTargetAtLeast(bb, kSquealRange); }
int32_t SQUEAL::Run(Bb& bb)
{
    RunSqueal(bb);
    return kSuccess;
}

}  // namespace CharacterAct::TORIKO_EX_ComBehavior
