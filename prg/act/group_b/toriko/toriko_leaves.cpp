// TORIKO's own decision leaves but the event, start-up and pad leaves: the
// companion's, the special shot's, the safety warp's and the attacks'
// checks and requests.
#include "character/act/blackboard.h"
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
constexpr float kApproachRange = 180.0f;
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
constexpr float kReactionHold = 100.0f;
constexpr float kBuddyToSafeTime = 0.1f;
// The water grapple warp's spans.
constexpr DrawSpan kWaterWarpTime{0.5f, 2.5f};
constexpr DrawSpan kWaterWarpDistance{50.0f, 50.0f};
constexpr DrawSpan kWaterWarpAngle{30.0f, -15.0f};

}  // namespace

int32_t BUDDY_TO_SAFE::Run(Bb& bb)
{
    RequestState(bb, TorikoState::BUDDY_TO_SAFE, kBuddyToSafeTime);
    return kSuccess;
}

bool MORROW_REACTION::Check(Bb& bb) { return bb.FindBool(KeysBC::MorrowShot); }
int32_t MORROW_REACTION::Run(Bb& bb)
{
    RequestState(bb, TorikoState::MORROW_REACTION, kReactionHold);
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
