// KAGOME's moves and turns around its target, the spacing from a close
// enemy, the fall when the target is far below, the safety warp, the switch
// to the companion and the stand when nothing else applies.
#include "character/act/blackboard.h"
#include "act/ghost_tree_helpers.h"
#include "act/group_b/kagome/kagome_leaves.h"
#include "act/group_b/kagome/kagome_names.h"
#include "act/group_b/kagome/kagome_node_steps.h"
#include "act/group_b/kagome/kagome_selectors.h"
#include "act/group_bc_keys.h"
#include "act/sensor_pass.h"

namespace CharacterAct::KAGOME_ComBehavior {
namespace {

// Closer than this to the target KAGOME backs away.
constexpr float kBackAwayDistance = 400.0f;
// Every ground move lasts its drawn part plus this.
constexpr float kMoveTimeBase = 3.033f;
// The drawn parts (draw * scale + base) of the moves' limits.
constexpr DrawSpan kBackwardTime{1.0f, 0.0f};
constexpr DrawSpan kToTargetTime{1.0f, 1.0f};
constexpr DrawSpan kSidewaysTime{2.0f, 1.0f};
// Rising lasts 2-4 s.
constexpr DrawSpan kUpTime{2.0f, 2.0f};
// Sinking lasts its drawn part plus this.
constexpr float kDownTimeBase = 1.3f;
constexpr DrawSpan kDownTime{1.0f, 1.0f};
constexpr DrawSpan kTooHighTime{1.0f, 2.0f};
// At this height above the ground KAGOME may sink.
constexpr float kSinkHeight = 190.0f;
// Turn towards the target beyond this bearing (degrees).
constexpr float kTurnBearing = 45.0f;
// The target is too far below when its depth times this exceeds the
// horizontal distance.
constexpr float kTooHighFactor = -2.0f;
// Another enemy closer than this is too close.
constexpr float kOverlapDistance = 45.0f;
// The enemy's bearing sectors (degrees): ahead, beside, behind.
constexpr float kOverlapAhead = 30.0f;
constexpr float kOverlapBehind = 150.0f;
// A companion at less than this share of the player's distance is taken.
constexpr float kBuddyShare = 0.5f;
// Frames of attacking the player before the companion may be taken.
constexpr int32_t kBuddyGrappleFrames = 900;
// The safety warp: out of sight in another zone, long out of sight, or a
// target far above or below.
constexpr int32_t kSafeWarpZoneFrames = 90;
constexpr int32_t kSafeWarpFrames = 240;
constexpr float kSafeWarpHeight = 500.0f;
// MOVE_UP_DOWN's weights: a move in the draw, or left out of it.
constexpr int32_t kInTheDraw = 1;
constexpr int32_t kOutOfTheDraw = 0;
// Priorities of OVERLAP_CHECK's children: the side to move to goes first.
constexpr int32_t kChosenSide = 1;
constexpr int32_t kOtherSide = 0;

int32_t RequestMove(Act::Blackboard& blackboard, int32_t state, float time)
{
    RequestState(blackboard, state, time);
    return Act::kBehaviorSuccess;
}

bool IsTargetFarBelow(const Act::Blackboard& blackboard)
{
    return blackboard.FindFloat(KeysBC::HeightToTarget) * kTooHighFactor >
           blackboard.FindFloat(KeysBC::HorizontalDistanceToTarget);
}

int32_t SidePriority(bool chosen) { return chosen ? kChosenSide : kOtherSide; }

}  // namespace

bool MOVE_BACKWARD::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindFloat(KeysBC::DistanceToTarget) < kBackAwayDistance;
}

int32_t MOVE_BACKWARD::Run(Act::Blackboard& blackboard)
{
    return RequestMove(blackboard, KagomeState::MOVE_BACKWARD, Draw(kBackwardTime) + kMoveTimeBase);
}

int32_t MOVE_TO_TARGET::Run(Act::Blackboard& blackboard)
{
    return RequestMove(blackboard, KagomeState::MOVE_TO_TARGET, Draw(kToTargetTime) + kMoveTimeBase);
}

int32_t MOVE_LEFT::Run(Act::Blackboard& blackboard)
{
    return RequestMove(blackboard, KagomeState::MOVE_LEFT, Draw(kSidewaysTime) + kMoveTimeBase);
}

int32_t MOVE_RIGHT::Run(Act::Blackboard& blackboard)
{
    return RequestMove(blackboard, KagomeState::MOVE_RIGHT, Draw(kSidewaysTime) + kMoveTimeBase);
}

