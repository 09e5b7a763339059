// JISHOU_G's warps, turns, moves, attacks, dashes, feints, the suicide
// that turns the living body into the ghost, and the crouch.
#include <cmath>

#include "character/act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "act/group_f/jishou_g/jishou_g_move_frame.h"
#include "character/character_manager.h"
#include "character/motion/animation/character_animation_object.h"
#include "qmx/math/random.h"

namespace CharacterAct::JISHOU_G_MoveBehavior {
namespace {

namespace K = KeysF;

// Motions.
constexpr int32_t kGhostTurnLeft = 10, kLivingTurnLeft = 64;
constexpr int32_t kGhostTurnRight = 11, kLivingTurnRight = 65;
constexpr int32_t kGhostWalk = 4, kLivingWalk = 58;
constexpr int32_t kGhostBack = 7, kLivingBack = 61;
constexpr int32_t kSuicideMotion = 3;
constexpr int32_t kFeintMotion = 12;
constexpr int32_t kAttackMotion = 13;
constexpr int32_t kDashMotion = 14;
constexpr int32_t kDashEndMotion = 15;
constexpr int32_t kDashGrappleMotion = 16;
constexpr int32_t kLiveDashGrappleMotion = 36;
constexpr int32_t kImmediateGrappleMotion = 56;
// Sounds.
constexpr int32_t kSeSuicide = 75527;
constexpr int32_t kSeSuicideVanish = 75528;
constexpr int32_t kSeFeint[] = {75529, 75530, 75531};
constexpr int32_t kSeCrouch = 75532;
constexpr int32_t kSeAttack = 75533;
constexpr int32_t kSeLiveGrappleHold = 75534;
constexpr int32_t kSeLiveGrappleEnd = 75535;
constexpr int32_t kSeDash = 75536;
constexpr int32_t kSeGrapple = 75537;
// Character flag 0x4000: the feint's window, set again on each of its steps.
constexpr uint32_t kFlagFeintWindow = 0x4000;
// The feints: their window, sounds and the attack feint's end.
constexpr float kFeintWindowFrom = 1.2f;
constexpr float kFeintWindowTo = 3.6f;
constexpr float kFeintSoundAt[] = {1.5f, 4.5f, 7.5f};
constexpr float kFeintAttackEndAt = 3.66f;
// A turn ends once the target is this close to straight ahead (degrees).
constexpr float kTurnDoneAngle = 5.0f;
// The approach ends nearer than this.
constexpr float kApproachDone = 180.0f;
// The attack stops turning at 4.5 s.
constexpr float kAttackTurnEnd = 4.5f;
// The dash: vanishes at 4 s, re-appears at 4.6 s 300 from the target and
// within 45 degrees of its facing, and finishes once it is past 6.9 s with
// the target within 250 (or when the dash ends).
constexpr float kDashVanishAt = 4.0f;
constexpr float kDashShowAt = 4.6f;
constexpr float kDashDistance = 300.0f;
constexpr float kDashSpread = 90.0f;
constexpr float kDashOffset = -45.0f;
constexpr float kDashFinishAfter = 6.9f;
constexpr float kDashFinishReach = 250.0f;
// The last 6 s of a dash motion turn no more.
constexpr float kDashTurnEndBeforeEnd = 6.0f;
// The dash grapples stretch their lunge past 400, the living one past 300
// (by the distance over 500); their sounds.
constexpr float kDashGrappleReach = 400.0f;
constexpr float kLiveGrappleFrom = 300.0f;
constexpr float kLiveGrappleScale = 500.0f;
constexpr float kGrappleSoundAt = 3.3333335f;
constexpr float kLiveGrappleTurnEnd = 3.3f;
constexpr float kLiveGrappleHoldAt = 4.0f;
constexpr float kLiveGrappleEndAt = 9.0f;
// The suicide: vanishes, re-appears behind the target (180 + 260 r - 130
// degrees, 400 + 100 r - 50 away), shows the knife at 0.5 s, stabs at 2 s,
// turns ghost at 4.6 s of the stab, vanishes at 5 s, re-appears anywhere
// round the target 400 away and ends at 7 s.
constexpr float kSuicideBehind = 180.0f;
constexpr float kSuicideSpread = 260.0f;
constexpr float kSuicideSpreadOffset = -130.0f;
constexpr float kSuicideDistance = 400.0f;
constexpr float kSuicideDistanceSpread = 100.0f;
constexpr float kSuicideDistanceOffset = -50.0f;
constexpr float kSuicideShowAt = 0.5f;
constexpr float kSuicideStabAt = 2.0f;
constexpr float kSuicideGhostAt = 4.6f;
constexpr float kSuicideVanishAt = 5.0f;
constexpr float kSuicideEndAt = 7.0f;
constexpr float kAnyAngle = 360.0f;
constexpr float kAnyAngleOffset = -180.0f;

int32_t ByForm(const MoveFrame& f, int32_t ghost, int32_t living) { return InLivingForm(f) ? living : ghost; }

float HorizontalDistance(const MoveFrame& f) { return f.blackboard->FindFloat(K::TargetHorizontalDistance); }

void RunWarp(const MoveFrame& f)
{
    if (f.entering) {
        StillSetting(f, kFaceNothing);
        Play(f, kVanishMotion);
        Vanish(f);
        return;
    }
    if (!GroupF::JishouMove::ClaimRelocation(f))
        return;
    LivingForm(f);
    EquipKnife(f);
    ShowKnife(f, kKnifeItem, false);
    PlaceByAct(f);
}

void RunTurn(const MoveFrame& f)
{
    const bool left = f.act == Acts::TURN_LEFT;
    if (f.entering) {
        StillSetting(f, kFaceNothing);
        Play(f, left ? ByForm(f, kGhostTurnLeft, kLivingTurnLeft) : ByForm(f, kGhostTurnRight, kLivingTurnRight));
    } else if (f.ended || std::fabs(f.blackboard->FindFloat(K::TargetSignedAngle)) < kTurnDoneAngle) {
        EndAct(f);
    }
}

void RunMoveToTarget(const MoveFrame& f)
{
    if (f.entering) {
        StillSetting(f, kFacePlayer);
        PlaySoft(f, ByForm(f, kGhostWalk, kLivingWalk));
    }
    if (!f.HasTarget())
        PlaySoft(f, kGhostStandMotion);
    else if (f.blackboard->FindFloat(K::TargetDistance) < kApproachDone)
        EndAct(f);
}

// Past the motion's last 6 s the dash turns no more; then the common end.
void RunDashTail(const MoveFrame& f)
{
    if (Passes(f, f.context.animation->GetEndTime() - kDashTurnEndBeforeEnd))
        SetFacing(f, kFaceNothing);
    if (f.ended)
        EndAct(f);
}

void RunDashAttack(const MoveFrame& f)
{
    if (f.entering) {
        StillSetting(f, kFacePlayer);
        Play(f, kDashMotion);
        PlaySe(f, kSeDash);
        SetRow(f, kRowSuicide);
        return;
    }
    if (f.Motion() != kDashMotion) {
        RunDashTail(f);
        return;
    }
    if (Passes(f, kDashVanishAt)) {
        Vanish(f);
    } else if (GroupF::JishouMove::ClaimRelocation(f) && f.HasTarget()) {
        PlaceAround(f, kDashSpread * qmx::math::RandomFloat() + kDashOffset, kDashDistance, true);
    }
    if (Passes(f, kDashShowAt)) {
        Show(f);
        f.blackboard->GetBool(K::Relocated) = false;
        SetRow(f, kRowGhost);
    }
    if (f.ended || (MotionTime(f) > kDashFinishAfter && HorizontalDistance(f) < kDashFinishReach))
        Play(f, kDashEndMotion);
}

void RunDashGrapple(const MoveFrame& f)
{
    const bool immediate = f.act == Acts::DASH_GRAPPLE_IMMEDIATE;
    if (f.entering) {
        StillSetting(f, kFacePlayer);
        Play(f, immediate ? kImmediateGrappleMotion : kDashGrappleMotion);
        PlaySe(f, immediate ? kSeGrapple : kSeDash);
        const float distance = HorizontalDistance(f);
        if (distance > kDashGrappleReach)
            ScaleTranslation(f, distance / kDashGrappleReach);
        return;
    }
    if (f.Motion() == kDashGrappleMotion && Passes(f, kGrappleSoundAt))
        PlaySe(f, kSeGrapple);
    RunDashTail(f);
}

void RunLiveDashGrapple(const MoveFrame& f)
{
    if (f.entering) {
        StillSetting(f, kFacePlayer);
        Play(f, kLiveDashGrappleMotion);
        const float distance = HorizontalDistance(f);
        if (distance > kLiveGrappleFrom)
            ScaleTranslation(f, distance / kLiveGrappleScale);
        PlaySe(f, kSeAttack);
        return;
    }
    if (Passes(f, kLiveGrappleTurnEnd))
        SetFacing(f, kFaceNothing);
    if (Passes(f, kLiveGrappleHoldAt))
        PlaySe(f, kSeLiveGrappleHold);
    if (Passes(f, kLiveGrappleEndAt))
        PlaySe(f, kSeLiveGrappleEnd);
    if (f.ended)
        EndAct(f);
}

void RunFeint(const MoveFrame& f)
{
    if (f.entering) {
        StillSetting(f, kFacePlayer);
        Play(f, kFeintMotion);
        return;
    }
    const bool attack = f.act == Acts::FEINT_ATTACK;
    for (int32_t i = 0; i < (attack ? 1 : 3); ++i)
        if (Passes(f, kFeintSoundAt[i]))
            PlaySe(f, kSeFeint[i]);
    if (attack ? Passes(f, kFeintAttackEndAt) : f.ended)
        EndAct(f);
    const float t = MotionTime(f);
    if (t > kFeintWindowFrom && t < kFeintWindowTo)
        f.Self().flags |= kFlagFeintWindow;
}

// A placement around the target on the ground, skipped without a target
// (and its draws with it).
void PlaceOnGroundAround(const MoveFrame& f, float angleSpread, float angleOffset, float distanceSpread,
                         float distance)
{
    if (!f.HasTarget())
        return;
    const float angle = angleSpread * qmx::math::RandomFloat() + angleOffset;
    const float d = distanceSpread != 0.0f ? distance + distanceSpread * qmx::math::RandomFloat() : distance;
    PlaceAround(f, angle, d, true);
}

void RunSuicide(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (f.entering) {
        StillSetting(f, kFaceNothing);
        Play(f, kVanishMotion);
        bb.GetBool(K::Relocated) = true;
        Vanish(f);
        PlaySe(f, kSeSuicide);
        return;
    }
    switch (f.Motion()) {
    case kVanishMotion:
        if (IsClear(f)) {
            PlaceOnGroundAround(f, kSuicideSpread, kSuicideBehind + kSuicideSpreadOffset, kSuicideDistanceSpread,
                                kSuicideDistance + kSuicideDistanceOffset);
            Play(f, kGhostStandMotion);
        }
        break;
    case kGhostStandMotion:
        if (Passes(f, kSuicideShowAt)) {
            EquipKnife(f);
            ShowKnife(f, kKnifeItem, true);
            bb.GetBool(K::Relocated) = false;
            Show(f);
        }
        if (Passes(f, kSuicideStabAt)) {
            Play(f, kSuicideMotion);
            SetRow(f, kRowSuicide);
        }
        break;
    case kSuicideMotion:
        if (Passes(f, kSuicideGhostAt)) {
            GhostForm(f);
        } else if (Passes(f, kSuicideVanishAt)) {
            Vanish(f);
            PlaySe(f, kSeSuicideVanish);
        } else if (GroupF::JishouMove::ClaimRelocation(f)) {
            PlaceOnGroundAround(f, kAnyAngle, kAnyAngleOffset, 0.0f, kSuicideDistance);
        } else if (Passes(f, kSuicideEndAt)) {
            EndAct(f);
        }
        break;
    default: break;
    }
}

void EnterCrouch(const MoveFrame& f)
{
    StillSetting(f, kFaceNothing);
    Play(f, kJishouGMotions.crouch);
    f.Self().flags &= ~(kFlagDamageHit | kFlagMorrowHit);
    UnequipKnife(f);
    LivingForm(f);
    PlaySe(f, kSeCrouch);
}

}  // namespace

bool RunJishouGFightAct(const MoveFrame& f)
{
    switch (f.act) {
    case Acts::WARP_RANDOM:
    case Acts::MOVE_WARP: RunWarp(f); return true;
    case Acts::TURN_LEFT:
    case Acts::TURN_RIGHT: RunTurn(f); return true;
    case Acts::MOVE_TO_TARGET: RunMoveToTarget(f); return true;
    case Acts::MOVE_BACK:
        if (f.entering) {
            StillSetting(f, kFacePlayer);
            Play(f, ByForm(f, kGhostBack, kLivingBack));
        }
        return true;
    case Acts::ATTACK:
        if (f.entering) {
            StillSetting(f, kFacePlayer);
            Play(f, kAttackMotion);
            PlaySe(f, kSeAttack);
            return true;
        }
        if (Passes(f, kAttackTurnEnd))
            SetFacing(f, kFaceNothing);
        if (f.ended)
            EndAct(f);
        return true;
    case Acts::DASH_ATTACK: RunDashAttack(f); return true;
    case Acts::DASH_GRAPPLE:
    case Acts::DASH_GRAPPLE_IMMEDIATE: RunDashGrapple(f); return true;
    case Acts::LIVE_DASH_GRAPPLE: RunLiveDashGrapple(f); return true;
    case Acts::FEINT_RIGHT:
    case Acts::FEINT_ATTACK: RunFeint(f); return true;
    case Acts::CROUCH:
        if (f.entering)
            EnterCrouch(f);
        else
            RunCrouch(f, kJishouGMotions);
        return true;
    case Acts::SUICIDE: RunSuicide(f); return true;
    default: return false;
    }
}

}  // namespace CharacterAct::JISHOU_G_MoveBehavior
