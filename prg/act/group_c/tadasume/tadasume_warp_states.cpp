// TADASUME's warps: the four warp attacks (passes that vanish, reappear
// ahead of the target and shoot, then each variant's finishing strike),
// the change to the guard mode, the answer to a MUSUBIME's pair call and
// the event appearance.
#include "character/act/blackboard.h"
#include "act/group_bc_keys.h"
#include "act/group_c/pair/pair_frame_steps.h"
#include "act/group_c/pair/pair_tree_steps.h"
#include "act/group_c/tadasume/tadasume_attack_steps.h"
#include "act/group_c/tadasume/tadasume_move_frame.h"
#include "character/act/act_context.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "character/navigation/ground_height.h"
#include "character/navigation/ground_probes.h"
#include "qmgl/core/math/random_index.h"

namespace CharacterAct::TADASUME_MoveBehavior {
namespace {

using Character::MoveState;
namespace Mode = TADASUME_ComBehavior::TadaMode;

// Motions.
constexpr int32_t kTadaIdleMotion = 1;
constexpr int32_t kTadaWalkMotionA = 2;
constexpr int32_t kTadaWalkMotionB = 3;
// Sounds of a pass: the rise and the shot.
constexpr int32_t kSeRise = 111376;
constexpr int32_t kSeWarpShot = 110086;
// A pass's shot: the projectile kind and its pattern.
constexpr int32_t kWarpShotKind = 31;
constexpr int32_t kWarpShotPattern = 1;
// A pass, by decisions since its start: vanish, place, rise, shoot.
constexpr uint32_t kPassVanishAt = 20;
constexpr uint32_t kPassPlaceAt = 40;
constexpr uint32_t kPassRiseAt = 60;
constexpr uint32_t kPassShootAt = 75;
// A pass's placement ahead of the target: bearing and distance ranges.
constexpr float kPassBearing = 40.0f;
constexpr float kPassNear = 350.0f;
constexpr float kPassFar = 600.0f;
// The finishing strikes' decisions and distance ranges.
constexpr uint32_t kMirrorShowAt = 59;
constexpr uint32_t kMirrorStrikeAt = 60;
constexpr float kMirrorNear = 350.0f;
constexpr float kMirrorFar = 400.0f;
constexpr float kLureNear = 650.0f;
constexpr float kLureFar = 700.0f;
constexpr uint32_t kLureShowAt = 100;
constexpr uint32_t kLureHideAt = 140;
constexpr uint32_t kLureCloseAt = 160;
constexpr uint32_t kLureRiseAt = 180;
constexpr uint32_t kLureStrikeAt = 185;
constexpr float kCloseNear = 200.0f;
constexpr float kCloseFar = 250.0f;
constexpr uint32_t kGrappleShowAt = 60;
constexpr uint32_t kGrappleLungeAt = 70;
constexpr int32_t kGrappleRow = 1;
constexpr int32_t kPlainRow = 0;
constexpr float kChargeBearing = 30.0f;
constexpr float kChargeNear = 300.0f;
constexpr float kChargeFar = 350.0f;
constexpr uint32_t kChargeWalkAt = 60;
constexpr uint32_t kChargeHideAt = 100;
constexpr uint32_t kChargeBehindAt = 120;
constexpr uint32_t kChargeShowAt = 140;
constexpr uint32_t kChargeHideAgainAt = 185;
constexpr uint32_t kChargeBackAt = 205;
constexpr uint32_t kChargeRiseAt = 225;
constexpr uint32_t kChargeEndAt = 245;
constexpr float kChargeBackNear = 450.0f;
constexpr float kChargeBackFar = 500.0f;
constexpr float kBehind = 3.14159274f;
// The lunges' reach.
constexpr float kTadaLungeReach = 250.0f;
// The strike lunge of the charge and the lure.
constexpr int32_t kTadaStrikeMotion = kStrikeLungeMotion;

uint32_t Decisions(const PairMoveFrame& f) { return f.blackboard->FindUInt(KeysBC::DecisionCount); }

// Ahead of the target at a bearing drawn in +-`bearing` degrees (first)
// and a distance drawn in [near, far); nothing without a target.
void PlaceDrawn(const PairMoveFrame& f, float bearing, float nearDistance, float farDistance)
{
    if (!f.HasTarget())
        return;
    const float b = bearing != 0.0f ? Math::RandomRange(-bearing, bearing) * GhostMove::kDegreesToRadians : 0.0f;
    const float d = Math::RandomRange(nearDistance, farDistance);
    PlaceAheadOfTarget(f, b, d, false);
}

void RunPass(const PairMoveFrame& f, uint32_t n)
{
    Act::Blackboard& bb = *f.blackboard;
    if (n == kPassVanishAt)
        HideForWarp(f);
    if (n == kPassPlaceAt)
        PlaceDrawn(f, kPassBearing, kPassNear, kPassFar);
    if (n == kPassRiseAt) {
        GhostMove::FadeIn(f, kWarpFade);
        PostEffect(f, kPostEffectPlain);
        PlaySe(f, kSeRise);
    }
    if (n == kPassShootAt) {
        f.Self().flags |= kFlagShown;
        ShootAtPlayer(f, kWarpShotKind, kWarpShotPattern);
        PlaySe(f, kSeWarpShot);
        bb.GetUInt(KeysBC::DecisionCount) = 0;
        --bb.GetInt(KeysBC::RepeatCount);
    }
}

void FinishMirror(const PairMoveFrame& f, uint32_t n)
{
    if (n == kPassVanishAt)
        HideForWarp(f);
    if (n == kPassPlaceAt)
        PlaceDrawn(f, 0.0f, kMirrorNear, kMirrorFar);
    if (n == kMirrorShowAt)
        Reappear(f);
    if (n == kMirrorStrikeAt) {
        PlayForced(f, Character::ActContext::IsTargetPartLocked(f.context, kMirrorPart) ? kMirrorHitMotion
                                                                                           : kMirrorMissMotion);
        PlaySe(f, kSeMirror);
    }
    if (!f.ended)
        return;
    if (f.Motion() == kMirrorHitMotion || f.Motion() == kMirrorMissMotion)
        PlayForced(f, kMirrorCloseMotion);
    else if (f.Motion() == kMirrorCloseMotion)
        Finish(f);
}

// Vanish, place in [near, far) ahead, stand, no resistance.
void WarpToStand(const PairMoveFrame& f, uint32_t n, float nearDistance, float farDistance, float bearing = 0.0f)
{
    if (n == kPassVanishAt)
        HideForWarp(f);
    if (n == kPassPlaceAt) {
        PlaceDrawn(f, bearing, nearDistance, farDistance);
        PlayForced(f, kStandMotion);
        SetResistance(f, 0);
    }
}

void FinishLure(const PairMoveFrame& f, uint32_t n)
{
    WarpToStand(f, n, kLureNear, kLureFar);
    if (n == kLureShowAt || n == kLureRiseAt)
        Reappear(f);
    if (n == kLureHideAt)
        HideForWarp(f);
    if (n == kLureCloseAt)
        PlaceDrawn(f, 0.0f, kCloseNear, kCloseFar);
    if (n == kLureStrikeAt)
        PlayForced(f, kTadaStrikeMotion);
    Lunge(f, kTadaStrikeMotion, kSeStrike, kTadaLungeReach, kTadaLungeReach);
    Recover(f);
}

void FinishGrapple(const PairMoveFrame& f, uint32_t n)
{
    WarpToStand(f, n, kCloseNear, kCloseFar);
    if (n == kGrappleShowAt)
        Reappear(f);
    if (n == kGrappleLungeAt) {
        PlayForced(f, kGrappleLungeMotion);
        Character::ActContext::SetTargetRow(f.context, kGrappleRow);
    }
    if (f.Motion() == kGrappleLungeMotion) {
        if (Passed(f, kAtThird))
            PlaySe(f, kSeStandGrapple);
        StretchLungeBeyond(f, kTadaLungeReach, kTadaLungeReach, true);
        if (f.ended) {
            Character::ActContext::SetTargetRow(f.context, kPlainRow);
            PlayForced(f, kRecoverMotion);
        }
    }
    Recover(f);
}

bool IsWalking(const PairMoveFrame& f) { return f.Motion() == kTadaWalkMotionA || f.Motion() == kTadaWalkMotionB; }

void FinishCharge(const PairMoveFrame& f, uint32_t n)
{
    WarpToStand(f, n, kChargeNear, kChargeFar, kChargeBearing);
    if (n == kChargeWalkAt) {
        Reappear(f);
        PlayForced(f, kTadaWalkMotionA);
    }
    if (f.blackboard->FindBool(KeysBC::ShotHit) && IsWalking(f))
        PlayForced(f, kTadaStrikeMotion);
    Lunge(f, kTadaStrikeMotion, kSeStrike, kTadaLungeReach, kTadaLungeReach);
    Recover(f);
    if (n == kChargeHideAt && IsWalking(f)) {
        PlayForced(f, kTadaIdleMotion);
        HideForWarp(f);
        SetResistance(f, 0);
    }
    const bool idle = f.Motion() == kTadaIdleMotion;
    if (n == kChargeBehindAt && idle && f.HasTarget())
        PlaceAheadOfTarget(f, kBehind, Math::RandomRange(kCloseNear, kCloseFar), false);
    if (n == kChargeShowAt && idle)
        Reappear(f);
    if (n == kChargeHideAgainAt && idle)
        HideForWarp(f);
    if (n == kChargeBackAt && idle) {
        PlaceDrawn(f, kChargeBearing, kChargeBackNear, kChargeBackFar);
        Play(f, kGuardStandMotion);
        SetResistance(f, kGuardResistance);
    }
    const bool guard = f.Motion() == kGuardStandMotion;
    if (n == kChargeRiseAt && guard)
        Reappear(f);
    if (n == kChargeEndAt && guard)
        Finish(f);
}

void RunWarpAttack(const PairMoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (f.entered) {
        Reset(f, kGroundChase, MoveState::kFacePlayer);
        SetResistance(f, kGuardResistance);
        PlayForced(f, kGuardStandMotion);
        bb.GetUInt(KeysBC::DecisionCount) = 0;
        return;
    }
    if (bb.FindInt(KeysBC::RepeatCount) >= 1)
        RunPass(f, Decisions(f));
    if (bb.FindInt(KeysBC::RepeatCount) > 0)
        return;
    // The finishing strike counts its decisions anew from the last pass.
    const uint32_t n = Decisions(f);
    switch (f.state) {
    case State::WARP_ATTACK1:
        FinishMirror(f, n);
        break;
    case State::WARP_ATTACK2:
        FinishLure(f, n);
        break;
    case State::WARP_ATTACK3:
        FinishGrapple(f, n);
        break;
    default:
        FinishCharge(f, n);
        break;
    }
}

void RunPairAnswer(const PairMoveFrame& f)
{
    constexpr int32_t kNoNewMode = -1;
    Act::Blackboard& bb = *f.blackboard;
    if (f.entered) {
        if (f.Self().GetOpacity() < 1.0f)
            Reappear(f);
        Reset(f, kGroundChase, MoveState::kFacePlayer);
        PlayForced(f, kMirrorMotion);
        bb.GetVector(KeysBC::ActTargetPosition) =
            Act::FindNearestOfType(bb, PairTree::kMusubimeType, Mode::MUSUBIME_CHANGE_WARP_CALL, kNoNewMode);
        return;
    }
    if (f.Motion() == kMirrorMotion) {
        if (Passed(f, kAtThird))
            PlaySe(f, kSeMirror);
        if (f.ended) {
            PlayForced(f, kMirrorMissMotion);
            HideForWarp(f);
        }
    }
    if (f.Motion() == kMirrorMissMotion)
        TakePartnersPlace(f, kAtTwoThirds);
}

void RunEventAppear(const PairMoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (!f.entered) {
        if (IsOpaque(f))
            Finish(f);
        return;
    }
    Reset(f, kGroundChase, MoveState::kFacePlayer);
    PlayForced(f, kTadaIdleMotion);
    if (f.HasTarget()) {
        Math::Vector4 p = Character::FindGroundPointInPlayerSight(
            f.context.target, bb.FindFloat(KeysBC::MoveAngle) * GhostMove::kDegreesToRadians,
            bb.FindFloat(KeysBC::MoveDistance), true);
        const float height = bb.FindFloat(KeysBC::MoveHeight);
        // A missed search answers the no-ground height, which a raise would
        // turn into a height the placement takes for ground.
        if (height != 0.0f && !Character::IsNoGroundHeight(p.y)) {
            p.y += height;
            p.w = 0.0f;
        }
        FaceTargetFrom(f, p);
    }
    bb.GetBool(KeysBC::WarpPlaced) = false;
    GhostMove::FadeIn(f, kWarpFade);
}

}  // namespace

bool RunWarpState(const PairMoveFrame& f)
{
    switch (f.state) {
    case State::WARP_ATTACK1:
    case State::WARP_ATTACK2:
    case State::WARP_ATTACK3:
    case State::WARP_ATTACK4:
        RunWarpAttack(f);
        return true;
    case State::MODE_CHANGE:
        RunModeChange(f, kAtThird, kAtOne, Mode::GUARD);
        return true;
    case State::CHANGE_WARP_CALL:
        RunPairAnswer(f);
        return true;
    case State::EVENT_CMN_WARP_APPEAR:
        RunEventAppear(f);
        return true;
    default:
        return false;
    }
}

}  // namespace CharacterAct::TADASUME_MoveBehavior
