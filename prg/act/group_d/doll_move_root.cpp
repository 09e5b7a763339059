// The DOLL's movement root. It glides (mode 13) instead of walking: it
// approaches until within 200 of its target, seizes it (motion 4 standing,
// 14 down) and fades away after the seizure; any hit leads to the dying
// motion and the same fade. A random warp hides it until the next act
// places it around the target; a safe warp fades it out, moves it to a
// ground point around the target and fades it back in with the next act.
#include "act/group_d/doll_move_root.h"

#include "character/act/blackboard.h"
#include "act/group_d/doll_behavior.h"
#include "act/group_d/group_d_keys.h"
#include "act/group_d/group_d_move_frame.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "character/motion/animation/character_animation_object.h"

namespace CharacterAct::DOLL_MoveBehavior {
namespace {

using namespace GroupD;
namespace DollAct = DOLL_ComBehavior::DollAct;

// Motions.
constexpr int32_t kMoveMotionA = 1;
constexpr int32_t kMoveMotionB = 2;
constexpr int32_t kStandGrappleMotion = 4;
constexpr int32_t kDownGrappleMotion = 14;
constexpr int32_t kDyingMotion = 42;
constexpr int32_t kWarpOutMotion = 43;
constexpr int32_t kWarpOutFromMoveMotion = 44;
constexpr int32_t kEventGrappleMotion = 46;
constexpr int32_t kStillMotion = 62;
// Sounds of the seizures.
constexpr int32_t kSeStandGrapple = 142081;
constexpr int32_t kSeDownGrapple = 142082;
// Motion times (seconds): the seizure sound, the seizures' fades, the
// dying fade and the event death's vanish.
constexpr float kGrappleSoundAt = 1.0f / 3.0f;
constexpr float kStandGrappleFadeAt = 6.0333f;
constexpr float kDownGrappleFadeAt = 6.1667f;
constexpr float kDyingFadeAt = 2.8333f;
constexpr float kEventDeathVanishAt = 3.8333f;
// Fade lengths (seconds).
constexpr float kGrappleFade = 0.7f;
constexpr float kDyingFade = 1.0f;
constexpr float kSummonFade = 0.8f;
// An approach is over this close to the target.
constexpr float kApproachEnd = 200.0f;
// The still pose restarts from its first frame on every pass.
constexpr int32_t kStillRootMotion = 1;
constexpr float kStillBlend = -1.0f;

bool IsMoving(const MoveFrame& f) { return f.Motion() == kMoveMotionA || f.Motion() == kMoveMotionB; }

// Finishes the previous act on a start pass; true when the stop motion now
// plays and the pass ends.
bool FinishPreviousAct(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    const int32_t previous = bb.FindInt(ActKey::PreviousAct);
    if (previous == DollAct::MOVE_TO_TARGET) {
        const bool seizesOrDies = f.act >= DollAct::STAND_GRAPPLE && f.act <= DollAct::INSTANT_DEAD_REACTION;
        if (!seizesOrDies && !bb.FindBool(ActKey::StrongHit) && IsMoving(f)) {
            Play(f, kStopMotion);
            return true;
        }
    } else if (previous == DollAct::MOVE_WARP || previous == DollAct::WARP_RANDOM) {
        bool& hidden = bb.GetBool(ActKey::WarpHidden);
        if (hidden) {
            hidden = false;
            f.Self().flags |= kFlagPresent;
            PlaceAtWarpOffset(f);
        }
    } else if (previous == DollAct::SAFE_WARP && WaitsToReappear(f)) {
        ReappearAfterSafeWarp(f);
    }
    return false;
}

void RunApproach(const MoveFrame& f)
{
    if (!f.HasTarget()) {
        Play(f, kStandMotion);
        return;
    }
    if (f.blackboard->FindFloat(ActKey::TargetDistance) < kApproachEnd)
        EndAct(f);
    if (f.ended || !IsMoving(f)) {
        PlayForced(f, kMoveMotionA);
        if (f.ended)
            SetFollow(f, kFollowPlayer);
    }
    f.context.moveState->SetTargetPoint(TargetPosition(f));
}

void RunSeizure(const MoveFrame& f, int32_t motion, int32_t seId, float fadeAt)
{
    if (f.Motion() != motion)
        return;
    if (Passed(f, kGrappleSoundAt))
        PlaySe(f, seId);
    if (AtOrPast(f, fadeAt))
        Character::ActContext::BeginFade(f.context, kGrappleFade);
    EndWhenClear(f);
}

void RunDying(const MoveFrame& f)
{
    if (f.Motion() != kDyingMotion)
        return;
    if (AtOrPast(f, kDyingFadeAt))
        Character::ActContext::BeginFade(f.context, kDyingFade);
    EndWhenClear(f);
}

void StartDying(const MoveFrame& f, bool announce)
{
    EnterGlide(f, kFollowNone);
    Play(f, kDyingMotion);
    f.Self().flags &= ~kFlagHostile;
    if (announce)
        f.Self().flags |= kFlagDying;
}

void StartWarpOut(const MoveFrame& f, int32_t motion)
{
    Glide(f);
    f.blackboard->GetBool(ActKey::WarpHidden) = true;
    f.Self().flags &= ~kFlagPresent;
    Play(f, motion);
}

void RunAct(const MoveFrame& f)
{
    const bool s = f.started;
    switch (f.act) {
    case DollAct::STAND:
    case DollAct::EV_STAND:
    case DollAct::CMN_ENEMY_STAND_TURN:
        if (s)
            EnterGlide(f, kFollowPlayer);
        Play(f, kStandMotion);
        return;
    case DollAct::CMN_ENEMY_STAND:
        if (s)
            EnterGlide(f, kFollowNone);
        Play(f, kStandMotion);
        return;
    case DollAct::MOVE_TO_TARGET:
    case DollAct::EV_MOVE_TO_TARGET:
        if (s)
            EnterGlide(f, f.act == DollAct::MOVE_TO_TARGET ? kFollowTargetPoint : kFollowPlayer);
        RunApproach(f);
        return;
    case DollAct::STAND_GRAPPLE:
        if (s) {
            EnterGlide(f, kFollowPlayer);
            PlayForced(f, kStandGrappleMotion);
            return;
        }
        RunSeizure(f, kStandGrappleMotion, kSeStandGrapple, kStandGrappleFadeAt);
        return;
    case DollAct::DOWN_GRAPPLE:
        if (s) {
            EnterGlide(f, kFollowPlayer);
            PlayForced(f, kDownGrappleMotion);
            return;
        }
        RunSeizure(f, kDownGrappleMotion, kSeDownGrapple, kDownGrappleFadeAt);
        if (f.ended) {
            EndAct(f);
            Play(f, kStandMotion);
        }
        return;
    case DollAct::DEAD_REACTION:
    case DollAct::INSTANT_DEAD_REACTION:
        if (s) {
            StartDying(f, f.act == DollAct::DEAD_REACTION);
            return;
        }
        RunDying(f);
        return;
    case DollAct::EV_DEAD_REACTION:
        if (s) {
            StartDying(f, true);
            return;
        }
        if (Passed(f, kEventDeathVanishAt)) {
            FadeOut(f, kGrappleFade);
            return;
        }
        EndWhenClear(f);
        return;
    case DollAct::EV_STAND_GRAPPLE:
        if (s) {
            EnterGlide(f, kFollowPlayer);
            PlayForced(f, kEventGrappleMotion);
            return;
        }
        if (f.Motion() != kEventGrappleMotion)
            return;
        if (Passed(f, kGrappleSoundAt))
            PlaySe(f, kSeStandGrapple);
        if (Passed(f, kStandGrappleFadeAt)) {
            EndAct(f);
            FadeOut(f, kGrappleFade);
        }
        EndWhenClear(f);
        return;
    case DollAct::MOVE_WARP:
        if (s)
            StartWarpOut(f, f.Motion() == kMoveMotionB ? kWarpOutFromMoveMotion : kWarpOutMotion);
        return;
    case DollAct::WARP_RANDOM:
        if (s)
            StartWarpOut(f, kWarpOutMotion);
        return;
    case DollAct::STAND_NO_INTERPOLATE:
        if (s)
            EnterGlide(f, kFollowNone);
        f.context.animation->PlayMotion(kStillMotion, kStillRootMotion, 0.0f, 1.0f, kStillBlend);
        return;
    case DollAct::SUMMON_STAND:
        if (s) {
            EnterGlide(f, kFollowPlayer);
            FadeIn(f, kSummonFade);
        }
        if (IsOpaque(f)) {
            f.Self().flags |= kFlagShown;
            EndAct(f);
        }
        Play(f, kStandMotion);
        return;
    case DollAct::SAFE_WARP:
        RunSafeWarp(f, kWarpOutMotion);
        return;
    case DollAct::EVENT_CMN_WARP_APPEAR:
        RunEventWarpAppear(f);
        return;
    default:
        return;
    }
}

}  // namespace

int32_t Root::Run(Act::Blackboard& blackboard)
{
    MoveFrame f;
    if (!BeginMoveFrame(&f, blackboard))
        return Act::kBehaviorSuccess;
    if (blackboard.FindBool(ActKey::ShotHit))
        Character::CharacterObject::SetFlagBit5(&f.Self(), false);
    CountPass(f);
    if (f.act == DollAct::GRASP) {
        if (f.started)
            ReleaseGrasp(f);
        return Act::kBehaviorSuccess;
    }
    if (f.started && FinishPreviousAct(f))
        return Act::kBehaviorSuccess;
    if (WaitForStopMotion(&f))
        return Act::kBehaviorSuccess;
    RunAct(f);
    return Act::kBehaviorSuccess;
}

}  // namespace CharacterAct::DOLL_MoveBehavior
