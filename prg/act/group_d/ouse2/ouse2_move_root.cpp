// OUSE2's movement root: the pass every act shares (the ISAME count, the
// hit sound, the grasp, the stop motions after an approach or a side move,
// the reappearance after a warp) and the stance, move, reaction and event
// acts. The warps, the attack, the grapple and the summons are in
// ouse2_warp_acts.cpp.
#include "act/group_d/ouse2/ouse2_move_root.h"

#include <algorithm>
#include <cmath>

#include "character/act/blackboard.h"
#include "act/group_d/group_d_keys.h"
#include "act/group_d/group_d_move_frame.h"
#include "act/group_d/ouse2/ouse2_behavior.h"
#include "act/group_d/ouse2/ouse2_move_steps.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "character/motion/animation/character_animation_object.h"
#include "character/navigation/ground_probes.h"
#include "qmgl/core/math/saturate_int.h"
#include "qmx/math/random.h"

namespace CharacterAct::OUSE2_MoveBehavior {
namespace {

using namespace GroupD;
namespace Ouse2Act = OUSE2_ComBehavior::Ouse2Act;

// "MODE_RETURN" raises the mode change flag (cleared at every act start);
// the HAKOGRASP slides raise the sliding one.

// Motions: approach (two), its stop; the side moves (two each) and their
// stops; turns; reactions; the dying ones; return; HAKOGRASP.
constexpr int32_t kApproachMotionA = 1;
constexpr int32_t kApproachMotionB = 2;
constexpr int32_t kApproachStopMotion = 3;
constexpr int32_t kLeftMotionA = 4;
constexpr int32_t kLeftMotionB = 5;
constexpr int32_t kLeftStopMotion = 6;
constexpr int32_t kRightMotionA = 7;
constexpr int32_t kRightMotionB = 8;
constexpr int32_t kRightStopMotion = 9;
constexpr int32_t kTurnLeftMotion = 10;
constexpr int32_t kTurnRightMotion = 11;
constexpr int32_t kReturnMotion = 13;
constexpr int32_t kReturnedMotion = 14;
constexpr int32_t kReturnOutMotion = 15;
constexpr int32_t kCloserMotion = 18;
constexpr int32_t kHakoGraspMotion = 20;
constexpr int32_t kReactionMotionA = 29;
constexpr int32_t kReactionMotionB = 30;
constexpr int32_t kDyingAirMotion = 31;
constexpr int32_t kDyingAirMotionB = 32;
constexpr int32_t kDyingLowMotion = 33;
constexpr int32_t kDyingEndMotion = 34;
constexpr int32_t kHakoGraspStopMotion = 37;
constexpr int32_t kSlideLeftMotion = 38;
constexpr int32_t kSlideRightMotion = 39;
// Sounds: a light hit, the return.
constexpr int32_t kSeLightHit = 60160;
constexpr int32_t kSeCloser = 60164;
constexpr int32_t kSeReturn = 60169;
// What a stop motion adds to the next act's time (seconds).
constexpr float kApproachStopTime = 3.367f;
constexpr float kSideStopTime = 2.667f;
// The appearance is over once its motion reaches this (seconds).
constexpr float kAppearEndAt = 1.0f;
// The fragment state row the appearance switches to.
constexpr int32_t kAppearFragmentRow = 0;
// A turn is over within this angle of the target (degrees).
constexpr float kTurnDoneAngle = 5.0f;
// An approach ends this close, a side move this close.
constexpr float kApproachEnd = 120.0f;
constexpr float kSideMoveEnd = 180.0f;
// Backing away: top speed and acceleration, braking in its last second.
constexpr float kBackAwaySpeed = 200.0f;
constexpr float kBackAwayBrakeTime = 1.0f;
// Side moves: top speed and acceleration; their motions carry OUSE2 twice
// their way.
constexpr float kSideSpeed = 10.0f;
constexpr float kSideMoveScale = 2.0f;
// The return sinks towards the ground below, to this height over it.
constexpr float kReturnSpeed = 20.0f;
constexpr float kReturnHeight = 123.0f;
// The dying fall: below this height the low motion and the ground mode.
constexpr float kDyingLowHeight = 113.839f;
// Fades (seconds): the death's, the return's (both from their motion's end
// minus the fade), HAKOGRASP's.
constexpr float kDeathFade = 1.0f;
constexpr float kReturnOutFade = 4.0f;
constexpr float kHakoFade = 0.4f;
constexpr float kHakoFadeAt = 1.0f / 3.0f;
// The slides carry OUSE2 eight times their motions' way.
constexpr float kSlideMoveScale = 8.0f;
// HAKOGRASP's stop coasts down from the speed it has.
constexpr float kHakoStopSpeed = 300.0f;

bool IsAnyOf(int32_t v, int32_t a, int32_t b) { return v == a || v == b; }

bool FinishingAct(int32_t act)
{
    switch (act) {
    case Ouse2Act::DEAD_REACTION:
    case Ouse2Act::MORROW_REACTION:
    case Ouse2Act::DAMAGE_REACTION:
    case Ouse2Act::ATTACK:
    case Ouse2Act::STAND_GRAPPLE:
    case Ouse2Act::MODE_RETURN:
    case Ouse2Act::MODE_RETURN_OUT:
    case Ouse2Act::SAFE_WARP: return true;
    default: return false;
    }
}

bool IsWarp(int32_t act)
{
    return (act >= Ouse2Act::WARP_RANDOM && act <= Ouse2Act::ATTACK_WARP) || act == Ouse2Act::SAFE_WARP;
}

void CountIsame(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    const int32_t present = Character::CharacterManager::CountOfType(kIsameType, false);
    bb.GetInt(ActKey::IsameCount) = present;
    int32_t& passes = bb.GetInt(ActKey::CounterC);
    passes = present > 0 ? 0 : Math::AddClamped(passes, 1);
}

// The grasp keeps the facing rule it had.
void RunGrasp(const MoveFrame& f)
{
    const int32_t follow = f.context.moveState->facingRule;
    ReleaseGrasp(f);
    SetFollow(f, follow);
}

// Finishes the previous act on a start pass; true when a stop motion now
// plays and the pass ends.
bool FinishPreviousAct(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    f.Self().flags &= ~kFlagModeChange;
    const bool interruptible = !bb.FindBool(ActKey::StrongHit) && !FinishingAct(f.act);
    const int32_t previous = bb.FindInt(ActKey::PreviousAct);
    int32_t stop = -1;
    float extra = 0.0f;
    if (IsWarp(previous)) {
        if (WaitsToReappear(f))
            ReappearAfterSafeWarp(f);
    } else if (previous == Ouse2Act::MOVE_TO_TARGET && IsAnyOf(f.Motion(), kApproachMotionA, kApproachMotionB)) {
        stop = kApproachStopMotion;
        extra = kApproachStopTime;
    } else if (previous == Ouse2Act::MOVE_LEFT && IsAnyOf(f.Motion(), kLeftMotionA, kLeftMotionB)) {
        stop = kLeftStopMotion;
        extra = kSideStopTime;
    } else if (previous == Ouse2Act::MOVE_RIGHT && IsAnyOf(f.Motion(), kRightMotionA, kRightMotionB)) {
        stop = kRightStopMotion;
        extra = kSideStopTime;
    }
    if (stop < 0 || !interruptible)
        return false;
    Play(f, stop);
    bb.GetFloat(ActKey::ActTimeLimit) += extra;
    return true;
}

void RunAppear(const MoveFrame& f)
{
    if (f.started) {
        EnterFree(f, kFollowPlayer);
        Character::ActContext::ChangeMotion(f.context, kStandMotion, 0.0f, true);
        f.Self().flags &= ~kFlagShown;
        Character::ActContext::SetTargetRow(f.context, kAppearFragmentRow);
        f.blackboard->GetInt(ActKey::Mode) = OUSE2_ComBehavior::Ouse2Mode::OUSE2_NORMAL_MODE;
        PostEffect(f, kPostEffectPlain);
        return;
    }
    if (f.Motion() != kStandMotion || AtOrPast(f, kAppearEndAt)) {
        f.Self().flags |= kFlagShown;
        EndAct(f);
    }
}

void RunTurn(const MoveFrame& f, int32_t motion)
{
    if (f.started) {
        EnterFree(f, kFollowNone);
        PlayForced(f, motion);
        return;
    }
    if (f.ended || std::fabs(f.blackboard->FindFloat(ActKey::TargetAngleSigned)) < kTurnDoneAngle)
        EndAct(f);
}

void RunApproach(const MoveFrame& f)
{
    if (f.started) {
        EnterFree(f, kFollowPlayer);
        Play(f, kApproachMotionA);
    }
    if (!f.HasTarget())
        Play(f, kStandMotion);
    else if (f.blackboard->FindFloat(ActKey::TargetDistance) < kApproachEnd)
        EndAct(f);
}

void RunBackAway(const MoveFrame& f)
{
    Character::MoveState& ms = *f.context.moveState;
    if (f.started) {
        EnterFree(f, kFollowPlayer);
        ms.maximumSpeed = kBackAwaySpeed;
        ms.acceleration = kBackAwaySpeed;
        const Math::Vector4 own = OwnPosition(f);
        // Without a target the point is its own position: it stays put
        // instead of reading through a missing target.
        Math::Vector4 point = own;
        if (f.HasTarget()) {
            const Math::Vector4 t = TargetPosition(f);
            point = Math::Vector4{own.x + (own.x - t.x), own.y, own.z + (own.z - t.z), 1.0f};
        }
        ms.SetTargetPoint(point);
        PlayForced(f, kStandMotion);
        return;
    }
    if (f.blackboard->FindFloat(ActKey::ActTimeLimit) < kBackAwayBrakeTime)
        ms.acceleration = -kBackAwaySpeed;
}

void RunSideMove(const MoveFrame& f, int32_t motion)
{
    Character::MoveState& ms = *f.context.moveState;
    if (f.started) {
        EnterFree(f, kFollowTargetPoint);
        Play(f, motion);
        ms.maximumSpeed = kSideSpeed;
        ms.acceleration = kSideSpeed;
        f.context.animation->SetUniformRootAxisScale(kSideMoveScale, false);
    }
    if (!f.HasTarget()) {
        Play(f, kStandMotion);
        return;
    }
    if (f.blackboard->FindFloat(ActKey::TargetDistance) < kSideMoveEnd)
        EndAct(f);
    const Math::Vector4 t = TargetPosition(f);
    ms.SetTargetPoint(Math::Vector4{t.x, t.y + kHoverHeight, t.z, 1.0f});
}

void RunDeath(const MoveFrame& f)
{
    const bool low = f.blackboard->FindFloat(ActKey::HeightAboveGround) < kDyingLowHeight;
    if (f.started) {
        // Low down it falls on the ground (the glide), else it hovers.
        if (low) {
            EnterGlide(f, kFollowNone);
            PlayForced(f, kDyingLowMotion);
        } else {
            EnterFree(f, kFollowNone);
            PlayForced(f, kDyingAirMotion);
        }
        f.Self().flags &= ~kFlagStrongHit;
        f.Self().flags |= kFlagDying;
        return;
    }
    if (IsAnyOf(f.Motion(), kDyingAirMotion, kDyingAirMotionB) && low)
        Play(f, kDyingLowMotion);
    if (FadesNearEnd(f, kDyingEndMotion, kDeathFade))
        PostEffect(f, kPostEffectVanished);
    EndWhenClear(f);
}

// While the hit flag is up: stop, face the target and stagger (one of two
// motions drawn); the flags go, so the next pass sees them clear.
void RunReaction(const MoveFrame& f, bool morrow)
{
    const bool hit = f.blackboard->FindBool(morrow ? ActKey::MorrowHit : ActKey::StrongHit);
    if (!hit) {
        if (OwnMotionEnded(f))
            EndAct(f);
        return;
    }
    EnterFree(f, kFollowTargetPoint);
    FaceTargetInPlace(f);
    const int32_t k = std::min(static_cast<int32_t>(2.0f * qmx::math::RandomFloat()), 1);
    const bool first = (k == 0) != morrow;
    PlayForced(f, first ? kReactionMotionA : kReactionMotionB);
    f.Self().flags &= ~kFlagStrongHit;
    if (morrow)
        f.Self().flags &= ~kFlagMorrowHit;
}

void RunReturn(const MoveFrame& f)
{
    Character::MoveState& ms = *f.context.moveState;
    if (f.started) {
        EnterFree(f, kFollowNone);
        PlayForced(f, kReturnMotion);
        PlaySe(f, kSeReturn);
        ms.maximumSpeed = kReturnSpeed;
        ms.acceleration = kReturnSpeed;
        Math::Vector4 ground = Character::SampleGround(OwnPosition(f));
        ground.y += kReturnHeight;
        ms.SetTargetPoint(ground);
        return;
    }
    if (f.context.animation->HasChainedMotion() && f.Motion() == kReturnedMotion)
        f.Self().flags |= kFlagModeChange;
}

void RunReturnOut(const MoveFrame& f)
{
    if (f.started) {
        EnterFree(f, kFollowPlayer);
        PlayForced(f, kReturnOutMotion);
        return;
    }
    if (FadesNearEnd(f, kReturnOutMotion, kReturnOutFade)) {
        f.Self().flags &= ~kFlagShown;
        PostEffect(f, kPostEffectVanished);
    }
    EndWhenClear(f);
}

void RunHakoGrasp(const MoveFrame& f)
{
    if (f.started) {
        EnterGlide(f, kFollowPlayer);
        Play(f, kHakoGraspMotion);
        f.Self().flags &= ~kFlagShown;
    }
    if (Passed(f, kHakoFadeAt) && f.Motion() == kHakoGraspMotion) {
        FadeOut(f, kHakoFade);
        PostEffect(f, kPostEffectVanished);
    }
    if (IsClear(f)) {
        Play(f, kHakoGraspStopMotion);
        EndAct(f);
    }
}

// The slides never end by themselves.
void RunSlide(const MoveFrame& f, int32_t motion)
{
    if (!f.started)
        return;
    EnterFree(f, kFollowPlayer);
    PlayForced(f, motion);
    f.Self().flags |= kFlagShown;
    f.context.animation->SetUniformRootAxisScale(kSlideMoveScale, false);
    FadeIn(f, kHakoFade);
    PostEffect(f, kPostEffectPlain);
    f.Self().flags |= kFlagSliding;
}

void RunHakoStop(const MoveFrame& f)
{
    if (f.started) {
        Character::MoveState& ms = *f.context.moveState;
        ms.SetMode(Character::MoveState::kFreeMoveMode);
        SetFollow(f, kFollowPlayer);
        PlayForced(f, kHakoGraspStopMotion);
        FadeOut(f, kHakoFade);
        f.Self().flags &= ~kFlagShown;
        ms.minimumSpeed = 0.0f;
        ms.maximumSpeed = kHakoStopSpeed;
        ms.acceleration = -kHakoStopSpeed;
    }
    if (Passed(f, kHakoFadeAt) && f.Motion() == kHakoGraspStopMotion) {
        EndAct(f);
        Play(f, kHakoGraspStopMotion);
    }
}

void RunCloser(const MoveFrame& f)
{
    if (f.started) {
        EnterFree(f, kFollowNone);
        Play(f, kCloserMotion);
        f.Self().flags |= kFlagShown;
        PlaySe(f, kSeCloser);
        FadeIn(f, kHakoFade);
        PostEffect(f, kPostEffectPlain);
    }
    if (f.Motion() == kHakoGraspStopMotion && f.ended)
        EndAct(f);
}

void RunPose(const MoveFrame& f, int32_t follow, bool forced)
{
    if (!f.started)
        return;
    EnterFree(f, follow);
    if (forced)
        PlayForced(f, kStandMotion);
    else
        Play(f, kStandMotion);
}

void RunAct(const MoveFrame& f)
{
    switch (f.act) {
    case Ouse2Act::INIT_APPEAR_MODE: RunAppear(f); return;
    case Ouse2Act::INIT:
        EnterFree(f, kFollowNone);
        f.blackboard->GetInt(ActKey::Mode) = OUSE2_ComBehavior::Ouse2Mode::OUSE2_NORMAL_MODE;
        EndAct(f);
        return;
    case Ouse2Act::STAND: RunPose(f, kFollowPlayer, false); return;
    case Ouse2Act::DEAD_REACTION: RunDeath(f); return;
    case Ouse2Act::MORROW_REACTION: RunReaction(f, true); return;
    case Ouse2Act::DAMAGE_REACTION: RunReaction(f, false); return;
    case Ouse2Act::TURN_LEFT: RunTurn(f, kTurnLeftMotion); return;
    case Ouse2Act::TURN_RIGHT: RunTurn(f, kTurnRightMotion); return;
    case Ouse2Act::MOVE_TO_TARGET: RunApproach(f); return;
    case Ouse2Act::MOVE_BACK: RunBackAway(f); return;
    case Ouse2Act::MOVE_LEFT: RunSideMove(f, kLeftMotionA); return;
    case Ouse2Act::MOVE_RIGHT: RunSideMove(f, kRightMotionA); return;
    case Ouse2Act::MODE_RETURN: RunReturn(f); return;
    case Ouse2Act::MODE_RETURN_OUT: RunReturnOut(f); return;
    case Ouse2Act::HAKOGRASP_ST: RunHakoGrasp(f); return;
    case Ouse2Act::HAKOGRASP_SLIDE_R: RunSlide(f, kSlideRightMotion); return;
    case Ouse2Act::HAKOGRASP_SLIDE_L: RunSlide(f, kSlideLeftMotion); return;
    case Ouse2Act::HAKOGRASP_STOP: RunHakoStop(f); return;
    case Ouse2Act::HAKOGRASP_CLOSER: RunCloser(f); return;
    case Ouse2Act::EVENT_CMN_STAND: RunPose(f, kFollowNone, true); return;
    case Ouse2Act::EVENT_CMN_STAND_TURN: RunPose(f, kFollowPlayer, true); return;
    default: RunPlacementAct(f); return;
    }
}

}  // namespace

void Show(const MoveFrame& f, float seconds)
{
    f.Self().flags |= kFlagShown;
    PostEffect(f, kPostEffectPlain);
    FadeIn(f, seconds);
}

bool OwnMotionEnded(const MoveFrame& f) { return f.ended && !f.started; }

int32_t Root::Run(Act::Blackboard& blackboard)
{
    MoveFrame f;
    if (!BeginMoveFrame(&f, blackboard))
        return Act::kBehaviorSuccess;
    CountIsame(f);
    TakeShotHit(f, kSeLightHit);
    if (f.act == Ouse2Act::GRASP) {
        if (f.started)
            RunGrasp(f);
        return Act::kBehaviorSuccess;
    }
    CountPass(f);
    if (f.started && FinishPreviousAct(f))
        return Act::kBehaviorSuccess;
    // While a stop motion plays the new act waits, then starts from a stop.
    if (WaitForStopMotion(&f, {kApproachStopMotion, kLeftStopMotion, kRightStopMotion}))
        return Act::kBehaviorSuccess;
    RunAct(f);
    return Act::kBehaviorSuccess;
}

}  // namespace CharacterAct::OUSE2_MoveBehavior
