// TOBIORI_K's warps, attacks and grapples: the random warp, the back-off,
// the stretched attack, the standing, down and drop grapples, the look-back
// warp attack, the collapse and the attack from above (rise, hover).
#include "character/act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "act/group_f/tobiori_k/tobiori_k_move_frame.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "character/navigation/ground_height.h"
#include "character/navigation/ground_probes.h"

namespace CharacterAct::TOBIORI_K_MoveBehavior {
namespace {

namespace K = KeysF;
using namespace GroupF;

// The attack vanishes quickly from this time.
constexpr float kAttackVanishAt = 3.9f;
constexpr float kQuickVanishTime = 0.2f;
// The stretch divisors of the attack and the standing grapples.
constexpr float kAttackStretch = 240.0f;
constexpr float kFrontGrappleStretch = 130.0f;
constexpr float kBackGrappleStretch = 140.0f;
// The down grapple falls in motion 9 and grapples in motion 36.
constexpr DownGrappleMotions kDownGrappleK{kStandMotion, kFallMotion, kGroundGrappleMotion, kSeFall};
// The drop grapple falls accelerating this much up to this speed, faster
// (in the low-falling motion) below this over the ground.
constexpr float kDropAccelerationK = 980.0f;
constexpr float kDropCeilingK = 400.0f;
constexpr float kDropLowCeiling = 600.0f;
constexpr float kDropLowClearance = 300.0f;
// The look-back warp attack: vanishes at this time, reappears behind the
// target at this distance and attacks after this long or once the target
// looks this near at it.
constexpr float kLookBackVanishAt = 3.2f;
constexpr float kBehindAngleK = 180.0f;
constexpr float kBehindDistanceK = 200.0f;
constexpr float kLookBackAttackAt = 2.0f;
constexpr float kLookBackAttackAngle = 30.0f;
// The collapse: the row of the fall from this time; then from below the
// ground it rises toward this far above while vanishing.
constexpr float kCollapseRowAt = 2.5f;
constexpr float kBuryDepth = 40.0f;
constexpr float kRiseReach = 1000.0f;
constexpr float kRiseSpeed = 500.0f;
constexpr float kCollapseVanishTime = 0.3f;

float KeyK(const MoveFrame& f, const Act::BlackboardKey<float>& key) { return f.blackboard->FindFloat(key); }

// The warp acts re-place the ghost once, when it is fully vanished.
bool MayRelocateK(const MoveFrame& f)
{
    bool& relocated = f.blackboard->GetBool(K::Relocated);
    if (relocated || !IsClear(f))
        return false;
    relocated = true;
    return true;
}

Math::Vector4 Raised(Math::Vector4 p, float height)
{
    p.y += height;
    return p;
}

void RunWarpRandomK(const MoveFrame& f)
{
    if (f.entering) {
        Enter(f, kGroundChase, kFaceNothing);
        Play(f, kVanishMotion);
        Vanish(f);
        return;
    }
    if (!MayRelocateK(f) || !f.HasTarget())
        return;
    const Math::Vector4 p = Character::CharacterObject::TransformLocalPoint(
        f.context.target, KeyK(f, K::ActAngle) * kDegreesToRadians, KeyK(f, K::ActDistance));
    SetKeepingOrientation(f, Raised(p, kAboveHeight));
}

void RunAttackK(const MoveFrame& f)
{
    if (f.entering) {
        Enter(f, kGroundChase, kFacePlayer);
        Play(f, kAttackMotion);
        StretchMotion(f, kAttackStretch);
        PlaySe(f, kSeAttack);
        return;
    }
    if (Passes(f, kAttackVanishAt))
        Vanish(f, kQuickVanishTime);
    if (MayRelocateK(f))
        EndAct(f);
}

void RunStandGrappleK(const MoveFrame& f, int32_t motion, int32_t facing, float stretch)
{
    if (f.entering) {
        Enter(f, kGroundChase, facing);
        Play(f, motion);
        StretchMotion(f, stretch);
        PlaySe(f, kSeAttack);
        return;
    }
    if (f.HasTarget())
        SetTargetPoint(f, TargetPosition(f));
    if (f.ended)
        EndAct(f);
}

void RunDropGrappleK(const MoveFrame& f)
{
    if (f.entering) {
        Enter(f, kFreeFlight, kFaceNothing);
        SetSpeeds(f, 0.0f, kDropCeilingK, kDropAccelerationK);
        if (f.HasTarget())
            SetTargetPoint(f, PointAheadOfTarget(f, kAheadDistance));
        Play(f, kFallMotion);
        SetRow(f, kFallRow);
        PlaySe(f, kSeFall);
        return;
    }
    const int32_t m = f.Motion();
    if (m == kFallMotion || m == kFallLowMotion) {
        const float clearance = KeyK(f, K::GroundClearance);
        if (clearance < kDropLowClearance && m != kFallLowMotion) {
            Play(f, kFallLowMotion);
            SetSpeeds(f, 0.0f, kDropLowCeiling, kDropAccelerationK);
        }
        if (clearance < kLandingClearance) {
            Land(f);
            Play(f, kLandMotion);
            SetRow(f, kPlainRow);
        }
        TrackAboveTarget(f);
    } else if (m == kLandMotion && f.ended) {
        EndAct(f);
    }
}

void RunLookBackWarpAttack(const MoveFrame& f)
{
    if (f.entering) {
        Enter(f, kGroundChase, kFaceNothing);
        Play(f, kTurnLeftMotion);
        FaceAwayFromTarget(f);
        return;
    }
    const int32_t m = f.Motion();
    if (m == kTurnLeftMotion) {
        if (Passes(f, kLookBackVanishAt))
            Vanish(f, kQuickVanishTime);
        if (!IsClear(f) || !f.HasTarget())
            return;
        Math::Vector4 p;
        if (FindWarpPoint(f, kBehindAngleK, kBehindDistanceK, &p))
            PlaceFacingTarget(f, p);
        SetFacing(f, kFacePlayer);
        Play(f, kStandMotion);
        Show(f.context, kQuickVanishTime);
    } else if (m == kStandMotion) {
        if (Passes(f, kLookBackAttackAt) || KeyK(f, K::SignedAngleFromTarget) < kLookBackAttackAngle) {
            Play(f, kAttackMotion);
            PlaySe(f, kSeAttack);
        }
    } else if (m == kAttackMotion && f.ended) {
        EndAct(f);
    }
}

void RunBreakdownK(const MoveFrame& f)
{
    if (f.entering) {
        Enter(f, kGroundChase, kFaceNothing);
        Play(f, kCollapseMotion);
        return;
    }
    const int32_t m = f.Motion();
    if (m == kCollapseMotion) {
        if (Passes(f, kCollapseRowAt))
            SetRow(f, kFallRow);
        if (!f.ended)
            return;
        SetMoveMode(f, kFreeFlight);
        Math::Vector4 own = OwnPosition(f);
        // Buried 40 below the ground under the ghost (below itself where
        // there is none) instead of at the absolute height -40, which is
        // right only on a floor at 0.
        const Math::Vector4 ground = Character::SampleGround(own);
        own.y = (Character::IsValidHeight(ground.y) ? ground.y : own.y) - kBuryDepth;
        SetKeepingOrientation(f, own);
        SetSpeeds(f, 0.0f, kRiseSpeed, f.context.moveState->acceleration);
        f.context.moveState->speed = kRiseSpeed;
        SetTargetPoint(f, Raised(own, kRiseReach));
        Vanish(f, kCollapseVanishTime);
        Play(f, kRiseVanishMotion);
    } else if (m == kRiseVanishMotion && MayRelocateK(f)) {
        if (f.HasTarget())
            PlaceFacingTarget(f, Raised(PointAheadOfTarget(f, kAheadDistance), kAboveHeight));
        EndAct(f);
    }
}

void RunKeepAboveK(const MoveFrame& f)
{
    if (f.entering) {
        Enter(f, kFreeFlight, kFaceNothing);
        if (f.HasTarget())
            SetKeepingOrientation(f, Raised(PointAheadOfTarget(f, kAheadDistance), kAboveHeight));
        PlaySe(f, kSeKeepAbove);
        return;
    }
    if (f.Motion() != kHoverMotion) {
        Play(f, kHoverMotion);
        SetKeepingOrientation(f, Raised(OwnPosition(f), kAboveHeight));
    }
    TrackAboveTarget(f);
}

void RunRiseAbove(const MoveFrame& f)
{
    if (f.entering) {
        SetMoveMode(f, kFreeFlight);
        SetFacing(f, kFaceNothing);
        SetSpeeds(f, 0.0f, kRiseSpeed, 0.0f);
        f.context.moveState->speed = kRiseSpeed;
        if (f.HasTarget())
            SetTargetPoint(f, Raised(TargetPosition(f), kRiseReach));
        Vanish(f, kQuickVanishTime);
        return;
    }
    if (MayRelocateK(f))
        EndAct(f);
}

}  // namespace

bool RunAttackAct(const MoveFrame& f)
{
    switch (f.act) {
    case Acts::WARP_RANDOM: RunWarpRandomK(f); return true;
    case Acts::MOVE_AWAY:
        if (f.entering) {
            Enter(f, kGroundChase, kFaceNothing);
            Play(f, kWalkMotion);
        }
        return true;
    case Acts::ATTACK: RunAttackK(f); return true;
    case Acts::STAND_GRAPPLE_FRONT:
        RunStandGrappleK(f, kGrappleFrontMotion, kFacePlayer, kFrontGrappleStretch);
        return true;
    case Acts::STAND_GRAPPLE_BACK:
        RunStandGrappleK(f, kGrappleBackMotion, kFaceAwayFromTargetPoint, kBackGrappleStretch);
        return true;
    case Acts::DOWN_GRAPPLE: RunDownGrapple(f, kDownGrappleK); return true;
    case Acts::DROP_GRAPPLE: RunDropGrappleK(f); return true;
    case Acts::LOOK_BACK_WARP_ATTACK: RunLookBackWarpAttack(f); return true;
    case Acts::BREAKDOWN: RunBreakdownK(f); return true;
    case Acts::KEEP_ABOVE: RunKeepAboveK(f); return true;
    case Acts::RISE_ABOVE: RunRiseAbove(f); return true;
    default: return false;
    }
}

}  // namespace CharacterAct::TOBIORI_K_MoveBehavior
