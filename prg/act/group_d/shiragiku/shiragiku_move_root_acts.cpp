// SHIRAGIKU's acts of standing, walking, turning, warping and attacking.
// The hidden face keeps its cover and mostly stays untargetable (flag
// 0x10000 clear): it shows itself only while it peeks, turns and strikes.
// The shown face is targetable for most of its acts. A warp vanishes over
// 0.4 s, places the ghost and brings it back over 0.4 s.
#include "character/act/blackboard.h"
#include "act/group_d/group_d_keys.h"
#include "act/group_d/shiragiku/shiragiku_behavior.h"
#include "act/group_d/shiragiku/shiragiku_move_steps.h"
#include "act/group_d/shiragiku/shiragiku_node_steps.h"
#include "character/character_manager.h"

namespace CharacterAct::SHIRAGIKU_MoveBehavior {
namespace {

namespace Acts = SHIRAGIKU_ComBehavior::ShiragikuAct;

// Motions.
constexpr int32_t kTurnLeftMotion = 17;
constexpr int32_t kTurnRightMotion = 18;
constexpr int32_t kCloseTurnMotion = 8;
constexpr int32_t kPeekLeftMotion = 19;
constexpr int32_t kPeekRightMotion = 20;
constexpr int32_t kHideWarpMotion = 11;
constexpr int32_t kHideWarpOutMotion = 12;
constexpr int32_t kHideWarpInMotion = 13;
constexpr int32_t kGrappleMotion = 26;
constexpr int32_t kFinalGrappleMotion = 36;
constexpr int32_t kHideRandomWarpMotion = 76;
constexpr int32_t kShowRandomWarpMotion = 75;
constexpr int32_t kDollGetMotion = 8;
// A walk is over this close to the target.
constexpr float kWalkEnd = 200.0f;
// A turn is over within this angle (degrees) of the target.
constexpr float kFacingTolerance = 5.0f;
// Motion times (seconds).
constexpr float kTurnStartAt = 2.0f;
constexpr float kTurnGiveUpAt = 3.6666667f;
constexpr float kCoverBackAt = 0.5f;
constexpr float kTurnHiddenAt = 1.3333334f;
constexpr float kPeekOutAt = 1.5f;
constexpr float kPeekInAt = 4.5f;
constexpr float kWarpVanishAt = 0.5333334f;
constexpr float kWarpPlaceAt = 0.33333334f;
constexpr float kHideWarpVanishAt = 1.2f;
constexpr float kGlideStartAt = 0.6666667f;
constexpr float kGlideVanishAt = 1.6666667f;
constexpr float kBackWarpAt = 2.6666667f;
constexpr float kBackSlowAt = 3.0f;
constexpr float kBackEndAt = 4.0f;
constexpr float kSideAppearAt = 2.8333335f;
constexpr float kSideSlowAt = 3.3333335f;
constexpr float kSideEndAt = 4.3333335f;
constexpr float kWarpAttackVanishAt = 0.8333334f;
constexpr float kWarpAttackPlaceAt = 1.6666667f;
constexpr float kWarpAttackStrikeAt = 2.0f;
constexpr float kWarpGrappleShownAt = 1.5000001f;
constexpr float kWarpGrappleVanishAt = 2.0f;
constexpr float kWarpGrapplePlaceAt = 2.5000002f;
constexpr float kWarpGrappleStrikeAt = 3.0000002f;
constexpr float kDollGetVanishAt = 0.5f;
constexpr float kDollGetWarpAt = 1.0f;
constexpr float kDollGetAppearAt = 1.3333334f;
// The back warp glides on from the new place at this speed.
constexpr float kBackWarpSpeed = 100.0f;
// Fades of the face cover and playback speeds.
constexpr float kSlowPlayback = 0.05f;
constexpr float kHalfPlayback = 0.5f;
constexpr float kNormalPlayback = 1.0f;
// The side points of the shown warps and the hidden side glides (radians).
constexpr float kShowSideAngle = 1.3089969f;
constexpr float kHideNearSideAngle = 0.6981317f;
constexpr float kHideFarSideAngle = 1.2217305f;
constexpr float kHideNearSideRange = 300.0f;
// The final battle's grapple.
constexpr int32_t kFinalBattle = 1;
// Shortest time limit: the grapple decides again at once.
constexpr float kGrappleDoneTime = 0.01f;

bool IsFacingTarget(const MoveFrame& f)
{
    const float a = f.blackboard->FindFloat(ActKey::TargetAngleSigned);
    return a < kFacingTolerance && a > -kFacingTolerance;
}

int32_t GrappleMotion(const MoveFrame& f)
{
    return f.blackboard->FindInt(ActKey::CounterC) == kFinalBattle ? kFinalGrappleMotion : kGrappleMotion;
}

void Idle(const MoveFrame& f) { Play(f, kStandMotion); }

void RunWalk(const MoveFrame& f, int32_t walk, int32_t walkB, bool hidden)
{
    if (!f.HasTarget()) {
        Play(f, hidden ? kHideStandMotion : kStandMotion);
        return;
    }
    if (f.blackboard->FindFloat(ActKey::TargetDistance) < kWalkEnd)
        EndAct(f);
    if (f.ended || (f.Motion() != walk && f.Motion() != walkB)) {
        PlayForced(f, walk);
        if (f.ended && !hidden)
            SetFollow(f, kFollowPlayer);
    }
    Tail(f);
}

// The warp's second half of the shown face, from the warp start motion on;
// `keepRotation` moves only the position.
void RunShowWarpTail(const MoveFrame& f, bool keepRotation)
{
    if (f.Motion() == kWarpStartMotion && Passed(f, kWarpVanishAt)) {
        WarpOut(f);
        SetShown(f, false);
        PlayForced(f, kWarpEndMotion);
        SetAnimSpeed(f, kSlowPlayback);
    } else if (f.Motion() == kWarpEndMotion) {
        if (Passed(f, kWarpPlaceAt)) {
            if (keepRotation)
                MoveToWarpPoint(f);
            else
                Warp(f);
            Appear(f);
            SetShown(f, true);
            SetAnimSpeed(f, kNormalPlayback);
        }
        if (f.ended)
            Tail(f);
    }
}

void RunHideTurn(const MoveFrame& f, int32_t turnMotion)
{
    if (f.started) {
        Reset(f, kFollowNone);
        PlayForced(f, kUncoverMotion);
        SetShown(f, false);
        CoverOut(f, kCoverFade);
        return;
    }
    const int32_t m = f.Motion();
    if (m == kUncoverMotion) {
        if (AtOrPast(f, kUncoveredAt))
            SetShown(f, true);
        if (AtOrPast(f, kTurnStartAt))
            PlayForced(f, turnMotion);
    } else if (m == kTurnLeftMotion || m == kTurnRightMotion) {
        if (AtOrPast(f, kTurnGiveUpAt) || IsFacingTarget(f)) {
            SetFollow(f, kFollowPlayer);
            PlayForced(f, kCloseTurnMotion);
        }
    } else if (m == kCloseTurnMotion) {
        SetFollow(f, kFollowPlayer);
        // The cover's fade starts once, when the closing motion reaches
        // 0.5 s: restarted on every later update it would never complete.
        if (Passed(f, kCoverBackAt))
            CoverIn(f, kCoverFade);
        if (AtOrPast(f, kTurnHiddenAt))
            SetShown(f, false);
        if (f.ended) {
            EndAct(f);
            SetFollow(f, kFollowPlayer);
            PlayForced(f, kHideStandMotion);
        }
    }
}

void RunStrike(const MoveFrame& f, bool hideAfter)
{
    if (Passed(f, kStrikeSoundAt))
        PlaySe(f, kSeAttack);
    if (f.ended) {
        if (hideAfter) {
            SetShown(f, false);
            EndAct(f);
            PlayForced(f, kHideStandMotion);
        } else {
            EndAct(f);
            Idle(f);
        }
    } else if (Passed(f, kStrikeFaceAt)) {
        SetFollow(f, kFollowNone);
    }
}

void RunHideGrapple(const MoveFrame& f, bool faceAfter)
{
    if (Passed(f, kStrikeSoundAt)) {
        PlaySe(f, kSeGrapple);
        if (faceAfter)
            return;
    }
    if (f.ended) {
        SetShown(f, false);
        EndAct(f);
        if (faceAfter)
            SetFollow(f, kFollowPlayer);
        PlayForced(f, kHideStandMotion);
    } else if (!faceAfter && Passed(f, kStrikeFaceAt)) {
        SetFollow(f, kFollowNone);
    }
}

// The hidden glides: away from the target (placed at the warp point when it
// reappears, gliding on from there) or round it to one side (crossing
// invisibly, never placed).
struct HiddenGlide {
    int32_t facing;
    Math::Vector4 (*destination)(const MoveFrame& f);
    bool placed;
    float appearAt;
    float slowAt;
    float endAt;
};

Math::Vector4 SideGlidePoint(const MoveFrame& f)
{
    const bool near = f.blackboard->FindFloat(ActKey::TargetHorizontalDistance) < kHideNearSideRange;
    const float a = near ? kHideNearSideAngle : kHideFarSideAngle;
    return SidePoint(f, f.act == Acts::HIDE_LEFT_MOVE_WARP ? -a : a);
}

constexpr HiddenGlide kBackGlide{kFollowNone, &RetreatPoint, true, kBackWarpAt, kBackSlowAt, kBackEndAt};
constexpr HiddenGlide kSideGlide{kFollowPlayer, &SideGlidePoint, false, kSideAppearAt, kSideSlowAt, kSideEndAt};

void RunHiddenGlide(const MoveFrame& f, const HiddenGlide& g)
{
    if (f.started) {
        Reset(f, g.facing);
        PlayForced(f, kGlideMotion);
        SetShown(f, false);
    }
    if (!f.HasTarget()) {
        Play(f, kHideStandMotion);
        return;
    }
    if (Passed(f, kGlideStartAt)) {
        Accelerate(f);
        SetTargetPoint(f, g.destination(f));
    }
    if (Passed(f, kGlideVanishAt))
        WarpOut(f);
    if (Passed(f, g.appearAt)) {
        Appear(f);
        if (g.placed) {
            Warp(f);
            f.context.moveState->speed = kBackWarpSpeed;
            SetTargetPoint(f, g.destination(f));
        }
    }
    if (Passed(f, g.slowAt))
        Decelerate(f);
    if (Passed(f, g.endAt)) {
        SetFollow(f, kFollowPlayer);
        EndAct(f);
        Play(f, kHideStandMotion);
    }
}

bool IsGrappleMotion(const MoveFrame& f) { return f.Motion() == kGrappleMotion || f.Motion() == kFinalGrappleMotion; }

}  // namespace

bool RunStandingAndWalking(const MoveFrame& f)
{
    const bool s = f.started;
    switch (f.act) {
    case Acts::INIT:
        if (s)
            Reset(f, kFollowPlayer);
        Play(f, kHideStandMotion);
        SetShown(f, false);
        AttachCover(f);
        return true;
    case Acts::SHOW_STAND:
        if (s) {
            Reset(f, kFollowPlayer);
            SetShown(f, true);
        }
        Idle(f);
        return true;
    case Acts::HIDE_STAND:
        if (s)
            Reset(f, kFollowPlayer);
        Play(f, kHideStandMotion);
        SetShown(f, false);
        return true;
    case Acts::SHOW_MOVE_TO_TARGET:
        if (s)
            Reset(f, kFollowPlayer);
        if (!f.HasTarget()) {
            Idle(f);
            return true;
        }
        RunWalk(f, kShowWalkMotion, kShowWalkMotionB, false);
        return true;
    case Acts::HIDE_MOVE_TO_TARGET:
        if (s) {
            Reset(f, kFollowPlayer);
            SetShown(f, false);
        }
        RunWalk(f, kHideWalkMotion, kHideWalkMotionB, true);
        return true;
    case Acts::DAMAGE_GUARD_SUUMON:
        return true;
    default:
        return false;
    }
}

bool RunTurnsAndWarps(const MoveFrame& f)
{
    const bool s = f.started;
    switch (f.act) {
    case Acts::SHOW_TURN_LEFT:
    case Acts::SHOW_TURN_RIGHT:
        if (s) {
            Reset(f, kFollowNone);
            PlayForced(f, f.act == Acts::SHOW_TURN_LEFT ? kTurnLeftMotion : kTurnRightMotion);
            SetShown(f, true);
            return true;
        }
        if ((f.Motion() == kTurnLeftMotion || f.Motion() == kTurnRightMotion) && (f.ended || IsFacingTarget(f))) {
            EndAct(f);
            SetFollow(f, kFollowPlayer);
            Play(f, kStandMotion);
            Tail(f);
        }
        return true;
    case Acts::HIDE_TURN_MOVE_LEFT:
        RunHideTurn(f, kTurnLeftMotion);
        return true;
    case Acts::HIDE_TURN_MOVE_RIGHT:
        RunHideTurn(f, kTurnRightMotion);
        return true;
    case Acts::HIDE_PEEK_LEFT:
    case Acts::HIDE_PEEK_RIGHT:
        if (s) {
            Reset(f, kFollowPlayer);
            PlayForced(f, f.act == Acts::HIDE_PEEK_LEFT ? kPeekLeftMotion : kPeekRightMotion);
            return true;
        }
        if (f.Motion() != kPeekLeftMotion && f.Motion() != kPeekRightMotion)
            return true;
        if (Passed(f, kPeekOutAt))
            SetShown(f, true);
        if (Passed(f, kPeekInAt))
            SetShown(f, false);
        if (f.ended) {
            EndAct(f);
            SetFollow(f, kFollowPlayer);
            PlayForced(f, kHideStandMotion);
        }
        return true;
    case Acts::SHOW_FRONT_MOVE_WARP:
        if (s) {
            Reset(f, kFollowPlayer);
            PlayForced(f, kBackOffMotion);
            SetShown(f, true);
            return true;
        }
        if (f.HasTarget())
            RunShowWarpTail(f, false);
        return true;
    case Acts::SHOW_BACK_MOVE_WARP:
        if (s) {
            Reset(f, kFollowNone);
            PlayForced(f, SHIRAGIKU_ComBehavior::DrawCoin() == 0 ? kTurnLeftMotion : kTurnRightMotion);
            SetShown(f, true);
            return true;
        }
        if (!f.HasTarget())
            return true;
        if ((f.Motion() == kTurnLeftMotion || f.Motion() == kTurnRightMotion) && Passed(f, kTurnGiveUpAt)) {
            SetFollow(f, kFollowAway);
            PlayForced(f, kBackOffMotion);
            Tail(f);
        }
        RunShowWarpTail(f, true);
        return true;
    case Acts::SHOW_LEFT_MOVE_WARP:
    case Acts::SHOW_RIGHT_MOVE_WARP:
        if (s) {
            Reset(f, kFollowTargetPoint);
            SetShown(f, true);
            PlayForced(f, kBackOffMotion);
            if (f.HasTarget())
                SetTargetPoint(f, SidePoint(f, f.act == Acts::SHOW_LEFT_MOVE_WARP ? kShowSideAngle : -kShowSideAngle));
            return true;
        }
        if (!f.HasTarget())
            return true;
        RunShowWarpTail(f, true);
        if (f.Motion() == kWarpEndMotion && f.ended)
            SetFollow(f, kFollowPlayer);
        return true;
    case Acts::HIDE_FRONT_MOVE_WARP:
        if (s) {
            Reset(f, kFollowPlayer);
            PlayForced(f, kHideWarpMotion);
            SetShown(f, false);
        }
        if (!f.HasTarget()) {
            Play(f, kHideStandMotion);
            return true;
        }
        if (f.Motion() == kHideWarpOutMotion && Passed(f, kHideWarpVanishAt)) {
            WarpOut(f);
            PlayForced(f, kHideWarpInMotion);
            SetAnimSpeed(f, kSlowPlayback);
        } else if (f.Motion() == kHideWarpInMotion) {
            if (Passed(f, kWarpPlaceAt)) {
                Warp(f);
                SetAnimSpeed(f, kNormalPlayback);
                Appear(f);
            }
            if (f.ended) {
                SetFollow(f, kFollowPlayer);
                Tail(f);
            }
        }
        return true;
    case Acts::HIDE_BACK_MOVE_WARP:
        RunHiddenGlide(f, kBackGlide);
        return true;
    case Acts::HIDE_LEFT_MOVE_WARP:
    case Acts::HIDE_RIGHT_MOVE_WARP:
        RunHiddenGlide(f, kSideGlide);
        return true;
    case Acts::HIDE_WARP_RANDOM:
    case Acts::SHOW_WARP_RANDOM:
    case Acts::HIDE_ATTACK_TRANSITION_WARP:
        if (!s)
            return true;
        Glide(f);
        WarpOut(f);
        SetShown(f, false);
        if (f.act != Acts::HIDE_ATTACK_TRANSITION_WARP)
            f.blackboard->GetBool(ActKey::WarpHidden) = true;
        Play(f, f.act == Acts::SHOW_WARP_RANDOM ? kShowRandomWarpMotion : kHideRandomWarpMotion);
        return true;
    case Acts::SHOW_WARP_DOLL_GET:
        if (s) {
            Glide(f);
            SetShown(f, false);
            Play(f, kDollGetMotion);
            return true;
        }
        if (f.Motion() != kDollGetMotion)
            return true;
        if (Passed(f, kDollGetVanishAt)) {
            WarpOut(f);
            SetShown(f, false);
        }
        if (Passed(f, kDollGetWarpAt)) {
            SetAnimSpeed(f, kHalfPlayback);
            Warp(f);
        }
        if (Passed(f, kDollGetAppearAt)) {
            SetAnimSpeed(f, kNormalPlayback);
            Appear(f);
            CoverIn(f, kCoverFade);
        }
        return true;
    default:
        return false;
    }
}

bool RunAttacks(const MoveFrame& f)
{
    const bool s = f.started;
    switch (f.act) {
    case Acts::SHOW_ATTACK:
        if (s) {
            Reset(f, kFollowPlayer);
            PlayForced(f, kAttackMotion);
            SetShown(f, true);
            return true;
        }
        if (f.Motion() == kAttackMotion)
            RunStrike(f, false);
        return true;
    case Acts::SHOW_STAND_GRAPPLE:
        if (s) {
            Reset(f, kFollowPlayer);
            PlayForced(f, GrappleMotion(f));
            return true;
        }
        if (!IsGrappleMotion(f))
            return true;
        if (Passed(f, kStrikeSoundAt))
            PlaySe(f, kSeGrapple);
        if (f.ended) {
            f.blackboard->GetFloat(ActKey::ActTimeLimit) = kGrappleDoneTime;
            Idle(f);
        }
        return true;
    case Acts::HIDE_ATTACK:
    case Acts::HIDE_WARP_ATTACK:
        if (s) {
            Reset(f, kFollowPlayer);
            PlayForced(f, kUncoverMotion);
            CoverOut(f, kCoverFade);
            SetShown(f, false);
            return true;
        }
        if (f.Motion() == kUncoverMotion) {
            if (Passed(f, kUncoveredAt))
                SetShown(f, true);
            if (f.act == Acts::HIDE_ATTACK) {
                if (Passed(f, kTurnStartAt))
                    PlayForced(f, kAttackMotion);
                return true;
            }
            if (Passed(f, kWarpAttackVanishAt)) {
                WarpOut(f);
                SetShown(f, false);
            }
            if (Passed(f, kWarpAttackPlaceAt))
                Warp(f);
            if (Passed(f, kWarpAttackStrikeAt)) {
                Appear(f);
                SetShown(f, true);
                PlayForced(f, kAttackMotion);
            }
        } else if (f.Motion() == kAttackMotion) {
            RunStrike(f, true);
        }
        return true;
    case Acts::HIDE_STAND_GRAPPLE:
        if (s) {
            Reset(f, kFollowNone);
            PlayForced(f, kUncoverMotion);
            CoverOut(f, kCoverFade);
            return true;
        }
        if (f.Motion() == kUncoverMotion) {
            if (Passed(f, kUncoveredAt))
                SetShown(f, true);
            if (Passed(f, kTurnStartAt)) {
                SetFollow(f, kFollowPlayer);
                PlayForced(f, GrappleMotion(f));
            }
        } else if (IsGrappleMotion(f)) {
            RunHideGrapple(f, false);
        }
        return true;
    case Acts::HIDE_WARP_STAND_GRAPPLE:
        if (s) {
            Reset(f, kFollowPlayer);
            PlayForced(f, kPeekRightMotion);
            return true;
        }
        if (f.Motion() == kPeekLeftMotion || f.Motion() == kPeekRightMotion) {
            if (Passed(f, kWarpGrappleShownAt))
                SetShown(f, true);
            if (Passed(f, kWarpGrappleVanishAt)) {
                WarpOut(f);
                SetShown(f, false);
            }
            if (Passed(f, kWarpGrapplePlaceAt))
                Warp(f);
            if (Passed(f, kWarpGrappleStrikeAt)) {
                CoverOut(f, 0.0f);
                Appear(f);
                SetShown(f, true);
                SetFollow(f, kFollowPlayer);
                PlayForced(f, GrappleMotion(f));
            }
        } else if (IsGrappleMotion(f)) {
            RunHideGrapple(f, true);
        }
        return true;
    default:
        return false;
    }
}

}  // namespace CharacterAct::SHIRAGIKU_MoveBehavior
