// MUSUBIME's attacks: the shot salvo, the guard form's side shots that end
// in a warp and a mirror or grapple strike, the mirror attack, the guard
// attack and grapple, and the guard back slide that shoots.
#include <iterator>

#include "character/act/blackboard.h"
#include "act/group_bc_keys.h"
#include "act/group_c/musubime/musubime_move_frame.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "character/motion/animation/character_animation_object.h"

namespace CharacterAct::MUSUBIME_MoveBehavior {
namespace {

using Character::MoveState;

// Motions.
constexpr int32_t kAimMotion = 22;
constexpr int32_t kShootMotion = 23;
constexpr int32_t kVanishMotion = 24;
constexpr int32_t kGrappleMotion = 25;
constexpr int32_t kStrikeMotion = 17;
constexpr int32_t kRecoverMotion = 22;
// The salvo's shot frames and their patterns by ActionVariant 0-2.
constexpr int32_t kSalvoFrames[] = {15, 18, 21};
constexpr int32_t kSalvoPatterns[][3] = {{1, 3, 0}, {2, 3, 0}, {0, 3, 0}};
constexpr int32_t kSalvoVariants = 3;
constexpr int32_t kSalvoChargeFrame = 5;
constexpr int32_t kSalvoEndFrame = 45;
// The guard shots' shot frames, and where they reappear ahead of the target.
constexpr int32_t kGuardShotFrames[] = {20, 30, 40, 50};
constexpr float kGrappleShotReach = 250.0f;
constexpr float kMirrorShotReach = 500.0f;
// The speed of the guard back slide.
constexpr float kShotSlideSpeed = 150.0f;
// The lunges stretch beyond their reach (the guard grapple tests 200 and
// divides by 250, the same rule as TADASUME's).
constexpr float kGuardLungeReach = 250.0f;
constexpr float kGuardGrappleTest = 200.0f;
// Sounds.
constexpr int32_t kSeGuardAttack = 113929;
constexpr int32_t kSeGuardGrapple = 113930;

bool IsLocked(const PairMoveFrame& f) { return Character::ActContext::IsTargetPartLocked(f.context, kMirrorPart); }

void RunSalvo(const PairMoveFrame& f)
{
    if (f.entered) {
        Reset(f, kAirChase, MoveState::kFacePlayer);
        PlayForced(f, kAimMotion);
        return;
    }
    if (f.Motion() == kAimMotion && f.ended)
        PlayForced(f, kShootMotion);
    if (f.Motion() != kShootMotion)
        return;
    if (At(f, kSalvoChargeFrame))
        PlaySe(f, kSeShotCharge);
    const Act::Blackboard& bb = *f.blackboard;
    const int32_t v = bb.FindInt(KeysBC::ActionVariant);
    const bool third = bb.FindInt(KeysBC::RandomPick) == 0;
    for (size_t i = 0; i < std::size(kSalvoFrames); ++i) {
        if (i == 2 && !third)
            break;
        if (v >= 0 && v < kSalvoVariants && At(f, kSalvoFrames[i]))
            Shot(f, kSalvoPatterns[i][v]);
    }
    if (At(f, kSalvoEndFrame))
        Finish(f);
}

// The guard shots 13-16: shots on a side run, a warp ahead of the target,
// a mirror (13, 14) or grapple (15, 16) strike, the recovery.
void RunGuardShot(const PairMoveFrame& f)
{
    constexpr int32_t kRunFrame = 10;
    constexpr int32_t kBrakeFrame = 60;
    constexpr int32_t kHideFrame = 15;
    constexpr int32_t kPlaceFrame = 40;
    constexpr int32_t kShowFrame = 10;
    constexpr int32_t kGuardAgainFrame = 80;
    constexpr int32_t kEndFrame = 95;
    const bool left = f.state == State::GUARD_MOVE_LEFT_SHOOT_MIRROR || f.state == State::GUARD_MOVE_LEFT_SHOOT_GRAPPLE;
    const bool grapple =
        f.state == State::GUARD_MOVE_LEFT_SHOOT_GRAPPLE || f.state == State::GUARD_MOVE_RIGHT_SHOOT_GRAPPLE;
    if (f.entered) {
        Reset(f, kGroundChase, MoveState::kFacePlayer);
        SetResistance(f, kGuardResistance);
        PlayForced(f, kShootMotion);
    }
    if (!f.HasTarget()) {
        Play(f, kGuardMotion);
        return;
    }
    const int32_t m = f.Motion();
    if (m == kShootMotion) {
        if (At(f, kRunFrame)) {
            PostEffect(f, kPostEffectSlide);
            Ramp(f, 0.0f, kSideRunSpeed, kSideRunSpeed);
            AimSide(f, left ? -SideAngle(f) : SideAngle(f));
        }
        if (IsTimeAtLeast(f, kRunFrame, kMusuFrame) && !f.ended)
            f.Self().flags |= kFlagCircleOff;
        if (At(f, kGuardShotFrames[0]) && !IsStopped(f))
            PlaySe(f, kSeShotCharge);
        for (const int32_t frame : kGuardShotFrames)
            if (At(f, frame))
                Shot(f, 0);
        if (At(f, kBrakeFrame)) {
            Ramp(f, 0.0f, kSideRunBrakeSpeed, kSideRunBrake);
            PlayForced(f, kVanishMotion);
        }
    } else if (m == kVanishMotion) {
        if (At(f, kHideFrame))
            HideForWarp(f);
        if (At(f, kPlaceFrame)) {
            PlaceAheadOfTarget(f, 0.0f, grapple ? kGrappleShotReach : kMirrorShotReach, false);
            PlayForced(f, kStandMotion);
            SetResistance(f, 0);
        }
    } else if (m == kStandMotion && At(f, kShowFrame)) {
        Reappear(f);
        if (grapple) {
            PlayForced(f, kGrappleMotion);
        } else if (IsLocked(f)) {
            PlayForced(f, kMirrorHitMotion);
            f.Self().flags |= kFlagMirrorShot;
        } else {
            PlayForced(f, kMirrorMissMotion);
        }
    }
    if ((m == kGrappleMotion || m == kMirrorHitMotion || m == kMirrorMissMotion) && f.ended) {
        PlayForced(f, kRecoverMotion);
        PostEffect(f, kPostEffectPlain);
        Finish(f);
    }
    if (m != kRecoverMotion)
        return;
    if (At(f, kGuardAgainFrame))
        SetResistance(f, kGuardResistance);
    if (At(f, kEndFrame)) {
        PostEffect(f, kPostEffectPlain);
        Finish(f);
        Play(f, kGuardMotion);
    }
}

// The lunge: its sound, stretched with the distance beyond `test` (divided
// by `reach`), the recovery once it ends.
void Lunge(const PairMoveFrame& f, int32_t se, float test, float reach)
{
    constexpr int32_t kSeFrame = 10;
    if (At(f, kSeFrame))
        PlaySe(f, se);
    StretchLungeBeyond(f, test, reach, true);
    if (f.ended)
        PlayForced(f, kRecoverMotion);
}

// The guard attack (the strike shows the character) and the guard grapple
// (the lunge lowers the resistance).
void RunGuardStrike(const PairMoveFrame& f, bool grapple)
{
    constexpr int32_t kRiseFrame = 20;
    constexpr int32_t kLungeFrame = 35;
    constexpr int32_t kSettleFrame = 80;
    constexpr int32_t kEndFrame = 95;
    if (f.entered) {
        Reset(f, kAirChase, MoveState::kFacePlayer);
        PlayForced(f, kVanishMotion);
        if (grapple)
            SetResistance(f, kGuardResistance);
        return;
    }
    const int32_t m = f.Motion();
    if (m == kVanishMotion) {
        if (At(f, kRiseFrame)) {
            if (grapple)
                SetResistance(f, 0);
            else
                f.Self().flags |= kFlagShown;
        }
        if (At(f, kLungeFrame))
            PlayForced(f, grapple ? kGrappleMotion : kStrikeMotion);
    } else if (m == kStrikeMotion && !grapple) {
        Lunge(f, kSeGuardAttack, kGuardLungeReach, kGuardLungeReach);
    } else if (m == kGrappleMotion && grapple) {
        Lunge(f, kSeGuardGrapple, kGuardGrappleTest, kGuardLungeReach);
    } else if (m == kRecoverMotion) {
        if (At(f, kSettleFrame)) {
            if (grapple)
                SetResistance(f, kGuardResistance);
            else
                f.Self().flags &= ~kFlagShown;
        }
        if (At(f, kEndFrame)) {
            Finish(f);
            Play(f, kGuardMotion);
        }
    }
}

void RunShootingSlide(const PairMoveFrame& f)
{
    constexpr int32_t kCircleFrom = 5;
    constexpr int32_t kChargeFrames[] = {10, 30, 50, 70};
    constexpr int32_t kShotFrames[] = {20, 40, 60, 80};
    constexpr int32_t kShotPattern = 1;
    constexpr int32_t kBrakeFrame = 100;
    constexpr int32_t kEndFrame = 130;
    if (f.entered) {
        Reset(f, kGroundChase, MoveState::kFacePlayer);
        PlayForced(f, kShootMotion);
        SetResistance(f, kGuardResistance);
        Ramp(f, 0.0f, kShotSlideSpeed, kShotSlideSpeed);
        AimAway(f);
        PostEffect(f, kPostEffectSlide);
    }
    if (!f.HasTarget()) {
        Play(f, kGuardMotion);
        return;
    }
    if (Within(f, kCircleFrom, kEndFrame))
        f.Self().flags |= kFlagCircleOff;
    for (const int32_t frame : kChargeFrames)
        if (At(f, frame))
            PlaySe(f, kSeShotCharge);
    for (const int32_t frame : kShotFrames)
        if (At(f, frame))
            Shot(f, kShotPattern);
    if (At(f, kBrakeFrame)) {
        Ramp(f, 0.0f, kShotSlideSpeed, -kShotSlideSpeed);
        SetSpeed(f, kShotSlideSpeed);
    }
    if (At(f, kEndFrame)) {
        PostEffect(f, kPostEffectPlain);
        SetFacing(f, MoveState::kFacePlayer);
        Finish(f);
        Play(f, kVanishMotion);
        SetResistance(f, 0);
    }
}

}  // namespace

bool RunAttackState(const PairMoveFrame& f)
{
    switch (f.state) {
    case State::SHOOT1:
        RunSalvo(f);
        return true;
    case State::GUARD_MOVE_LEFT_SHOOT_MIRROR:
    case State::GUARD_MOVE_RIGHT_SHOOT_MIRROR:
    case State::GUARD_MOVE_LEFT_SHOOT_GRAPPLE:
    case State::GUARD_MOVE_RIGHT_SHOOT_GRAPPLE:
        RunGuardShot(f);
        return true;
    case State::MIRROR_ATTACK:
        RunMirrorAttack(f, kSeMirror);
        return true;
    case State::GUARD_ATTACK:
        RunGuardStrike(f, false);
        return true;
    case State::GUARD_STAND_GRAPPLE:
        RunGuardStrike(f, true);
        return true;
    case State::GUARD_BACK_SLIDE_MOVE_SHOOT:
        RunShootingSlide(f);
        return true;
    default:
        return false;
    }
}

}  // namespace CharacterAct::MUSUBIME_MoveBehavior
