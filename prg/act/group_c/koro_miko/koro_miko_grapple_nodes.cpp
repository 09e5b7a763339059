// KORO_MIKO's grapples that do not depend on the mode, and its free-mode
// nodes: the warp to a downed target, the warp grapple of its own mode,
// the safe warp when the player is out of reach, turning on the companion;
// the free stand, the double attack and the free-mode slide (which only
// the slide's own turn requests; see TARGET_SLIDE_MOVE_TURN).
#include "character/act/blackboard.h"
#include "act/ghost_tree_helpers.h"
#include "act/group_bc_keys.h"
#include "act/group_c/koro_miko/koro_miko_leaves.h"
#include "act/group_c/koro_miko/koro_miko_names.h"
#include "act/group_c/koro_miko/koro_miko_node_steps.h"
#include "act/group_c/koro_miko/koro_miko_selectors.h"
#include "act/sensor_pass.h"

namespace CharacterAct::KORO_MIKO_ComBehavior {
namespace {

// A downed target is warped to from this far, grappled nearer.
constexpr float kDownGrappleRange = 250.0f;
constexpr DrawSpan kDownWarpTime{1.0f, 1.0f};
constexpr DrawSpan kDownWarpDistance{50.0f, 150.0f};
constexpr DrawSpan kDownWarpBearing{50.0f, -25.0f};
constexpr float kDownGrappleTime = 10.0f;
// The warp grapple: in front of the target, 300-350 away; the gauge it
// leaves.
constexpr float kWarpGrappleTime = 100.0f;
constexpr DrawSpan kWarpGrappleDistance{50.0f, 300.0f};
constexpr int32_t kWarpGrappleGauge = 400;
// The companion is turned on this many frames after the last time, when
// it is nearer than this share of the player's distance.
constexpr int32_t kBuddyGrappleFrames = 900;
constexpr float kBuddyNearShare = 0.5f;
// The free-mode slide.
constexpr float kSlideFacingAngle = 60.0f;
constexpr float kSlideRange = 300.0f;
constexpr float kSlideTime = 100.0f;
constexpr float kSlideAttackTime = 10.0f;
constexpr float kSlideTurnAngle = 120.0f;
constexpr float kSlideTurnTime = 10.0f;
constexpr DrawSpan kSlideWarpTime{0.5f, 1.5f};
constexpr DrawSpan kSlideWarpDistance{50.0f, 350.0f};
constexpr DrawSpan kSlideWarpBearing{50.0f, -25.0f};
constexpr DrawSpan kFreeStandTime{1.0f, 1.0f};
constexpr float kFreeAttackTime = 30.0f;

bool IsDownAlone(const Act::Blackboard& bb)
{
    return bb.FindUInt(KeysBC::OtherAttackerCount) == 0 && bb.FindBool(KeysBC::TargetDown);
}

}  // namespace

bool DOWN_GRAPPLE_WARP::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindFloat(KeysBC::DistanceToTarget) >= kDownGrappleRange && IsDownAlone(blackboard);
}

int32_t DOWN_GRAPPLE_WARP::Run(Act::Blackboard& blackboard)
{
    RequestState(blackboard, KoroState::DOWN_GRAPPLE_WARP, Draw(kDownWarpTime));
    blackboard.GetFloat(KeysBC::MoveDistance) = Draw(kDownWarpDistance);
    blackboard.GetFloat(KeysBC::MoveAngle) = Draw(kDownWarpBearing);
    return Act::kBehaviorSuccess;
}

bool DOWN_GRAPPLE::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindFloat(KeysBC::DistanceToTarget) < kDownGrappleRange && IsDownAlone(blackboard);
}

int32_t DOWN_GRAPPLE::Run(Act::Blackboard& blackboard)
{
    RequestState(blackboard, KoroState::DOWN_GRAPPLE, kDownGrappleTime);
    blackboard.GetInt(KeysBC::ActionCounter) = 0;
    return Act::kBehaviorSuccess;
}

bool WARP_GRAPPLE::Check(Act::Blackboard& blackboard) { return IsInMode(blackboard, KoroMode::WARP_GRAPPLE); }

int32_t WARP_GRAPPLE::Run(Act::Blackboard& blackboard)
{
    RequestState(blackboard, KoroState::WARP_GRAPPLE, kWarpGrappleTime);
    blackboard.GetFloat(KeysBC::MoveDistance) = Draw(kWarpGrappleDistance);
    blackboard.GetFloat(KeysBC::MoveAngle) = 0.0f;
    blackboard.GetInt(KeysBC::Mode) = KoroMode::NOTICE;
    blackboard.GetInt(KeysBC::ModeCounter) = kWarpGrappleGauge;
    return Act::kBehaviorSuccess;
}

