// TORIKO_EX's own decision leaves but the event, start-up and pad leaves:
// the tutorial drills' requests, its stand grapple and its lock-on attack.
#include "character/act/blackboard.h"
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
constexpr float kDrillApproachBeyond = 300.0f;
constexpr float kDrillAttackWithin = 270.0f;
constexpr float kStandGrappleRange = 300.0f;
constexpr int32_t kStandGrappleCounter = 15;
constexpr float kLockedGrappleBelow = 200.0f;
// Time limits and spans.
constexpr float kActionTime = 10.0f;
constexpr float kDrillApproachTime = 100.0f;
constexpr float kDrillWarpDistance = 500.0f;
constexpr DrawSpan kDrillWarpTime{0.5f, 1.5f};
constexpr DrawSpan kDrillWarpAngle{30.0f, -15.0f};

}  // namespace

bool EV_CHECK_STATUS::Check(Bb& bb) { return HasTimeLeft(bb); }
int32_t EV_CHECK_STATUS::Run(Bb& bb) { return bb.GetBool(KeysBC::ShotHit) ? kFailure : kSuccess; }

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

bool STAND_GRAPPLE::Check(Bb& bb)
{
    return IsTargetNear(bb, kStandGrappleRange) && bb.FindInt(KeysBC::ActionCounter) > kStandGrappleCounter;
}
int32_t STAND_GRAPPLE::Run(Bb& bb)
{
    RunGrappleOrSqueal(bb, TorikoExState::STAND_GRAPPLE, kActionTime);
    return kSuccess;
}

int32_t LOCKED_ATTACK::Run(Bb& bb)
{
    if (bb.GetFloat(KeysBC::DistanceToTarget) < kLockedGrappleBelow) {
        RequestAttack(bb, TorikoExState::STAND_GRAPPLE, kActionTime);
    } else {
        RequestState(bb, TorikoExState::MOVE_TO_TARGET, kActionTime);
    }
    return kSuccess;
}

}  // namespace CharacterAct::TORIKO_EX_ComBehavior
