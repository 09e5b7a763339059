// KORO_MIKO's free-mode states (turns, the slide, stands and warps), the
// event states act macros request (scripted stands, turns and looks that
// fade out, the river float, the sneak states) and the companion and
// safe-warp states.
#include <cmath>

#include "character/act/blackboard.h"
#include "act/group_bc_keys.h"
#include "act/group_c/koro_miko/koro_miko_move_frame.h"
#include "act/route_walks.h"
#include "character/act/act_context.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "character/navigation/ground_probes.h"
#include "qmgl/core/math/random_index.h"

namespace CharacterAct::KORO_MIKO_MoveBehavior {
namespace {

using Character::MoveState;

// Target-set rows of the free mode's states.
constexpr int32_t kPlainRow = 0;
constexpr int32_t kStandRow = 1;
constexpr int32_t kSlideRow = 2;
// The right turns end this near the target's bearing (degrees), and so do
// the event turns' fade-outs and the watch turn.
constexpr float kFacedDegrees = 5.0f;
// The free slide: up to 300 at 300 per second squared, braking below 300.
constexpr float kFreeSlideSpeed = 300.0f;
constexpr float kFreeSlideNear = 300.0f;
// The event turns fade out over 2 s, the looks over 1 s from 2.3333335 s.
constexpr float kTurnFade = 2.0f;
constexpr float kLookFade = 1.0f;
constexpr float kLookFadeAt = 2.3333335f;
constexpr int32_t kLookLeftMotion = 82;
constexpr int32_t kLookRightMotion = 80;
constexpr int32_t kLookFrontMotion = 84;
constexpr int32_t kBrokenEyesMotion = 87;
// The river float drifts at up to 50 and vanishes within 100 of its point.
constexpr float kRiverSpeed = 50.0f;
constexpr float kRiverNearSquared = 10000.0f;
// The companion grapple's reach.
constexpr float kBuddyGrabDistance = 250.0f;

bool IsTurnMotion(int32_t motion) { return motion == kTurnLeftMotion || motion == kTurnRightMotion; }

// The free turns and the slides before them; the right turn also ends
// facing the target.
void RunFreeTurn(const MoveFrame& f, int32_t motion)
{
    if (f.entered) {
        Reset(f, kWalkMoveMode, MoveState::kFaceNothing);
        PlayForced(f, motion);
        SelectTargetRow(f, kSlideRow);
        return;
    }
    if (f.Motion() != motion)
        return;
    const bool faced = motion == kTurnRightMotion &&
                       std::fabs(f.blackboard->FindFloat(KeysBC::SignedAngleToTarget)) < kFacedDegrees;
    if (f.ended || faced)
        FinishStand(f);
}

void RunFreeMoveSlide(const MoveFrame& f)
{
    if (f.entered) {
        Reset(f, kWalkMoveMode, MoveState::kFaceNothing);
        PlayForced(f, kIdleMotion);
        Ramp(f, 0.0f, kFreeSlideSpeed, kFreeSlideSpeed);
        RequestPostEffect(f, kPostEffectSlide);
        SelectTargetRow(f, kSlideRow);
        return;
    }
    if (f.HasTarget())
        SetTargetPoint(f, TargetPosition(f));
    if (f.blackboard->FindFloat(KeysBC::HorizontalDistanceToTarget) < kFreeSlideNear) {
        RequestPostEffect(f, kPostEffectPlain);
        f.context.moveState->acceleration = -kFreeSlideSpeed;
        Finish(f);
        SelectTargetRow(f, kPlainRow);
    }
}

// The free mode's warps land when left.
void EnterFreeWarp(const MoveFrame& f, int32_t row)
{
    EnterWarp(f, kVanishMotion);
    if (f.entered)
        SelectTargetRow(f, row);
}

// Stands that keep the idle motion on.
void RunIdleStand(const MoveFrame& f, int32_t facing)
{
    if (f.entered)
        Reset(f, kWalkMoveMode, facing);
    if (f.Motion() > kIdleMotion)
        PlayForced(f, kIdleMotion);
}

void RunEventTurn(const MoveFrame& f, int32_t motion)
{
    if (f.entered) {
        Reset(f, kWalkMoveMode, MoveState::kFaceNothing);
        PlayForced(f, motion);
        f.Self().flags &= ~kFlagShown;
        return;
    }
    if (!IsTurnMotion(f.Motion()))
        return;
    if (IsOpaque(f) && (f.ended || std::fabs(f.blackboard->FindFloat(KeysBC::HeadAngleToTarget)) < kFacedDegrees))
        VanishOver(f, kTurnFade);
    if (IsClear(f)) {
        f.Self().flags |= kFlagNotCounted;
        Finish(f);
    }
    if (f.HasTarget())
        SetTargetPoint(f, TargetPosition(f));
}

void RunLook(const MoveFrame& f, int32_t motion)
{
    if (f.entered) {
        Reset(f, kWalkMoveMode, MoveState::kFaceNothing);
        PlayForced(f, motion);
        f.Self().flags &= ~kFlagShown;
        return;
    }
    if (f.Motion() != motion)
        return;
    if (At(f, kLookFadeAt))
        VanishOver(f, kLookFade);
    if (IsClear(f)) {
        f.Self().flags |= kFlagNotCounted;
        Finish(f);
    }
}

void RunWarpAppear(const MoveFrame& f)
{
    if (!f.entered) {
        if (IsOpaque(f))
            Finish(f);
        return;
    }
    Reset(f, kWalkMoveMode, MoveState::kFacePlayer);
    PlayForced(f, kIdleMotion);
    if (f.HasTarget())
        PlaceAtMoveParameters(f, true);
    f.blackboard->GetBool(KeysBC::WarpPlaced) = false;
    ReappearOver(f, kWarpFade);
}

void RunRiverFloat(const MoveFrame& f)
{
    if (f.entered) {
        Reset(f, kDriftMoveMode, MoveState::kFaceNothing);
        PlayForced(f, kFloatMotion);
        Ramp(f, 0.0f, kRiverSpeed, kRiverSpeed);
        SetTargetPoint(f, f.blackboard->FindVector(KeysBC::ActTargetPosition));
        return;
    }
    if (!f.HasTarget())
        return;
    const Math::Vector4 p = f.context.moveState->targetPoint;
    const Math::Vector4 own = OwnPosition(f);
    const float dx = p.x - own.x;
    const float dy = p.y - own.y;
    const float dz = p.z - own.z;
    if (dx * dx + dy * dy + dz * dz < kRiverNearSquared && IsOpaque(f))
        VanishOver(f, kWarpFade);
    if (IsClear(f))
        f.Self().flags |= kFlagNotCounted;
}

// Walks home, vanishes there, reappears around home and walks back.
void RunWanderWalk(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    Character::CharacterObject& c = f.Self();
    if (f.entered) {
        Reset(f, kWalkMoveMode, MoveState::kFaceTargetPoint);
        SetTargetPoint(f, bb.FindVector(KeysBC::HomePosition));
        Play(f, kWalkMotion);
        Character::NavigateToTarget(&c, true, 0.0f);
        return;
    }
    if (bb.FindBool(KeysBC::Visible)) {
        if (bb.FindBool(KeysBC::ShotHit)) {
            Play(f, kStandMotion);
            bb.GetInt(KeysBC::Mode) = kNoticeMode;
            Finish(f);
            return;
        }
        if (c.fade0.fadeInRemaining > 0.0f)  // still reappearing
            return;
        bool restart = false;
        if (f.Motion() == kStandMotion) {
            Play(f, kWalkMotion);
            restart = true;
        }
        if (Character::NavigateToTarget(&c, restart, 0.0f))
            return;
        StopMove(f);
        PlayForced(f, kVanishMotion);
        RequestPostEffect(f, kPostEffectVanished);
        c.flags &= ~kFlagShown;
        VanishOver(f, kWarpFade);
        return;
    }
    if (c.fade0.fadeOutRemaining > 0.0f)  // still vanishing
        return;
    Character::CharacterObject::SetPosition(&c, bb.FindVector(KeysBC::HomePosition));
    const float d = Math::RandomRange(0.0f, bb.FindFloat(KeysBC::HomeRadius));
    const float a = Math::RandomRange(-180.0f, 180.0f);
    // Without ground the probe answers its no-ground point, which
    // SetPosition refuses: the character reappears at home.
    const Math::Vector4 p = Character::FindGroundPointInPlayerSight(&c, a * kDegreesToRadians, d, false);
    Character::CharacterObject::SetPosition(&c, p);
    RequestPostEffect(f, kPostEffectPlain);
    c.flags |= kFlagShown;
    ReappearOver(f, kWarpFade);
    Play(f, kStandMotion);
}

void PickLook(const MoveFrame& f) { Play(f, Math::RandomIndex(2) != 0 ? kTurnLeftMotion : kTurnRightMotion); }

void RunWatchWarp(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (f.entered) {
        Reset(f, kWalkMoveMode, MoveState::kFacePlayer);
        PlayForced(f, kVanishMotion);
        f.Self().flags &= ~kFlagShown;
        VanishOver(f, kWarpFade);
    }
    bool& placed = bb.GetBool(KeysBC::WarpPlaced);
    if (!f.HasTarget() || f.Motion() != kVanishMotion || placed || !IsClear(f))
        return;
    PlaceAtMoveParameters(f, true);
    placed = true;
    Play(f, kIdleMotion);
}

void RunSneakStun(const MoveFrame& f)
{
    if (!f.blackboard->FindBool(KeysBC::Stunned)) {
        if (f.ended)
            Play(f, kIdleMotion);
        return;
    }
    Reset(f, kWalkMoveMode, MoveState::kFaceTargetPoint);
    if (f.HasTarget()) {
        SetTargetPoint(f, TargetPosition(f));
        TurnToTarget(f);
    }
    PlayForced(f, Math::RandomIndex(2) != 0 ? kStunMotionA : kStunMotionB);
    f.Self().flags &= ~(kFlagStunned | kFlagMorrowShot);
}

// The player is the target again.
void ReleaseCompanion(const MoveFrame& f)
{
    Character::ActContext::SetBehaviorStateBit0(f.context, false);
    PlayForced(f, kIdleMotion);
    f.blackboard->GetInt(KeysBC::ElapsedFrames) = 0;
}

void RunBuddyGrapple(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (bb.FindBool(KeysBC::ShotHit)) {
        ReleaseCompanion(f);
        Finish(f);
        return;
    }
    if (bb.FindInt(KeysBC::TargetKind) == 0) {
        // The companion becomes the target at the next sensor pass.
        Character::ActContext::SetBehaviorStateBit0(f.context, true);
    } else if (f.entered || bb.FindBool(KeysBC::TargetChanged)) {
        Reset(f, kWalkMoveMode, MoveState::kFaceTargetPoint);
        PlayForced(f, kWalkMotion);
    } else if (f.Motion() == kWalkMotion || f.Motion() == kSlideWalkMotion) {
        if (bb.FindFloat(KeysBC::HorizontalDistanceToTarget) < kBuddyGrabDistance)
            PlayForced(f, kGrappleMotion);
    } else if (f.ended && f.Motion() == kGrappleMotion) {
        ReleaseCompanion(f);
        Finish(f);
    }
    if (f.HasTarget())
        SetTargetPoint(f, TargetPosition(f));
}

void RunSafeWarp(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (f.entered) {
        Reset(f, kWalkMoveMode, MoveState::kFaceNothing);
        RequestPostEffect(f, kPostEffectVanished);
        VanishOver(f, kWarpFade);
        PlaySe(f, kSeVanish);
        f.Self().flags &= ~kFlagShown;
        PlayForced(f, kVanishMotion);
    }
    if (f.HasTarget() && IsClear(f)) {
        PlaceAtMoveParameters(f, false);
        bb.GetBool(KeysBC::WarpPlaced) = true;
        Finish(f);
    }
    bb.GetInt(KeysBC::FramesSinceWarp) = 0;
}

}  // namespace

bool RunFreeEventOrCompanionState(const MoveFrame& f)
{
    switch (f.state) {
    case State::FREE_TURN_LEFT:
    case State::FREE_SLIDE_BEFORE_TURN_LEFT: RunFreeTurn(f, kTurnLeftMotion); return true;
    case State::FREE_TURN_RIGHT:
    case State::FREE_SLIDE_BEFORE_TURN_RIGHT: RunFreeTurn(f, kTurnRightMotion); return true;
    case State::FREE_MOVE_SLIDE: RunFreeMoveSlide(f); return true;
    case State::WAIT_WARP_RANDOM: EnterFreeWarp(f, kStandRow); return true;
    case State::FREE_STAND:
        if (f.entered)
            SelectTargetRow(f, kStandRow);
        RunIdleStand(f, MoveState::kFaceNothing);
        return true;
    case State::FREE_INV_ATTACK:
        if (f.entered) {
            Reset(f, kWalkMoveMode, MoveState::kFaceNothing);
            PlayForced(f, kStrikeMotion);
            SelectTargetRow(f, kStandRow);
        } else if (f.Motion() == kStrikeMotion && f.ended) {
            FinishStand(f);
        }
        return true;
    case State::FREE_WARP_RANDOM: EnterFreeWarp(f, kPlainRow); return true;
    case State::EV_STAND: RunIdleStand(f, MoveState::kFaceNothing); return true;
    case State::EV_TURN_LEFT: RunEventTurn(f, kTurnLeftMotion); return true;
    case State::EV_TURN_RIGHT: RunEventTurn(f, kTurnRightMotion); return true;
    case State::CMN_ENEMY_STAND:
    case State::CMN_ENEMY_STAND_TURN:
        if (f.entered)
            Reset(f, kWalkMoveMode,
                  f.state == State::CMN_ENEMY_STAND ? MoveState::kFaceNothing : MoveState::kFacePlayer);
        Play(f, kIdleMotion);
        return true;
    case State::EVENT_CMN_WARP_APPEAR: RunWarpAppear(f); return true;
    case State::JIDOU_M03A_JYUKA_RIVER_FLOAT: RunRiverFloat(f); return true;
    case State::JIDOU_M03A_OIRAN_POOL_LOOK_LEFT: RunLook(f, kLookLeftMotion); return true;
    case State::JIDOU_M03A_OIRAN_POOL_LOOK_RIGHT: RunLook(f, kLookRightMotion); return true;
    case State::JIDOU_M03A_OIRAN_POOL_LOOK_FRONT: RunLook(f, kLookFrontMotion); return true;
    case State::KORO_MIKO_JIDOU_M06A_JYUKA_BROKEN_EYES_WITH_KILLER:
        if (f.entered) {
            Reset(f, kWalkMoveMode, MoveState::kFaceNothing);
            Play(f, kBrokenEyesMotion);
        }
        return true;
    case State::CMN_SNEAK_WANDERING_WALK: RunWanderWalk(f); return true;
    case State::CMN_SNEAK_WANDERING_LOOK:
        if (f.entered) {
            Reset(f, kWalkMoveMode, MoveState::kFaceNothing);
            PickLook(f);
        } else if (IsTurnMotion(f.Motion()) && f.ended) {
            PickLook(f);
        }
        return true;
    case State::CMN_SNEAK_WATCHMOVE_TURN:
        if (f.entered) {
            Reset(f, kWalkMoveMode, MoveState::kFaceNothing);
            Play(f, f.blackboard->FindFloat(KeysBC::SignedAngleToTarget) < 0.0f ? kTurnLeftMotion : kTurnRightMotion);
        } else if (IsTurnMotion(f.Motion()) &&
                   (f.blackboard->FindFloat(KeysBC::HeadAngleToTarget) < kFacedDegrees || f.ended)) {
            Play(f, kIdleMotion);
        }
        return true;
    case State::CMN_SNEAK_WATCHMOVE_WALK:
        if (f.entered) {
            Reset(f, kWalkMoveMode, MoveState::kFaceTargetPoint);
            Play(f, kWalkMotion);
            if (f.HasTarget())
                SetTargetPoint(f, TargetPosition(f));
        }
        return true;
    case State::CMN_SNEAK_WATCHMOVE_WARP: RunWatchWarp(f); return true;
    case State::CMN_SNEAK_DAMAGE_STUN: RunSneakStun(f); return true;
    case State::BUDDY_GRAPPLE: RunBuddyGrapple(f); return true;
    case State::BUDDY_TO_SAFE:
        Reset(f, kWalkMoveMode, MoveState::kFaceTargetPoint);
        ReleaseCompanion(f);
        return true;
    case State::SAFE_WARP: RunSafeWarp(f); return true;
    default: return false;  // numbers outside the list do nothing
    }
}

}  // namespace CharacterAct::KORO_MIKO_MoveBehavior