bool SAFE_WARP::Check(Act::Blackboard& blackboard) { return GhostTree::IsSafeWarpDue(blackboard); }

int32_t SAFE_WARP::Run(Act::Blackboard& blackboard)
{
    blackboard.GetInt(KeysBC::MoveState) = KoroState::SAFE_WARP;
    RandomizeWanderParameters(blackboard);
    return Act::kBehaviorSuccess;
}

bool BUDDY_GRAPPLE::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindInt(KeysBC::TargetKind) == Act::kTargetPlayer &&
           blackboard.FindInt(KeysBC::ElapsedFrames) > kBuddyGrappleFrames &&
           blackboard.FindFloat(KeysBC::DistanceToCompanion) <
               kBuddyNearShare * blackboard.FindFloat(KeysBC::DistanceToPlayer);
}

int32_t BUDDY_GRAPPLE::Run(Act::Blackboard& blackboard)
{
    RequestState(blackboard, KoroState::BUDDY_GRAPPLE, kNoTimeLimit);
    return Act::kBehaviorSuccess;
}

bool FREE_MODE::Check(Act::Blackboard& blackboard) { return IsInMode(blackboard, KoroMode::FREE); }

bool FREE_MOVE_SLIDE::Check(Act::Blackboard& blackboard)
{
    const int32_t state = blackboard.FindInt(KeysBC::MoveState);
    return blackboard.FindFloat(KeysBC::TargetAngleToSelf) < kSlideFacingAngle &&
           (state == KoroState::FREE_SLIDE_BEFORE_TURN_LEFT || state == KoroState::FREE_SLIDE_BEFORE_TURN_RIGHT ||
            state == KoroState::WAIT_WARP_RANDOM);
}

int32_t FREE_MOVE_SLIDE::Run(Act::Blackboard& blackboard)
{
    if (blackboard.GetFloat(KeysBC::HorizontalDistanceToTarget) > kSlideRange)
        RequestState(blackboard, KoroState::FREE_MOVE_SLIDE, kSlideTime);
    else
        RequestState(blackboard, KoroState::ATTACK, kSlideAttackTime);
    blackboard.GetInt(KeysBC::ActionVariant) = 0;
    return Act::kBehaviorSuccess;
}

bool TARGET_SLIDE_MOVE_TURN::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindInt(KeysBC::ModeCounter) >= kGaugeFull;
}

int32_t TARGET_SLIDE_MOVE_TURN::Run(Act::Blackboard& blackboard)
{
    if (blackboard.GetFloat(KeysBC::AngleToTarget) > kSlideTurnAngle) {
        // Built as the tree has it: the unsigned angle is never below 0, so
        // this always turns right (and the node never passes in play).
        const bool left = blackboard.GetFloat(KeysBC::TargetAngleToSelf) < 0.0f;
        const int32_t state = left ? KoroState::FREE_SLIDE_BEFORE_TURN_LEFT : KoroState::FREE_SLIDE_BEFORE_TURN_RIGHT;
        RequestState(blackboard, state, kSlideTurnTime);
        return Act::kBehaviorSuccess;
    }
    RequestState(blackboard, KoroState::WAIT_WARP_RANDOM, Draw(kSlideWarpTime));
    blackboard.GetFloat(KeysBC::MoveDistance) = Draw(kSlideWarpDistance);
    blackboard.GetFloat(KeysBC::MoveAngle) = Draw(kSlideWarpBearing);
    return Act::kBehaviorSuccess;
}

bool FREE_STAND::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindInt(KeysBC::MoveState) != KoroState::FREE_STAND;
}

int32_t FREE_STAND::Run(Act::Blackboard& blackboard)
{
    RequestState(blackboard, KoroState::FREE_STAND, Draw(kFreeStandTime));
    return Act::kBehaviorSuccess;
}

bool FREE_INV_ATTACK::Check(Act::Blackboard& blackboard) { return IsTargetFree(blackboard); }

// The free mode's double attack leaves the attack urge as it is.
int32_t FREE_INV_ATTACK::Run(Act::Blackboard& blackboard)
{
    RequestState(blackboard, KoroState::INV_DOUBLE_ATTACK, kFreeAttackTime);
    return Act::kBehaviorSuccess;
}

bool FREE_MOVE_SLIDE_TRANSITION::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindInt(KeysBC::MoveState) == KoroState::FREE_MOVE_SLIDE;
}

}  // namespace CharacterAct::KORO_MIKO_ComBehavior
