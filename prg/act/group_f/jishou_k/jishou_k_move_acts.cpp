// JISHOU_K's warps, turns, moves, attacks, dashes, feints, the knife draw,
// the crouch and the suicide grapple that blinks toward its target.
#include <cmath>

#include "character/act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "act/group_f/jishou_k/jishou_k_move_frame.h"
#include "act/group_f/shared/node_steps.h"
#include "character/character_manager.h"
#include "character/motion/animation/character_animation_object.h"
#include "item/equipment/character_props.h"
#include "qmx/math/random.h"

namespace CharacterAct::JISHOU_K_MoveBehavior {
namespace {

namespace K = KeysF;

// Motions.
constexpr int32_t kBackMotion = 6;
constexpr int32_t kBackMotionB = 7;
constexpr int32_t kFeintMotion = 11;
constexpr int32_t kAttackMotion = 12;
constexpr int32_t kDashMotion = 13;
constexpr int32_t kDashEndMotion = 14;
constexpr int32_t kDrawMotion = 15;
constexpr int32_t kDashGrappleMotion = 16;
constexpr int32_t kSuicideGrappleMotion = 36;
constexpr int32_t kForwardWarpMotion = 52;
constexpr int32_t kBackwardWarpMotion = 53;
constexpr int32_t kImmediateDashMotion = 56;
constexpr int32_t kImmediateGrappleMotion = 57;
constexpr int32_t kCrouchMotion = 88;
// Sounds.
constexpr int32_t kSeDrawKnife = 78087;
constexpr int32_t kSeFeint = 78088;
constexpr int32_t kSeFeintLate = 78089;
constexpr int32_t kSeCrouch = 78090;
constexpr int32_t kSeAttack = 78091;
constexpr int32_t kSeDash = 78092;
constexpr int32_t kSeGrapple = 78093;
constexpr int32_t kSeSuicideGrapple = 78095;
// Character flag 0x4000: the feint's window, set again on each of its steps.
constexpr uint32_t kFlagFeintWindow = 0x4000;
constexpr float kFeintWindowFrom = 1.2f;
constexpr float kFeintWindowTo = 3.6f;
constexpr float kFeintLateAt = 4.5f;
constexpr float kFeintAttackEndAt = 3.0f;
// A feint in the knife mode drops the knife at 1.2 s.
constexpr float kFeintDropAt = 1.2f;
constexpr float kTurnDoneAngle = 5.0f;
constexpr float kApproachDone = 120.0f;
// The lunges stretch past 250 (the attack) and 400 (dashes and grapples);
// the dash finishes once the target is within 250.
constexpr float kAttackReach = 250.0f;
constexpr float kDashReach = 400.0f;
constexpr float kDashFinishReach = 250.0f;
// The move warp's bearings: ahead within 45 degrees, behind within 22.5
// either way of the back, or straight on within 22.5.
constexpr float kWarpAheadSpread = 90.0f;
constexpr float kWarpAheadOffset = -45.0f;
constexpr float kWarpBehind = 180.0f;
constexpr float kWarpSideSpread = 45.0f;
constexpr float kWarpSideOffset = -22.5f;
// The knife draw: from farther than 300 it draws where it stands, else it
// vanishes and re-appears behind the target (180 + 260 r - 130 degrees,
// 300 to 400 away); the knife is in the hand at 1.5 s.
constexpr float kDrawFrom = 300.0f;
constexpr float kDrawSpread = 260.0f;
constexpr float kDrawSpreadOffset = -130.0f;
constexpr float kDrawDistance = 300.0f;
constexpr float kDrawDistanceSpread = 100.0f;
constexpr float kDrawInHandAt = 1.5f;
// The suicide grapple: it catches a target nearer than 150 whose motion is
// of class 6, else it blinks at 3, 5, 7 and 9 s four times in five; it
// comes back 10 degrees aside, 0.75 of the way out (1.5 after a catch).
constexpr float kCatchReach = 150.0f;
constexpr float kBlinkFade = 0.2f;
constexpr float kBlinkFrom = 3.0f;
constexpr float kBlinkTo = 10.0f;
constexpr float kBlinkTimes[] = {3.0f, 5.0f, 7.0f, 9.0f};
constexpr int32_t kBlinkChances = 5;
constexpr float kBlinkSide = 10.0f;
constexpr float kBlinkFactor = 0.75f;
constexpr float kCaughtFactor = 1.5f;

float HorizontalDistance(const MoveFrame& f) { return f.blackboard->FindFloat(K::TargetHorizontalDistance); }

// The lunge's translation stretched (not kept past the motion) beyond `reach`.
void StretchBeyond(const MoveFrame& f, float reach)
{
    const float distance = HorizontalDistance(f);
    if (distance > reach)
        f.context.animation->SetUniformRootAxisScale(distance / reach, false);
}

void CommonEnd(const MoveFrame& f)
{
    if (f.ended)
        EndAct(f);
}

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
    PlaceByAct(f);
    PlaySoft(f, kStandMotion);
    if (f.act == Acts::WARP_DRAW_KNIFE) {
        SetKnifeMode(f, Mode::NECK_KNIFE);
        SetRow(f, kRowNeckKnife);
        KnifeAtNeck(f);
        ShowKnife(f, kKnifeItem, true);
    }
}

void RunMoveWarp(const MoveFrame& f)
{
    if (!f.entering) {
        if (GroupF::JishouMove::ClaimRelocation(f)) {
            PlaceByAct(f);
            PlaySoft(f, kStandMotion);
        }
        return;
    }
    StillSetting(f, kFacePlayer);
    float& angle = f.blackboard->GetFloat(K::ActAngle);
    const int32_t motion = f.Motion();
    const float r = qmx::math::RandomFloat();
    if (motion == kWalkMotion || motion == kWalkMotionB) {
        PlaySoft(f, kForwardWarpMotion);
        angle = kWarpBehind + (kWarpSideSpread * r + kWarpSideOffset);
    } else if (motion == kBackMotion || motion == kBackMotionB) {
        PlaySoft(f, kBackwardWarpMotion);
        angle = kWarpSideSpread * r + kWarpSideOffset;
    } else {
        PlaySoft(f, kVanishMotion);
        angle = kWarpAheadSpread * r + kWarpAheadOffset;
    }
    Vanish(f);
}

void RunMoveBack(const MoveFrame& f)
{
    if (f.entering)
        StillSetting(f, kFacePlayer);
    if (f.ended || (f.Motion() != kBackMotion && f.Motion() != kBackMotionB))
        Play(f, kBackMotion);
}

void RunDash(const MoveFrame& f)
{
    if (f.entering) {
        StillSetting(f, kFacePlayer);
        Play(f, f.act == Acts::DASH_ATTACK ? kDashMotion : kImmediateDashMotion);
        StretchBeyond(f, kDashReach);
        PlaySe(f, kSeDash);
        return;
    }
    if (f.Motion() == kDashEndMotion)
        CommonEnd(f);
    else if (f.ended || HorizontalDistance(f) < kDashFinishReach)
        Play(f, kDashEndMotion);
}

void RunFeint(const MoveFrame& f)
{
    if (f.entering) {
        StillSetting(f, kFacePlayer);
        Play(f, kFeintMotion);
        PlaySe(f, kSeFeint);
        return;
    }
    if (f.act == Acts::FEINT_RIGHT) {
        if (Passes(f, kFeintLateAt))
            PlaySe(f, kSeFeintLate);
        CommonEnd(f);
    } else if (Passes(f, kFeintAttackEndAt)) {
        EndAct(f);
    }
    const float t = MotionTime(f);
    if (t > kFeintWindowFrom && t < kFeintWindowTo)
        f.Self().flags |= kFlagFeintWindow;
    if (Passes(f, kFeintDropAt) && f.blackboard->FindInt(K::BehaviorMode) == Mode::KNIFE) {
        SetKnifeMode(f, Mode::NO_KNIFE);
        SetRow(f, kRowNoKnife);
        ShowKnife(f, kKnifeItem, false);
    }
}

void RunDrawKnife(const MoveFrame& f)
{
    if (f.entering) {
        StillSetting(f, kFacePlayer);
        if (HorizontalDistance(f) > kDrawFrom) {
            Play(f, kDrawMotion);
            ShowKnife(f, kKnifeItem, true);
        } else {
            Play(f, kVanishMotion);
            Vanish(f);
        }
        PlaySe(f, kSeDrawKnife);
        return;
    }
    if (f.Motion() == kVanishMotion) {
        if (!GroupF::JishouMove::ClaimRelocation(f))
            return;
        // Without a target the ghost draws where it vanished.
        if (f.HasTarget()) {
            const float angle = kWarpBehind + (kDrawSpread * qmx::math::RandomFloat() + kDrawSpreadOffset);
            const float distance = kDrawDistance + kDrawDistanceSpread * qmx::math::RandomFloat();
            PlaceAround(f, angle, distance, true);
        }
        Play(f, kDrawMotion);
        ShowKnife(f, kKnifeItem, true);
    } else if (f.Motion() == kDrawMotion) {
        ReappearIfAway(f);
        if (Passes(f, kDrawInHandAt)) {
            SetKnifeMode(f, Mode::KNIFE);
            SetRow(f, kRowKnife);
            KnifeInHand(f);
        }
        CommonEnd(f);
    }
}

void EnterCrouch(const MoveFrame& f)
{
    StillSetting(f, kFaceTargetPoint);
    Play(f, kCrouchMotion);
    f.Self().flags &= ~(kFlagDamageHit | kFlagMorrowHit);
    SetKnifeMode(f, Mode::NO_KNIFE);
    SetRow(f, kRowNoKnife);
    Character::UnequipObject(&f.Self(), kKnifeItem);
    PlaySe(f, kSeCrouch);
}

// The blink: a quick fall with the hidden post effect and bit 16 cleared.
void Blink(const MoveFrame& f)
{
    f.Self().fade0.StartFadeOut(kBlinkFade, 0.0f);
    RequestPostEffect(f, kPostEffectVanishing);
    f.Self().flags &= ~kFlagShown;
}

bool TargetIsCatchable(const MoveFrame& f)
{
    return f.HasTarget() && f.context.target->animation.IsMotionKind6To8Or13To14();
}

void RunSuicideGrapple(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (f.entering) {
        StillSetting(f, kFacePlayer);
        PlaySoft(f, kSuicideGrappleMotion);
        PlaySe(f, kSeSuicideGrapple);
        bb.GetInt(K::ResetCounter) = 0;
        return;
    }
    CommonEnd(f);
    int32_t& caught = bb.GetInt(K::ResetCounter);
    if (caught == 0 && bb.FindFloat(K::TargetDistance) < kCatchReach && f.Self().GetOpacity() == 1.0f &&
        TargetIsCatchable(f)) {
        Blink(f);
        caught = 1;
    } else {
        const float t = MotionTime(f);
        if (t > kBlinkFrom && t < kBlinkTo) {
            for (float at : kBlinkTimes)
                if (Passes(f, at) && GroupF::DrawWay(kBlinkChances) != 0)
                    Blink(f);
        }
    }
    bool& relocated = bb.GetBool(K::Relocated);
    if (!relocated && IsClear(f)) {
        relocated = true;
        float factor = kBlinkFactor;
        if (caught == 1) {
            Play(f, kSuicideGrappleMotion);
            caught = 0;
            factor = kCaughtFactor;
        }
        // Without a target the ghost comes back where it blinked.
        if (f.HasTarget()) {
            const float side = qmx::math::RandomFloat() * 2.0f >= 1.0f ? -1.0f : 1.0f;
            PlaceAround(f, bb.FindFloat(K::SignedAngleFromTarget) + kBlinkSide * side,
                        HorizontalDistance(f) * factor);
        }
    } else if (relocated && IsClear(f)) {
        relocated = false;
        f.Self().fade0.StartFadeIn(kBlinkFade, 0.0f);
        RequestPostEffect(f, kPostEffectNone);
        f.Self().flags |= kFlagShown;
    }
}

}  // namespace

