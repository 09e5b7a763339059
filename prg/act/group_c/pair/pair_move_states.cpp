#include "act/group_c/pair/pair_move_states.h"

#include "character/act/blackboard.h"
#include "act/group_bc_keys.h"
#include "act/group_c/pair/pair_frame_steps.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "character/motion/animation/character_animation_object.h"
#include "qmgl/core/math/random_index.h"

namespace CharacterAct::PairMove {
namespace {

using Character::MoveState;

// Motions.
constexpr int32_t kPairIdleMotion = 1;
constexpr int32_t kFormMotion = 22;
// Speeds: the back slide and its brake, the guard approach, the hiding
// trick's brake.
constexpr float kSlideSpeed = 200.0f;
constexpr float kSlideBrakeSpeed = 100.0f;
constexpr float kSlideBrake = -100.0f;
constexpr float kGuardApproachSpeed = 200.0f;
constexpr float kHakoBrake = -600.0f;
// The back slide's times.
constexpr float kSlideHideAt = 0.5f;
constexpr float kSlideShowAt = 1.6666667f;
constexpr float kSlideBrakeAt = 2.1666667f;
constexpr float kSlideEndAt = 3.1666667f;
// The mirror attack's sound time and lock-on cool-down (1500 and up to 599 more).
constexpr float kMirrorSeAt = 0.33333334f;
constexpr int32_t kMirrorCooldownBase = 1500;
constexpr int32_t kMirrorCooldownSpan = 600;
// The hit warp: d - (angle + this) ahead of the target.
constexpr float kHitWarpMargin = 100.0f;
// The hiding trick: the hide, the slides' show, the brake's decisions, the
// closer's show; the slides' right angle.
constexpr float kHakoHideAt = 1.3333334f;
constexpr float kHakoShowAt = 0.33333334f;
constexpr uint32_t kHakoStopDecisions = 15;
constexpr float kHakoCloserShowAt = 3.3333335f;
constexpr float kQuarterTurn = 1.5707964f;
// The event states from the kind's first one.
enum EventOffset : int32_t {
    kEventStand,
    kEventStandTurn,
    kEventHide,
    kEventSlideRight,
    kEventSlideLeft,
    kEventStop,
    kEventCloser,
};

bool InWindow(const PairMoveFrame& f, const FrameWindow& w) { return IsTimeWithin(f, w.low, w.high, w.unit); }

}  // namespace

void HitWarp(const PairMoveFrame& f)
{
    if (!f.HasTarget())
        return;
    const float d = Character::CharacterObject::DistanceTo(&f.Self(), f.context.target);
    const float a = f.blackboard->FindFloat(KeysBC::AngleToTarget);
    PlaceAheadOfTarget(f, 0.0f, d - (a + kHitWarpMargin), true);
}

void HitWarpWhenShot(const PairMoveFrame& f)
{
    const Act::Blackboard& bb = *f.blackboard;
    if (bb.FindBool(KeysBC::ShotHit) && !bb.FindBool(KeysBC::Stunned))
        HitWarp(f);
}

void RunSideMove(const PairMoveFrame& f, const SideMoveTimes& times, bool guard, bool left)
{
    const int32_t idle = guard ? kGuardStandMotion : kStandMotion;
    if (f.entered) {
        Reset(f, kAirChase, MoveState::kFacePlayer);
        if (guard)
            SetResistance(f, kGuardResistance);
        PlayForced(f, idle);
    }
    if (!f.HasTarget()) {
        Play(f, idle);
        return;
    }
    if (Passed(f, times.start)) {
        PostEffect(f, kPostEffectSlide);
        Ramp(f, 0.0f, kSideRunSpeed, kSideRunSpeed);
        AimSide(f, left ? -SideAngle(f) : SideAngle(f));
    }
    if (InWindow(f, times.circleOff))
        f.Self().flags |= kFlagCircleOff;
    if (Passed(f, times.brake))
        Ramp(f, 0.0f, kSideRunBrakeSpeed, kSideRunBrake);
    if (Passed(f, times.end)) {
        PostEffect(f, kPostEffectPlain);
        SetFacing(f, MoveState::kFacePlayer);
        Finish(f);
        Play(f, idle);
    }
    if (times.hitWarps)
        HitWarpWhenShot(f);
}

void RunBackSlide(const PairMoveFrame& f, const FrameWindow& circleOff)
{
    if (f.entered) {
        Reset(f, kGroundChase, MoveState::kFacePlayer);
        PlayForced(f, kStandMotion);
        Ramp(f, 0.0f, kSlideSpeed, kSlideSpeed);
        AimAway(f);
        PostEffect(f, kPostEffectSlide);
    }
    if (!f.HasTarget()) {
        Play(f, kStandMotion);
        return;
    }
    if (InWindow(f, circleOff))
        f.Self().flags |= kFlagCircleOff;
    if (Passed(f, kSlideHideAt))
        HideForWarp(f);
    if (Passed(f, kSlideShowAt)) {
        Reappear(f, kPostEffectSlide);
        SetSpeed(f, kSlideBrakeSpeed);
        AimAway(f);
    }
    if (Passed(f, kSlideBrakeAt)) {
        Ramp(f, 0.0f, kSlideBrakeSpeed, kSlideBrake);
        SetSpeed(f, kSlideBrakeSpeed);
    }
    if (Passed(f, kSlideEndAt)) {
        PostEffect(f, kPostEffectPlain);
        SetFacing(f, MoveState::kFacePlayer);
        Finish(f);
        Play(f, kStandMotion);
    }
}

void RunGuardApproach(const PairMoveFrame& f, float brake, float end, bool hitWarps)
{
    if (f.entered) {
        Reset(f, kGroundChase, MoveState::kFacePlayer);
        SetResistance(f, kGuardResistance);
        PlayForced(f, kGuardStandMotion);
        Ramp(f, 0.0f, kGuardApproachSpeed, kGuardApproachSpeed);
        return;
    }
    AimAtTarget(f);
    if (f.blackboard->FindFloat(KeysBC::DistanceToTarget) < kArrivalDistance)
        Finish(f);
    if (Passed(f, brake))
        f.context.moveState->acceleration = -kGuardApproachSpeed;
    if (Passed(f, end))
        Finish(f);
    if (hitWarps)
        HitWarpWhenShot(f);
}

void RunTurn(const PairMoveFrame& f, int32_t motion)
{
    if (f.entered) {
        Reset(f, kGroundChase, MoveState::kFaceNothing);
        PlayForced(f, motion);
    } else if (f.ended) {
        Finish(f);
        Play(f, kStandMotion);
    }
}

void RunMirrorAttack(const PairMoveFrame& f, int32_t se)
{
    if (f.entered) {
        Reset(f, kGroundChase, MoveState::kFacePlayer);
        PlayForced(f, kMirrorMotion);
        f.blackboard->GetInt(KeysBC::ModeCounter) = kMirrorCooldownBase + Math::RandomIndex(kMirrorCooldownSpan);
        return;
    }
    const int32_t m = f.Motion();
    if (m == kMirrorMotion) {
        const bool locked = Character::ActContext::IsTargetPartLocked(f.context, kMirrorPart);
        if (locked)
            f.Self().flags |= kFlagPartLocked;
        else
            f.Self().flags &= ~kFlagPartLocked;
        if (Passed(f, kMirrorSeAt))
            PlaySe(f, se);
        if (f.ended) {
            if (locked)
                f.Self().flags &= ~kFlagPartLocked;
            PlayForced(f, locked ? kMirrorHitMotion : kMirrorMissMotion);
        }
    } else if (m == kMirrorHitMotion || m == kMirrorMissMotion) {
        if (f.ended)
            PlayForced(f, kMirrorCloseMotion);
    } else if (f.ended) {
        Finish(f);
    }
}

void RunModeChange(const PairMoveFrame& f, float hideAt, float showAt, int32_t guardMode)
{
    Act::Blackboard& bb = *f.blackboard;
    if (f.entered) {
        Reset(f, kGroundChase, MoveState::kFaceNothing);
        PlayForced(f, kStandMotion);
    }
    if (f.Motion() == kStandMotion) {
        if (Passed(f, hideAt))
            HideForWarp(f);
        if (IsClear(f)) {
            PlaceAheadOfTarget(f, bb.FindFloat(KeysBC::SignedAngleToTarget) * GhostMove::kDegreesToRadians,
                               bb.FindFloat(KeysBC::MoveDistance), true);
            PlayForced(f, kFormMotion);
        }
    } else if (f.Motion() == kFormMotion) {
        if (Passed(f, showAt)) {
            Reappear(f);
            SetResistance(f, kGuardResistance);
            bb.GetInt(KeysBC::Mode) = guardMode;
        }
        if (IsOpaque(f))
            PlayForced(f, kGuardStandMotion);
    }
}

namespace {

void RunHakoHide(const PairMoveFrame& f)
{
    if (f.entered) {
        Reset(f, kGroundChase, MoveState::kFacePlayer);
        PlayForced(f, kMirrorCloseMotion);
    }
    if (Passed(f, kHakoHideAt) && f.Motion() == kMirrorCloseMotion)
        Hide(f);
    if (IsClear(f))
        Play(f, kPairIdleMotion);
}

void RunHakoSlide(const PairMoveFrame& f, bool right)
{
    if (f.entered) {
        Reset(f, kAirChase, MoveState::kFaceNothing);
        PlayForced(f, kPairIdleMotion);
    }
    if (!f.HasTarget()) {
        Play(f, kStandMotion);
        return;
    }
    f.Self().flags |= kFlagCircleOff;
    if (Passed(f, kHakoShowAt)) {
        GhostMove::FadeIn(f, kWarpFade);
        f.Self().flags |= kFlagShown;
        Ramp(f, 0.0f, kSideRunSpeed, kSideRunSpeed);
        AimSide(f, right ? kQuarterTurn : -kQuarterTurn);
    }
}

void RunHakoStop(const PairMoveFrame& f)
{
    uint32_t& decisions = f.blackboard->GetUInt(KeysBC::DecisionCount);
    if (f.entered) {
        f.context.moveState->SetMode(kGroundChase);
        SetFacing(f, MoveState::kFaceNothing);
        PlayForced(f, kPairIdleMotion);
        Hide(f);
        Ramp(f, 0.0f, kSideRunSpeed, kHakoBrake);
        decisions = 0;
    }
    if (decisions == kHakoStopDecisions)
        Play(f, kPairIdleMotion);
}

void RunHakoCloser(const PairMoveFrame& f)
{
    if (f.entered) {
        Reset(f, kGroundChase, MoveState::kFacePlayer);
        Play(f, kBoxMotion);
        GhostMove::FadeIn(f, kWarpFade);
    }
    if (Passed(f, kHakoCloserShowAt) && f.Motion() == kBoxMotion)
        f.Self().flags |= kFlagShown;
}

}  // namespace

void RunEventStand(const PairMoveFrame& f, int32_t face)
{
    if (f.entered)
        Reset(f, kGroundChase, face);
    Play(f, kStandMotion);
}

bool RunEventState(const PairMoveFrame& f, int32_t firstEventState)
{
    // Compare before subtracting: a state far below the first would overflow the difference.
    if (f.state < firstEventState || f.state > firstEventState + kEventCloser)
        return false;
    const int32_t event = f.state - firstEventState;
    switch (event) {
    case kEventStand:
        RunEventStand(f, MoveState::kFaceNothing);
        return true;
    case kEventStandTurn:
        RunEventStand(f, MoveState::kFacePlayer);
        return true;
    case kEventHide:
        RunHakoHide(f);
        return true;
    case kEventSlideRight:
    case kEventSlideLeft:
        RunHakoSlide(f, event == kEventSlideRight);
        return true;
    case kEventStop:
        RunHakoStop(f);
        return true;
    case kEventCloser:
        RunHakoCloser(f);
        return true;
    default:
        return false;
    }
}

void TakePartnersPlace(const PairMoveFrame& f, float takePlaceAt)
{
    Act::Blackboard& bb = *f.blackboard;
    // Without a partner the point lies at the no-ground height, which the
    // placement refuses: the character warps in place.
    if (Passed(f, takePlaceAt))
        FaceTargetFrom(f, bb.FindVector(KeysBC::ActTargetPosition));
    if (f.ended) {
        PlayForced(f, kMirrorCloseMotion);
        Reappear(f);
        bb.GetInt(KeysBC::Mode) = kNormalMode;
        Finish(f);
    }
}

void StretchLungeBeyond(const PairMoveFrame& f, float test, float reach, bool playing)
{
    const float h = f.blackboard->FindFloat(KeysBC::HorizontalDistanceToTarget);
    // An unkept scale reaches only the next motion start, which for a
    // playing lunge is its recovery: the stretch would never show.
    if (h > test)
        f.context.animation->SetUniformRootAxisScale(h / reach, playing);
}

}  // namespace CharacterAct::PairMove
