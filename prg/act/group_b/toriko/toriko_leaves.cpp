// TORIKO's decision leaves but the event, start-up and pad leaves: checks
// and requests, most of them through the bodies it shares with TORIKO_EX.
#include "act/blackboard.h"
#include "act/ghost_tree_helpers.h"
#include "act/group_b/toriko/toriko_leaves.h"
#include "act/group_b/toriko/toriko_names.h"
#include "act/group_b/toriko_node_steps.h"
#include "act/group_bc_keys.h"
#include "act/sensor_pass.h"
#include "character/act/act_context.h"

namespace CharacterAct::TORIKO_ComBehavior {
namespace {

using namespace TorikoNodes;
using Bb = Act::Blackboard;

constexpr int32_t kSuccess = Act::kBehaviorSuccess;
constexpr int32_t kFailure = Act::kBehaviorFailure;

// Checks' distances and gates.
constexpr float kDamageBackRange = 220.0f;
constexpr float kApproachRange = 180.0f;
constexpr float kSquealRange = 300.0f;
constexpr float kAttackNearest = 250.0f;
constexpr float kAttackFarthest = 500.0f;
constexpr float kAttackDegrees = 45.0f;
constexpr float kStandGrappleRange = 200.0f;
constexpr int32_t kStandGrappleCounter = 35;
// The attack's split: ATTACK within 280, ATTACK2 within 400 once the
// counter passed 10.
constexpr float kAttackSplit = 280.0f;
constexpr float kAttack2Farthest = 400.0f;
constexpr int32_t kAttack2Counter = 10;
// LOCKED_ATTACK's bands.
constexpr float kLockedGrappleBelow = 200.0f;
constexpr float kLockedAttackBelow = 290.0f;
constexpr float kLockedAttack2Below = 370.0f;
// The safety warp's gates.
constexpr int32_t kSafeWarpZoneFrames = 90;
constexpr int32_t kSafeWarpFrames = 240;
constexpr float kSafeWarpHeight = 500.0f;
// The companion grapple: after 900 frames, with the companion at less than
// half the player's distance.
constexpr int32_t kBuddyGrappleFrames = 900;
constexpr float kBuddyNearShare = 0.5f;
// The shared slot story events disable the water grapple warp in.
constexpr int32_t kWaterWarpSlot = 8;
// Time limits.
constexpr float kActionTime = 10.0f;
constexpr float kTutorialStepTime = 5.0f;
constexpr float kReactionHold = 100.0f;
constexpr float kBuddyToSafeTime = 0.1f;
constexpr float kWaterGrappleTime = 20.0f;
// The water grapple warp's spans.
constexpr DrawSpan kWaterWarpTime{0.5f, 2.5f};
constexpr DrawSpan kWaterWarpDistance{50.0f, 50.0f};
constexpr DrawSpan kWaterWarpAngle{30.0f, -15.0f};

}  // namespace

bool EV_MOVE_LEFT::Check(Bb& bb) { return !IsMoveState(bb, TorikoState::MOVE_LEFT); }
int32_t EV_MOVE_LEFT::Run(Bb& bb)
{
    RequestState(bb, TorikoState::MOVE_LEFT, kTutorialStepTime);
    return kSuccess;
}

bool EV_MOVE_RIGHT::Check(Bb& bb) { return !IsMoveState(bb, TorikoState::MOVE_RIGHT); }
int32_t EV_MOVE_RIGHT::Run(Bb& bb)
{
    RequestState(bb, TorikoState::MOVE_RIGHT, kTutorialStepTime);
    return kSuccess;
}

bool GRASP::Check(Bb& bb) { return IsActLinked(bb); }
int32_t GRASP::Run(Bb& bb)
{
    RequestState(bb, TorikoState::GRASP, 0.0f);
    return kSuccess;
}

int32_t BUDDY_TO_SAFE::Run(Bb& bb)
{
    RequestState(bb, TorikoState::BUDDY_TO_SAFE, kBuddyToSafeTime);
    return kSuccess;
}

bool CHECK_STATUS::Check(Bb& bb) { return HasTimeLeft(bb); }
int32_t CHECK_STATUS::Run(Bb& bb) { return RunCheckStatus(bb) ? kSuccess : kFailure; }

bool MORROW_REACTION::Check(Bb& bb) { return bb.FindBool(KeysBC::MorrowShot); }
int32_t MORROW_REACTION::Run(Bb& bb)
{
    RequestState(bb, TorikoState::MORROW_REACTION, kReactionHold);
    return kSuccess;
}

bool DAMAGE_REACTION_L::Check(Bb& bb) { return IsStunned(bb); }
int32_t DAMAGE_REACTION_L::Run(Bb& bb)
{
    RunStunReaction(bb);
    return kSuccess;
}

bool DEAD_REACTION::Check(Bb& bb) { return IsDead(bb); }
int32_t DEAD_REACTION::Run(Bb& bb)
{
    RequestState(bb, TorikoState::DEAD_REACTION, kReactionHold);
    return kSuccess;
}

bool MOVE_TO_TARGET::Check(Bb& bb) { return IsTargetAtLeast(bb, kApproachRange); }
int32_t MOVE_TO_TARGET::Run(Bb& bb)
{
    RunMoveToTarget(bb);
    return kSuccess;
}

bool FAST_MOVE_TO_TARGET::Check(Bb& bb) { return IsTargetAtLeast(bb, kApproachRange); }
int32_t FAST_MOVE_TO_TARGET::Run(Bb& bb)
{
    RunMoveToTarget(bb);
    bb.GetInt(KeysBC::MoveState) = TorikoState::FAST_MOVE_TO_TARGET;
    return kSuccess;
}

bool STAND_GRAPPLE::Check(Bb& bb)
{
    return !bb.FindBool(KeysBC::PlayerViewBlocked) && IsTargetNear(bb, kStandGrappleRange) &&
           bb.FindInt(KeysBC::ActionCounter) > kStandGrappleCounter;
}
int32_t STAND_GRAPPLE::Run(Bb& bb)
{
    // Right after the start-up state, one decision in two holds back.
    if (bb.GetInt(KeysBC::PreviousMoveState) == TorikoState::INIT && DrawFirstOfTwo())
        return kFailure;
    RunGrappleOrSqueal(bb, TorikoState::STAND_GRAPPLE, kActionTime);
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
    RunGrappleOrSqueal(bb, TorikoState::WATER_GRAPPLE, kWaterGrappleTime);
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
    const float d = bb.GetFloat(KeysBC::DistanceToTarget);
    if (d < kLockedGrappleBelow)
        RequestAttack(bb, TorikoState::STAND_GRAPPLE, kActionTime);
    else if (d < kLockedAttackBelow)
        RequestAttack(bb, TorikoState::ATTACK, kActionTime);
    else if (d < kLockedAttack2Below)
        RequestAttack(bb, TorikoState::ATTACK2, kActionTime);
    else
        RequestState(bb, TorikoState::MOVE_TO_TARGET, kActionTime);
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

bool SAFE_WARP::Check(Bb& bb)
{
    const bool blocked = bb.FindBool(KeysBC::PlayerViewBlocked);
    const int32_t frames = bb.FindInt(KeysBC::FramesSinceWarp);
    const float height = bb.FindFloat(KeysBC::HeightToTarget);
    return (bb.FindBool(KeysBC::PlayerZoneFlag) && !bb.FindBool(KeysBC::SameZoneAsPlayer) && blocked &&
            frames > kSafeWarpZoneFrames) ||
           (blocked && frames > kSafeWarpFrames) || height > kSafeWarpHeight || height < -kSafeWarpHeight;
}
int32_t SAFE_WARP::Run(Bb& bb)
{
    bb.GetInt(KeysBC::MoveState) = TorikoState::SAFE_WARP;
    RandomizeWanderParameters(bb);
    return kSuccess;
}

bool BUDDY_GRAPPLE::Check(Bb& bb)
{
    return bb.FindInt(KeysBC::TargetKind) == Act::kTargetPlayer &&
           bb.FindInt(KeysBC::ElapsedFrames) > kBuddyGrappleFrames &&
           bb.FindFloat(KeysBC::DistanceToCompanion) < bb.FindFloat(KeysBC::DistanceToPlayer) * kBuddyNearShare;
}
int32_t BUDDY_GRAPPLE::Run(Bb& bb)
{
    RequestState(bb, TorikoState::BUDDY_GRAPPLE, kNoTimeLimit);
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

bool DOWN_MOVE_TO_TARGET::Check(Bb& bb) { return TargetDownAndFree(bb); }
int32_t DOWN_MOVE_TO_TARGET::Run(Bb& bb)
{
    RunRushToDownedTarget(bb);
    return kSuccess;
}

bool MOVE_LEFT::Check(Bb& bb) { return SideStepApplies(bb, TorikoState::MOVE_RIGHT); }
int32_t MOVE_LEFT::Run(Bb& bb)
{
    RunSideStep(bb, TorikoState::MOVE_LEFT);
    return kSuccess;
}

bool MOVE_RIGHT::Check(Bb& bb) { return SideStepApplies(bb, TorikoState::MOVE_LEFT); }
int32_t MOVE_RIGHT::Run(Bb& bb)
{
    RunSideStep(bb, TorikoState::MOVE_RIGHT);
    return kSuccess;
}

bool WATER_GRAPPLE_WARP::Check(Bb& bb)
{
    return bb.FindInt(KeysBC::TargetGroundKind) > 0 &&
           Act::FindSharedModeIndex(bb, kWaterWarpSlot) != TorikoMode::DISABLED;
}
int32_t WATER_GRAPPLE_WARP::Run(Bb& bb)
{
    RequestState(bb, TorikoState::WATER_GRAPPLE_WARP, Draw(kWaterWarpTime));
    bb.GetFloat(KeysBC::MoveDistance) = Draw(kWaterWarpDistance);
    bb.GetFloat(KeysBC::MoveAngle) = Draw(kWaterWarpAngle);
    return kSuccess;
}

bool SQUEAL::Check(Bb& bb) { return IsTargetAtLeast(bb, kSquealRange); }
int32_t SQUEAL::Run(Bb& bb)
{
    RunSqueal(bb);
    return kSuccess;
}

bool ATTACK::Check(Bb& bb)
{
    const float d = bb.FindFloat(KeysBC::DistanceToTarget);
    return kAttackNearest < d && d < kAttackFarthest && bb.FindFloat(KeysBC::AngleToTarget) <= kAttackDegrees;
}
int32_t ATTACK::Run(Bb& bb)
{
    if (bb.GetUInt(KeysBC::OtherAttackerCount) >= 1) {
        RequestState(bb, TorikoState::SQUEAL, kActionTime);
        bb.GetInt(KeysBC::ActionCounter) = 0;
        return kSuccess;
    }
    const float d = bb.GetFloat(KeysBC::DistanceToTarget);
    int32_t state = TorikoState::SQUEAL;
    if (d < kAttackSplit)
        state = TorikoState::ATTACK;
    else if (d < kAttack2Farthest && bb.GetInt(KeysBC::ActionCounter) > kAttack2Counter)
        state = TorikoState::ATTACK2;
    RequestAttack(bb, state, kActionTime);
    return kSuccess;
}

}  // namespace CharacterAct::TORIKO_ComBehavior