bool RunJishouKFightAct(const MoveFrame& f)
{
    switch (f.act) {
    case Acts::WARP_RANDOM:
    case Acts::WARP_DRAW_KNIFE: RunWarp(f); return true;
    case Acts::MOVE_WARP: RunMoveWarp(f); return true;
    case Acts::TURN_LEFT:
    case Acts::TURN_RIGHT:
        if (f.entering) {
            StillSetting(f, kFaceNothing);
            Play(f, f.act == Acts::TURN_LEFT ? kTurnLeftMotion : kTurnRightMotion);
        } else if (f.ended || std::fabs(f.blackboard->FindFloat(K::TargetSignedAngle)) < kTurnDoneAngle) {
            EndAct(f);
        }
        return true;
    case Acts::MOVE_TO_TARGET:
        if (f.entering) {
            StillSetting(f, kFacePlayer);
            PlaySoft(f, kWalkMotion);
        }
        if (!f.HasTarget())
            PlaySoft(f, kStandMotion);
        else if (f.blackboard->FindFloat(K::TargetDistance) < kApproachDone)
            EndAct(f);
        return true;
    case Acts::MOVE_BACK: RunMoveBack(f); return true;
    case Acts::ATTACK:
        if (f.entering) {
            StillSetting(f, kFacePlayer);
            Play(f, kAttackMotion);
            StretchBeyond(f, kAttackReach);
            PlaySe(f, kSeAttack);
        } else {
            CommonEnd(f);
        }
        return true;
    case Acts::DASH_ATTACK:
    case Acts::DASH_ATTACK_IMMEDIATE: RunDash(f); return true;
    case Acts::DASH_GRAPPLE:
    case Acts::DASH_GRAPPLE_IMMEDIATE:
        if (f.entering) {
            StillSetting(f, kFacePlayer);
            Play(f, f.act == Acts::DASH_GRAPPLE ? kDashGrappleMotion : kImmediateGrappleMotion);
            StretchBeyond(f, kDashReach);
            PlaySe(f, kSeGrapple);
        } else {
            CommonEnd(f);
        }
        return true;
    case Acts::SUICIDE_GRAPPLE: RunSuicideGrapple(f); return true;
    case Acts::FEINT_RIGHT:
    case Acts::FEINT_ATTACK: RunFeint(f); return true;
    case Acts::DRAW_KNIFE: RunDrawKnife(f); return true;
    case Acts::CROUCH:
        if (f.entering)
            EnterCrouch(f);
        else
            RunCrouch(f, kJishouKMotions);
        return true;
    default: return false;
    }
}

}  // namespace CharacterAct::JISHOU_K_MoveBehavior