int32_t MOVE_UP::Run(Act::Blackboard& blackboard) { return RequestMove(blackboard, KagomeState::MOVE_UP, Draw(kUpTime)); }

bool MOVE_DOWN::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindFloat(KeysBC::HeightAboveGround) >= kSinkHeight;
}

int32_t MOVE_DOWN::Run(Act::Blackboard& blackboard)
{
    return RequestMove(blackboard, KagomeState::MOVE_DOWN, Draw(kDownTime) + kDownTimeBase);
}

bool TOO_HIGH_CHECK::Check(Act::Blackboard& blackboard) { return IsTargetFarBelow(blackboard); }

int32_t TOO_HIGH_CHECK::Run(Act::Blackboard& blackboard)
{
    return RequestMove(blackboard, KagomeState::MOVE_DOWN, Draw(kTooHighTime) + kDownTimeBase);
}

bool TURN_LEFT::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindFloat(KeysBC::SignedAngleToTarget) < -kTurnBearing;
}

int32_t TURN_LEFT::Run(Act::Blackboard& blackboard)
{
    return RequestMove(blackboard, KagomeState::TURN_LEFT, kLongTimeLimit);
}

bool TURN_RIGHT::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindFloat(KeysBC::SignedAngleToTarget) > kTurnBearing;
}

int32_t TURN_RIGHT::Run(Act::Blackboard& blackboard)
{
    return RequestMove(blackboard, KagomeState::TURN_RIGHT, kLongTimeLimit);
}

int32_t MOVE_UP_DOWN::Run(Act::Blackboard& blackboard)
{
    Weigh({IsTargetFarBelow(blackboard) ? kInTheDraw : kOutOfTheDraw, kInTheDraw});
    return RandomBehaviorSelector::Run(blackboard);
}

bool OVERLAP_CHECK::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindUInt(KeysBC::EnemyCount) > 1 &&
           blackboard.FindFloat(KeysBC::DistanceToNearestEnemy) < kOverlapDistance;
}

int32_t OVERLAP_CHECK::Run(Act::Blackboard& blackboard)
{
    const float x = blackboard.GetFloat(KeysBC::SignedAngleToNearestEnemy);
    Weigh({SidePriority(x >= -kOverlapAhead && x <= kOverlapAhead),
           SidePriority(x > kOverlapAhead && x < kOverlapBehind),
           SidePriority(x > -kOverlapBehind && x < -kOverlapAhead),
           SidePriority(x >= kOverlapBehind || x <= -kOverlapBehind)});
    return PriorityBehaviorSelector::Run(blackboard);
}

bool SAFE_WARP::Check(Act::Blackboard& blackboard)
{
    const bool hidden = blackboard.FindBool(KeysBC::PlayerViewBlocked);
    const int32_t frames = blackboard.FindInt(KeysBC::FramesSinceWarp);
    const float height = blackboard.FindFloat(KeysBC::HeightToTarget);
    const bool otherZone = blackboard.FindBool(KeysBC::PlayerZoneFlag) && !blackboard.FindBool(KeysBC::SameZoneAsPlayer);
    return (otherZone && hidden && frames > kSafeWarpZoneFrames) || (hidden && frames > kSafeWarpFrames) ||
           height > kSafeWarpHeight || height < -kSafeWarpHeight;
}

int32_t SAFE_WARP::Run(Act::Blackboard& blackboard)
{
    blackboard.GetInt(KeysBC::MoveState) = KagomeState::SAFE_WARP;
    RandomizeWanderParameters(blackboard);
    return Act::kBehaviorSuccess;
}

bool BUDDY_GRAPPLE::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindInt(KeysBC::TargetKind) == Act::kTargetPlayer &&
           blackboard.FindInt(KeysBC::ElapsedFrames) > kBuddyGrappleFrames &&
           blackboard.FindFloat(KeysBC::DistanceToCompanion) < blackboard.FindFloat(KeysBC::DistanceToPlayer) * kBuddyShare;
}

int32_t BUDDY_GRAPPLE::Run(Act::Blackboard& blackboard)
{
    return RequestMove(blackboard, KagomeState::BUDDY_GRAPPLE, kNoTimeLimit);
}

int32_t STAND::Run(Act::Blackboard& blackboard)
{
    return RequestMove(blackboard, KagomeState::STAND, StandTime(blackboard));
}

}  // namespace CharacterAct::KAGOME_ComBehavior
