// TORIKO's act-macro states: the scripted stands, appearances, walks,
// grapples and sneaking patrols that story events request.
#include <cmath>

#include "character/act/blackboard.h"
#include "act/group_b/toriko/toriko_move_states.h"
#include "act/group_bc_keys.h"
#include "act/route_walks.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "character/navigation/ground_height.h"
#include "character/motion/animation/character_animation_object.h"
#include "character/navigation/ground_probes.h"
#include "qmgl/core/math/random_index.h"

namespace CharacterAct::TORIKO_MoveBehavior {
namespace {

using namespace TorikoMove;
namespace Mode = TORIKO_ComBehavior::TorikoMode;

constexpr int32_t kWalkMotionA = 4;
constexpr int32_t kWalkMotionB = 5;
constexpr int32_t kWalkStopMotion = 6;
constexpr int32_t kEventWarpMotion = 105;
constexpr int32_t kEventLookMotion = 1;
constexpr int32_t kWatchTurnLeftMotion = 16;
constexpr int32_t kWatchTurnRightMotion = 17;
// A motion 0 started with the root-motion kind of a rise: start word 3.
constexpr int32_t kRiseStartWord = 3;

bool IsWalking(const MoveFrame& f) { return f.Motion() == kWalkMotionA || f.Motion() == kWalkMotionB; }

void PlayRiseStand(const MoveFrame& f)
{
    f.context.animation->PlayMotion(kStandMotion, kRiseStartWord, 0.0f, 1.0f, kOwnBlend);
}

void RunStandRow(const MoveFrame& f, int32_t facing)
{
    if (f.entered)
        ResetMove(f, kGroundMoveMode, facing);
    Stand(f);
}

bool WarpAppearPoint(const MoveFrame& f, Math::Vector4* p)
{
    const Act::Blackboard& bb = *f.blackboard;
    return FindPointInSight(f, bb.FindFloat(KeysBC::MoveAngle), bb.FindFloat(KeysBC::MoveDistance),
                            bb.FindFloat(KeysBC::MoveHeight), p);
}

void RunWarpAppear(const MoveFrame& f)
{
    if (!f.entered) {
        if (IsOpaque(f))
            Finish(f);
        return;
    }
    ResetMove(f, kGroundMoveMode, MoveState::kFacePlayer);
    PlayForced(f, kStandMotion);
    Math::Vector4 p;
    if (WarpAppearPoint(f, &p))
        PlaceFacingTarget(f, p);
    f.blackboard->GetBool(KeysBC::WarpPlaced) = false;
    Reappear(f, kWarpFade);
}

void RunWatchWarp(const MoveFrame& f)
{
    if (f.entered) {
        ResetMove(f, kGroundMoveMode, MoveState::kFacePlayer);
        PlayForced(f, kEventWarpMotion);
        f.Self().flags &= ~kFlagShown;
        Vanish(f, kWarpFade);
    }
    bool& placed = f.blackboard->GetBool(KeysBC::WarpPlaced);
    if (!f.HasTarget() || f.Motion() != kEventWarpMotion || placed || !IsClear(f))
        return;
    Math::Vector4 p;
    if (WarpAppearPoint(f, &p))
        PlaceFacingTarget(f, p);
    placed = true;
    Stand(f);
}

void RunWalkBattleIn(const MoveFrame& f)
{
    constexpr float kLastSecond = 1.0f;
    constexpr float kNear = 600.0f;
    Act::Blackboard& bb = *f.blackboard;
    if (f.entered) {
        ResetMove(f, kGroundMoveMode, MoveState::kFaceNothing);
        PlayForced(f, kWalkMotionA);
        return;
    }
    if (IsWalking(f) && (bb.FindBool(KeysBC::ShotHit) || bb.FindFloat(KeysBC::MoveTime) <= kLastSecond ||
                         bb.FindFloat(KeysBC::HorizontalDistanceToTarget) < kNear)) {
        bb.GetInt(KeysBC::Mode) = Mode::TORIKO_COMBAT_MODE;
        Finish(f);
    }
}

void RunWallHandBattle(const MoveFrame& f)
{
    constexpr int32_t kFirst = 117;
    constexpr int32_t kSecond = 118;
    constexpr int32_t kThird = 119;
    if (f.entered) {
        ResetMove(f, MoveState::kFreeMoveMode, MoveState::kFaceNothing);
        PlayForced(f, kFirst);
        return;
    }
    if (!f.ended)
        return;
    if (f.Motion() == kFirst) {
        PlayForced(f, kSecond);
    } else if (f.Motion() == kSecond) {
        PlayForced(f, kThird);
    } else if (f.Motion() == kThird) {
        PlayForced(f, kStandMotion);
        f.blackboard->GetInt(KeysBC::Mode) = Mode::TORIKO_COMBAT_MODE;
        Finish(f);
    }
}

// The scripted exits: once hidden, gone for good (not counted any more).
void LeaveWhenHidden(const MoveFrame& f)
{
    bool& placed = f.blackboard->GetBool(KeysBC::WarpPlaced);
    if (placed || !IsClear(f))
        return;
    placed = true;
    f.Self().flags |= Character::kCharacterFlagVanished;
    Finish(f);
}

void RunScriptedExit(const MoveFrame& f, int32_t moveMode, int32_t motion)
{
    constexpr int32_t kRivetMotion = 125;
    constexpr float kRivetVanishAt = 9.8f;
    if (f.entered) {
        ResetMove(f, moveMode, MoveState::kFaceNothing);
        PlayForced(f, motion);
        Reappear(f, kWarpFade);
        return;
    }
    const bool vanishes = motion == kRivetMotion ? f.Motion() == kRivetMotion && At(f, kRivetVanishAt)
                                                 : f.Motion() == motion && f.ended;
    if (vanishes)
        Vanish(f, kWarpFade);
    else
        LeaveWhenHidden(f);
}

void RunWatchTurn(const MoveFrame& f)
{
    constexpr float kFacedDegrees = 5.0f;
    const Act::Blackboard& bb = *f.blackboard;
    if (f.entered) {
        ResetMove(f, kGroundMoveMode, MoveState::kFaceNothing);
        Play(f, bb.FindFloat(KeysBC::SignedAngleToTarget) >= 0.0f ? kWatchTurnRightMotion : kWatchTurnLeftMotion);
        return;
    }
    if ((f.Motion() == kWatchTurnLeftMotion || f.Motion() == kWatchTurnRightMotion) &&
        (bb.FindFloat(KeysBC::HeadAngleToTarget) < kFacedDegrees || f.ended))
        Stand(f);
}

void RunDamageStun(const MoveFrame& f)
{
    constexpr int32_t kStunMotion = 99;
    constexpr int32_t kStunMotion2 = 100;
    if (f.blackboard->FindBool(KeysBC::Stunned)) {
        EnterStun(f, Math::RandomIndex(2) == 0 ? kStunMotion2 : kStunMotion, true, kFlagStunned | kFlagMorrowShot);
        return;
    }
    if (f.ended)
        Stand(f);
}

void RunScriptedWaterGrapple(const MoveFrame& f)
{
    constexpr int32_t kWaterGrappleMotion = 76;
    constexpr int32_t kWaterRow = 2;
    if (f.entered) {
        ResetMove(f, MoveState::kFreeMoveMode, MoveState::kFacePlayer);
        const Math::Vector4 ground = Character::SampleGroundHeight(OwnPosition(f));
        // Without ground below, the character stays where it is.
        if (!Character::IsNoGroundHeight(ground.y))
            Character::CharacterObject::SetPosition(&f.Self(), ground);
        Reappear(f, kWarpFade);
        PlayForced(f, kWaterGrappleMotion, kNoBlend);
        TypedFragment(f, kWaterRow);
    }
    RunWaterGrappleMotions(f);
}

void RunFujou(const MoveFrame& f)
{
    constexpr float kDepth = 140.0f;
    constexpr float kRiseSpeed = 35.0f;
    constexpr int32_t kRiseMotion = 120;
    // Decisions until the character shows, and until the state ends.
    constexpr uint32_t kShowAfter = 30;
    constexpr float kShowFade = 0.5f;
    Act::Blackboard& bb = *f.blackboard;
    uint32_t& decisions = bb.GetUInt(KeysBC::DecisionCount);
    if (f.entered) {
        ResetMove(f, MoveState::kFreeMoveMode, MoveState::kFacePlayer);
        Vanish(f, 0.0f);
        decisions = 0;
        f.Self().flags &= ~kFlagShown;
        if (f.HasTarget()) {
            const Math::Vector4 own = OwnPosition(f);
            PlaceFacingTarget(f, Math::Vector4{own.x, own.y - kDepth, own.z, 0.0f});
        }
        Play(f, kRiseMotion);
        f.context.moveState->speed = kRiseSpeed;
        const Math::Vector4 ground = Character::SampleGround(OwnPosition(f));
        // Without ground below, the target point is kept.
        if (!Character::IsNoGroundHeight(ground.y))
            SetTargetPoint(f, ground);
        return;
    }
    if (f.Motion() == kRiseMotion) {
        if (decisions == kShowAfter)
            Reappear(f, kShowFade);
        if (f.ended) {
            PlayRiseStand(f);
            SetMoveMode(f, kGroundMoveMode);
            decisions = 0;
        }
    } else if (f.Motion() == kStandMotion && decisions == kShowAfter) {
        f.Self().flags |= kFlagShown;
        Finish(f);
    }
}

void RunCrawlUp(const MoveFrame& f)
{
    constexpr int32_t kClimbMotion = 123;
    constexpr float kShowAt = 2.6666667f;
    constexpr float kShowFade = 2.0f;
    constexpr float kShownAt = 4.6666669f;
    constexpr float kGroundAt = 6.6666669f;
    constexpr float kFinishAt = 1.0f;
    Character::CharacterObject& c = f.Self();
    if (f.entered) {
        ResetMove(f, MoveState::kFreeMoveMode, MoveState::kFacePlayer);
        PlayForced(f, kClimbMotion);
        Vanish(f, 0.0f);
        c.flags &= ~(kFlagClimbing | kFlagShown);
        return;
    }
    if (f.Motion() == kClimbMotion) {
        if (At(f, kShowAt)) {
            c.flags |= kFlagClimbing;
            Reappear(f, kShowFade);
        }
        if (At(f, kShownAt))
            c.flags |= kFlagShown;
        if (At(f, kGroundAt))
            SetMoveMode(f, kGroundMoveMode);
        if (f.ended)
            PlayRiseStand(f);
    } else if (f.Motion() == kStandMotion && At(f, kFinishAt)) {
        Finish(f);
    }
}

void RunMoveToPosition(const MoveFrame& f)
{
    constexpr float kNear = 100.0f;
    if (f.decided) {
        ResetMove(f, kGroundMoveMode, MoveState::kFaceTargetPoint);
        PlayForced(f, kWalkMotionA);
        SetTargetPoint(f, f.blackboard->FindVector(KeysBC::ActTargetPosition));
    }
    if (!f.HasTarget())
        return;
    const Math::Vector4 own = OwnPosition(f);
    const Math::Vector4& goal = f.context.moveState->targetPoint;
    const float dx = own.x - goal.x;
    const float dy = own.y - goal.y;
    const float dz = own.z - goal.z;
    if (IsWalking(f) && std::sqrt(dx * dx + dy * dy + dz * dz) < kNear) {
        Play(f, kWalkStopMotion);
        SetFacing(f, MoveState::kFaceNothing);
    }
    if (f.Motion() == kWalkStopMotion && f.ended)
        Stand(f);
}

void RunEventWalk(const MoveFrame& f)
{
    constexpr float kRestartInterval = 1.0f;
    Character::CharacterObject& c = f.Self();
    if (f.decided) {
        ResetMove(f, kGroundMoveMode, MoveState::kFaceTargetPoint);
        const bool walking = Character::NavigateToMoveTarget(&c, true);
        PlayForced(f, walking ? kWalkMotionA : kStandMotion);
        return;
    }
    const bool restart =
        Act::OnInterval(*f.blackboard, kRestartInterval) && f.blackboard->FindBool(KeysBC::CollisionScaled);
    const bool walking = Character::NavigateToMoveTarget(&c, restart);
    if (walking && !IsWalking(f))
        PlayForced(f, kWalkMotionA);
    else if (!walking && IsWalking(f))
        PlayForced(f, kWalkStopMotion);
}

void RunWandering(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    Character::CharacterObject& c = f.Self();
    if (f.entered) {
        ResetMove(f, kGroundMoveMode, MoveState::kFaceTargetPoint);
        SetTargetPoint(f, bb.FindVector(KeysBC::HomePosition));
        Play(f, kWalkMotionA);
        Character::NavigateToTarget(&c, true, 0.0f);
        return;
    }
    if (bb.FindBool(KeysBC::Visible)) {
        if (bb.FindBool(KeysBC::ShotHit)) {
            Stand(f);
            bb.GetInt(KeysBC::Mode) = Mode::TORIKO_COMBAT_MODE;
            Finish(f);
            return;
        }
        if (c.fade0.fadeInRemaining > 0.0f)  // still reappearing
            return;
        bool restart = false;
        if (f.Motion() == kStandMotion) {
            Play(f, kWalkMotionA);
            restart = true;
        }
        if (Character::NavigateToTarget(&c, restart, 0.0f))
            return;
        StopMove(f);
        PlayForced(f, kEventWarpMotion);
        SetPostEffect(f, kPostEffectVanished);
        c.flags &= ~kFlagShown;
        Vanish(f, kWarpFade);
        return;
    }
    if (c.fade0.fadeOutRemaining > 0.0f)  // still vanishing
        return;
    Character::CharacterObject::SetPosition(&c, bb.FindVector(KeysBC::HomePosition));
    const float d = Math::RandomRange(0.0f, bb.FindFloat(KeysBC::HomeRadius));
    const float a = Math::RandomRange(-180.0f, 180.0f);
    const Math::Vector4 p = Character::FindGroundPointInPlayerSight(&c, a * kDegreesToRadians, d, false);
    // A missed search places nothing: the character shows again at home.
    if (!Character::IsNoGroundHeight(p.y))
        Character::CharacterObject::SetPosition(&c, p);
    ShowAgain(f, kWarpFade);
    Stand(f);
}

}  // namespace

bool RunEventState(const MoveFrame& f)
{
    constexpr int32_t kDownStandMotion = 116;
    constexpr int32_t kHandGroundMotion = 22;
    constexpr int32_t kShowroomWalkMotion = 18;
    constexpr int32_t kRivetMotion = 125;
    constexpr int32_t kFloatMotion = 121;
    switch (f.state) {
    case Acts::EV_STAND:
    case Acts::CMN_ENEMY_STAND: RunStandRow(f, MoveState::kFaceNothing); return true;
    case Acts::CMN_ENEMY_STAND_TURN: RunStandRow(f, MoveState::kFacePlayer); return true;
    case Acts::EV_DOWN_STAND:
        if (f.entered)
            ResetMove(f, kGroundMoveMode, MoveState::kFaceNothing);
        Play(f, kDownStandMotion);
        return true;
    case Acts::EV_HAND_GROUND:
        if (f.entered) {
            ResetMove(f, kGroundMoveMode, MoveState::kFaceNothing);
            Play(f, kHandGroundMotion);
            f.Self().flags &= ~kFlagShown;
        }
        return true;
    case Acts::EV_M10A_SHOWROOM_WALK:
        if (f.entered) {
            ResetMove(f, kGroundMoveMode, MoveState::kFaceNothing);
            PlayForced(f, kShowroomWalkMotion);
        }
        return true;
    case Acts::CMN_SNEAK_WANDERING_LOOK:
        if (f.entered) {
            ResetMove(f, kGroundMoveMode, MoveState::kFaceNothing);
            Play(f, kEventLookMotion);
        } else if (f.Motion() == kEventLookMotion && f.ended) {
            Play(f, kEventLookMotion);
        }
        return true;
    case Acts::CMN_SNEAK_WATCHMOVE_WALK:
        if (f.entered) {
            ResetMove(f, kGroundMoveMode, MoveState::kFaceTargetPoint);
            Play(f, kWalkMotionA);
            SetTargetPoint(f, f.blackboard->FindVector(KeysBC::ActTargetPosition));
        }
        return true;
    case Acts::EV_JIDOU_STAND: RunJidouStand(f); return true;
    case Acts::EVENT_CMN_WARP_APPEAR: RunWarpAppear(f); return true;
    case Acts::CMN_SNEAK_WATCHMOVE_WARP: RunWatchWarp(f); return true;
    case Acts::EVENT_WALK_BATTLE_IN: RunWalkBattleIn(f); return true;
    case Acts::EV_WALL_HAND_BATTLE: RunWallHandBattle(f); return true;
    case Acts::JIDOU_M03A_JYUKA_RIVET_TEMANEKI: RunScriptedExit(f, kGroundMoveMode, kRivetMotion); return true;
    case Acts::JIDOU_M08A_HITAN_WATER_FLOAT: RunScriptedExit(f, MoveState::kFreeMoveMode, kFloatMotion); return true;
    case Acts::CMN_SNEAK_WATCHMOVE_TURN: RunWatchTurn(f); return true;
    case Acts::CMN_SNEAK_DAMAGE_STUN: RunDamageStun(f); return true;
    case Acts::EV_WARP_WATER_GRAPPLE: RunScriptedWaterGrapple(f); return true;
    case Acts::EV_FUJOU: RunFujou(f); return true;
    case Acts::EV_UP_YUKASHITA: RunCrawlUp(f); return true;
    case Acts::TEST_EV_MOVE_TO_POSITION: RunMoveToPosition(f); return true;
    case Acts::TORIKO_EVENT_WALK: RunEventWalk(f); return true;
    case Acts::CMN_SNEAK_WANDERING_WALK: RunWandering(f); return true;
    default: return false;  // states outside the act list do nothing
    }
}

}  // namespace CharacterAct::TORIKO_MoveBehavior
