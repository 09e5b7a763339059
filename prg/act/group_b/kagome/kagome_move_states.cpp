// KAGOME's movement states: the turns, drifting moves, rushes, grapples,
// act-macro states, companion states and the safety warp.
#include <cmath>

#include "character/act/blackboard.h"
#include "act/group_b/kagome/kagome_move_frame.h"
#include "act/group_bc_keys.h"
#include "act/route_walks.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "character/motion/animation/character_animation_object.h"
#include "character/model/model_joints.h"
#include "character/navigation/ground_probes.h"
#include "character/navigation/ground_height.h"
#include "item/equipment/character_props.h"
#include "qmgl/core/math/random_index.h"
#include "qmgl/core/math/vector_ops.h"

namespace CharacterAct::KAGOME_MoveBehavior {
namespace {

using Character::MoveState;

constexpr int32_t kTurnLeftMotion = 17;
constexpr int32_t kTurnRightMotion = 18;
constexpr int32_t kRushGrabMotion = 23;
constexpr int32_t kWanderVanishMotion = 64;
constexpr int32_t kWanderAppearMotion = 62;
constexpr int32_t kDownGrappleMotion = 50;
// The targets of the drifts and the walk float this far above joint 2.
constexpr float kHover = 110.0f;

Math::Vector4 Raised(Math::Vector4 p, float height)
{
    p.y += height;
    return p;
}

void FinishOnEnd(const MoveFrame& f)
{
    if (f.ended)
        Finish(f);
}

// Entry of a state that may already be moving: plays its motion unless one
// of its two motions plays.
void PlayUnlessEither(const MoveFrame& f, int32_t motion, int32_t other)
{
    if (f.Motion() != motion && f.Motion() != other)
        Play(f, motion);
}

void RunTurn(const MoveFrame& f, int32_t motion)
{
    constexpr float kFacedDegrees = 5.0f;
    if (f.entered) {
        ResetMove(f, MoveState::kFaceNothing);
        PlayForced(f, motion);
        return;
    }
    if (f.ended || std::fabs(f.blackboard->FindFloat(KeysBC::SignedAngleToTarget)) < kFacedDegrees)
        Finish(f);
}

void RunMoveToTarget(const MoveFrame& f)
{
    constexpr float kSpeed = 10.0f;
    constexpr float kNear = 300.0f;
    constexpr int32_t kSeApproach = 83209;
    Character::MoveState& ms = *f.context.moveState;
    if (f.entered) {
        ResetMove(f, MoveState::kFaceTargetPoint);
        ms.minimumSpeed = 0.0f;
        ms.maximumSpeed = kSpeed;
        ms.acceleration = kSpeed;
        PlayUnlessEither(f, kWalkMotionA, kWalkMotionB);
        PlaySe(f, kSeApproach);
    }
    if (!f.HasTarget()) {
        Play(f, kStandMotion);
        return;
    }
    ms.SetTargetPoint(Raised(JointOf(*f.context.target, kBodyJoint), kHover));
    if (f.blackboard->FindFloat(KeysBC::HorizontalDistanceToTarget) < kNear)
        Finish(f);
}

void RunMoveBackward(const MoveFrame& f)
{
    // The upper clamp comes after the lower: the speed stays at -10.
    constexpr float kSpeed = -10.0f;
    Character::MoveState& ms = *f.context.moveState;
    if (f.entered) {
        ResetMove(f, MoveState::kFaceTargetPoint);
        ms.minimumSpeed = 0.0f;
        ms.maximumSpeed = kSpeed;
        ms.acceleration = kSpeed;
        PlayUnlessEither(f, kBackMotionA, kBackMotionB);
    }
    if (!f.HasTarget()) {
        Play(f, kStandMotion);
        return;
    }
    // Backing away from a point above it would carry the ghost down, and
    // nothing in the free move mode holds it on the ground: one that stands
    // lower than the target's waist (on the floor, after a stand or a low
    // placement) would back through the floor. Taken no higher than the
    // ghost itself, the point lets it back away level or rising, never
    // sinking.
    Math::Vector4 away = JointOf(*f.context.target, kBodyJoint);
    away.y = std::fmin(away.y, OwnPosition(f).y);
    ms.SetTargetPoint(away);
}

void RunMoveUp(const MoveFrame& f)
{
    constexpr float kClimb = 1000.0f;
    constexpr float kSpeed = 40.0f;
    constexpr float kBrakeTime = 1.0f;  // the last second brakes
    Character::MoveState& ms = *f.context.moveState;
    if (f.entered) {
        ResetMove(f, MoveState::kFacePlayer);
        ms.SetTargetPoint(Raised(OwnPosition(f), kClimb));
        ms.minimumSpeed = 0.0f;
        ms.maximumSpeed = kSpeed;
        ms.acceleration = ms.maximumSpeed * 0.5f;
        Play(f, kStandMotion);
    }
    if (f.blackboard->FindFloat(KeysBC::MoveTime) < kBrakeTime)
        ms.acceleration = -ms.maximumSpeed;
}

void RunMoveDown(const MoveFrame& f)
{
    constexpr float kLowEnough = -60.0f;
    if (f.entered) {
        ResetMove(f, MoveState::kFacePlayer);
        PlayUnlessEither(f, kDownMotionA, kDownMotionB);
    }
    if (f.blackboard->FindFloat(KeysBC::HeightToTarget) > kLowEnough)
        Finish(f);
}

// A drift's throw: its throw motion and the point in joint 11's frame.
struct Drift {
    int32_t motion, throwMotion;
    Math::Vector4 throwPoint;
};
constexpr Drift kDriftLeft{kDriftLeftMotion, kDriftLeftThrowMotion, {-80.0f, 25.0f, 130.0f, 0.0f}};
constexpr Drift kDriftRight{kDriftRightMotion, kDriftRightThrowMotion, {0.0f, 15.0f, 0.0f, 0.0f}};

Math::Vector4 ThrowPoint(const MoveFrame& f, const Math::Vector4& local)
{
    Math::Matrix44 m = f.Self().GetWorldMatrix();
    Character::ReadJointMatrix(Character::ModelOf(f.Self()), kThrowJoint, &m);
    Math::Vector4 p;
    Math::Vector3RotateByMatrix(&p, m, local);
    return Math::Vector4{p.x + m.r[3].x, p.y + m.r[3].y, p.z + m.r[3].z, 1.0f};
}

void DriftStep(const MoveFrame& f, const Drift& d)
{
    constexpr float kThrowInterval = 1.0f;
    constexpr int32_t kKagomeType = 28;
    constexpr int32_t kItemKindKagome = 22;
    constexpr int32_t kItemKindOther = 24;
    constexpr int32_t kThrowPattern = 0;
    constexpr int32_t kSeThrow = 81921;
    constexpr float kNear = 200.0f;
    constexpr float kDriftAxisScale = 2.0f;
    Act::Blackboard& bb = *f.blackboard;
    if (!f.HasTarget()) {
        Play(f, kStandMotion);
    } else {
        f.context.moveState->SetTargetPoint(Raised(JointOf(*f.context.target, kBodyJoint), kHover));
        float& clock = bb.GetFloat(KeysBC::BehaviorTime);
        if (bb.FindInt(KeysBC::Mode) != kNormalMode && f.Motion() == d.throwMotion && clock >= kThrowInterval) {
            clock = 0.0f;
            const int32_t kind = bb.FindInt(KeysBC::CharacterType) == kKagomeType ? kItemKindKagome : kItemKindOther;
            Character::LaunchProjectileAtPlayer(&bb, kind, ThrowPoint(f, d.throwPoint), kThrowJoint, kThrowPattern);
            PlaySe(f, kSeThrow);
        }
        if (bb.FindFloat(KeysBC::HorizontalDistanceToTarget) < kNear)
            Finish(f);
    }
    f.context.animation->SetUniformRootAxisScale(kDriftAxisScale, false);
}

void RunDrift(const MoveFrame& f, const Drift& d)
{
    constexpr float kSpeed = 20.0f;
    if (f.entered) {
        Character::MoveState& ms = *f.context.moveState;
        ResetMove(f, MoveState::kFacePlayer);
        ms.minimumSpeed = 0.0f;
        ms.maximumSpeed = kSpeed;
        ms.acceleration = kSpeed;
        PlayUnlessEither(f, d.motion, d.throwMotion);
        // Only the left drift waits a full second before its first throw.
        if (f.state == State::MOVE_LEFT)
            f.blackboard->GetFloat(KeysBC::BehaviorTime) = 0.0f;
    }
    DriftStep(f, d);
}

struct Rush {
    int32_t motion;
    float approachDistance;  // short of the target, on our side
    float approachHeight;
    float approachTime;      // seconds
    float pursuitLimit;      // motion time up to which the dash-through renews
    float brakeAt;
    float vanishAt;          // -1: never
    float reappearAt;
};
constexpr Rush kAttack{23, 200.0f, 250.0f, 3.9f, 6.6f, 7.4f, -1.0f, -1.0f};
constexpr Rush kDashAttack{24, 400.0f, 300.0f, 3.8f, 7.0f, 8.5f, 3.2f, 4.2f};

void EnterRush(const MoveFrame& f, const Rush& r)
{
    constexpr int32_t kSeRush = 83211;
    ResetMove(f, MoveState::kFacePlayer);
    PlayForced(f, r.motion);
    // Without a target the motion plays and its end finishes the state.
    if (f.HasTarget()) {
        const Math::Vector4 own = OwnPosition(f);
        const Math::Vector4 t = TargetPosition(f);
        Math::Vector4 d;
        Math::Vector3NormalizeSafe(&d, Math::Vector4{own.x - t.x, 0.0f, own.z - t.z, 0.0f});
        Math::Vector4 p{t.x + d.x * r.approachDistance, t.y + d.y * r.approachDistance + r.approachHeight,
                        t.z + d.z * r.approachDistance, t.w + d.w * r.approachDistance};
        if (r.approachHeight != 0.0f)
            p.w = 0.0f;
        const float dx = p.x - own.x, dy = p.y - own.y, dz = p.z - own.z;
        const float dist = std::sqrt(dx * dx + dy * dy + dz * dz);
        Character::MoveState& ms = *f.context.moveState;
        ms.minimumSpeed = 0.0f;
        ms.maximumSpeed = dist / r.approachTime;
        ms.acceleration = 2.0f * dist / r.approachTime;
        ms.SetTargetPoint(p);
    }
    PlaySe(f, kSeRush);
}

bool MayRenewDash(const MoveFrame& f, const Rush& r, float position)
{
    constexpr float kFarSquared = 32400.0f;  // 180 units
    constexpr float kAheadDegrees = 90.0f;
    if (!(position < r.pursuitLimit) || !f.HasTarget())
        return false;
    const Math::Vector4 a = JointOf(*f.context.target, kBodyJoint);
    const Math::Vector4 b = JointOf(f.Self(), kBodyJoint);
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz > kFarSquared &&
           std::fabs(f.blackboard->FindFloat(KeysBC::AngleToTarget)) < kAheadDegrees;
}

// Through the target toward a point 1000 beyond it.
void DashThrough(const MoveFrame& f)
{
    constexpr float kDashSpeed = 150.0f;
    constexpr float kAboveTarget = 185.0f;
    constexpr float kBeyond = 1000.0f;
    if (!f.HasTarget())
        return;
    Character::MoveState& ms = *f.context.moveState;
    ms.facingRule = MoveState::kFaceTargetPoint;
    ms.minimumSpeed = 0.0f;
    ms.maximumSpeed = kDashSpeed;
    ms.acceleration = kDashSpeed;
    const Math::Vector4 q = Raised(TargetPosition(f), kAboveTarget);
    const Math::Vector4 own = OwnPosition(f);
    Math::Vector4 n;
    Math::Vector3NormalizeSafe(&n, Math::Vector4{q.x - own.x, q.y - own.y, q.z - own.z, q.w - own.w});
    ms.SetTargetPoint(Math::Vector4{q.x + n.x * kBeyond, q.y + n.y * kBeyond, q.z + n.z * kBeyond, q.w + n.w * kBeyond});
}

void RunRush(const MoveFrame& f, const Rush& r)
{
    constexpr int32_t kLowHitPoints = 300;
    constexpr float kBrakeLead = 0.5f;
    constexpr float kBrake = -75.0f;
    constexpr float kReappearFade = 0.2f;
    if (f.entered) {
        EnterRush(f, r);
        return;
    }
    Character::MoveState& ms = *f.context.moveState;
    if (f.ended) {
        Finish(f);
        Play(f, kStandMotion);
        StopMove(f);
        return;
    }
    const float position = f.context.animation->GetPosition();
    if (position < r.approachTime) {
        if (At(f, r.approachTime - kBrakeLead))
            ms.acceleration = ms.maximumSpeed * -0.5f;
    } else if (At(f, r.approachTime) || MayRenewDash(f, r, position)) {
        DashThrough(f);
    } else if (At(f, r.brakeAt)) {
        ms.acceleration = kBrake;
    }
    if (f.blackboard->FindInt(KeysBC::HitPoints) < kLowHitPoints) {
        if (r.vanishAt >= 0.0f && At(f, r.vanishAt))
            Vanish(f, kWarpFade);
        if (r.reappearAt >= 0.0f && At(f, r.reappearAt))
            Reappear(f, kReappearFade);
    }
}

void RunGrapple(const MoveFrame& f, int32_t motion, int32_t seId)
{
    if (f.entered) {
        ResetMove(f, MoveState::kFaceNothing);
        Play(f, motion);
        PlaySe(f, seId);
        return;
    }
    FinishOnEnd(f);
}

void RunDownGrapple(const MoveFrame& f)
{
    constexpr int32_t kSeDownGrapple = 83214;
    constexpr float kAppearAt = 0.1f;
    constexpr float kDistance = 250.0f;
    constexpr float kRise = 60.0f;
    Act::Blackboard& bb = *f.blackboard;
    if (f.entered) {
        ResetMove(f, MoveState::kFacePlayer);
        Play(f, kVanishMotion);
        Vanish(f, kWarpFade);
        PlaySe(f, kSeDownGrapple);
        return;
    }
    bool& placed = bb.GetBool(KeysBC::WarpPlaced);
    if (f.Motion() == kDownGrappleMotion) {
        if (At(f, kAppearAt)) {
            Reappear(f, kWarpFade);
            placed = false;
            if (!bb.FindBool(KeysBC::TargetDown))
                Finish(f);
        }
        FinishOnEnd(f);
        return;
    }
    if (placed || !IsClear(f))
        return;
    placed = true;
    PlayForced(f, kDownGrappleMotion);
    PlaceAroundTarget(f, 0.0f, kDistance, kRise);
}

void RunWarpAppear(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (!f.entered) {
        if (IsOpaque(f))
            Finish(f);
        return;
    }
    ResetMove(f, MoveState::kFacePlayer);
    PlayForced(f, kStandMotion);
    PlaceAroundTarget(f, bb.FindFloat(KeysBC::MoveAngle), bb.FindFloat(KeysBC::MoveDistance),
                      bb.FindFloat(KeysBC::MoveHeight));
    bb.GetBool(KeysBC::WarpPlaced) = false;
    // Shown again without touching the shown flag.
    f.Self().fade0.StartFadeIn(kWarpFade, 0.0f);
    RequestShownPostEffect(f);
}

// Hidden at home, shown again at a random point around it.
void ReappearAroundHome(const MoveFrame& f)
{
    constexpr float kHeightSpread = 50.0f;
    Act::Blackboard& bb = *f.blackboard;
    Character::CharacterObject& c = f.Self();
    const Math::Vector4 home = bb.FindVector(KeysBC::HomePosition);
    Character::CharacterObject::SetPosition(&c, home);
    const float r = Math::RandomRange(0.0f, bb.FindFloat(KeysBC::HomeRadius));
    const float a = Math::RandomRange(-180.0f, 180.0f);
    const Math::Vector4 p = Character::FindGroundPointInPlayerSight(&c, a * kDegreesToRadians, r, false);
    const float h = Math::RandomRange(0.0f, kHeightSpread) + kHover;
    // A missed search places nothing: the character shows at home.
    if (!Character::IsNoGroundHeight(p.y))
        Character::CharacterObject::SetPosition(&c, Math::Vector4{p.x, p.y + h, p.z, 0.0f});
    Character::ActContext::SetMoveParam(f.context, kPostEffectPlain, kPostEffectValue);
    c.flags |= kFlagShown;
    c.fade0.StartFadeIn(kWarpFade, 0.0f);
    Play(f, kWanderAppearMotion);
}

void RunWandering(const MoveFrame& f)
{
    constexpr float kWalkSpread = 50.0f;
    Act::Blackboard& bb = *f.blackboard;
    Character::CharacterObject& c = f.Self();
    if (f.entered) {
        ResetMove(f, MoveState::kFaceTargetPoint);
        f.context.moveState->SetTargetPoint(bb.FindVector(KeysBC::HomePosition));
        Play(f, kWalkMotionA);
        Character::NavigateToTarget(&c, true, kHover);
        return;
    }
    if (bb.FindBool(KeysBC::Visible)) {
        if (bb.FindBool(KeysBC::ShotHit)) {
            Play(f, kStandMotion);
            Finish(f);
            return;
        }
        if (c.fade0.fadeInRemaining > 0.0f)  // still reappearing
            return;
        bool restart = false;
        if (f.ended || f.Motion() == kWanderAppearMotion) {
            Play(f, kWalkMotionA);
            restart = true;
        }
        if (Character::NavigateToTarget(&c, restart, kHover + Math::RandomRange(0.0f, kWalkSpread)))
            return;
        StopMove(f);
        PlayForced(f, kWanderVanishMotion);
        Vanish(f, kWarpFade);
        return;
    }
    if (c.fade0.fadeOutRemaining > 0.0f)  // still vanishing
        return;
    ReappearAroundHome(f);
}

void RunWanderingLook(const MoveFrame& f)
{
    if (f.entered) {
        ResetMove(f, MoveState::kFaceNothing);
        Play(f, Math::RandomIndex(2) == 0 ? kTurnRightMotion : kTurnLeftMotion);
        return;
    }
    if (f.ended)
        Play(f, f.Motion() == kTurnLeftMotion ? kTurnRightMotion : kTurnLeftMotion);
}

void RunWatchTurn(const MoveFrame& f)
{
    constexpr float kFacedDegrees = 5.0f;
    Act::Blackboard& bb = *f.blackboard;
    if (f.entered) {
        ResetMove(f, MoveState::kFaceNothing);
        Play(f, bb.FindFloat(KeysBC::SignedAngleToTarget) < 0.0f ? kTurnLeftMotion : kTurnRightMotion);
        return;
    }
    if ((f.Motion() == kTurnLeftMotion || f.Motion() == kTurnRightMotion) &&
        (bb.FindFloat(KeysBC::HeadAngleToTarget) < kFacedDegrees || f.ended))
        Play(f, kStandMotion);
}

void RunWatchWalk(const MoveFrame& f)
{
    if (!f.entered)
        return;
    ResetMove(f, MoveState::kFaceTargetPoint);
    Play(f, kWalkMotionA);
    f.context.moveState->SetTargetPoint(f.blackboard->FindVector(KeysBC::ActTargetPosition));
}

void RunWatchWarp(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (f.entered) {
        ResetMove(f, MoveState::kFacePlayer);
        PlayForced(f, kVanishMotion);
        f.Self().flags &= ~kFlagShown;
        f.Self().fade0.StartFadeOut(kWarpFade, 0.0f);  // hidden with no post effect
    }
    if (!f.HasTarget() || f.Motion() != kVanishMotion)
        return;
    bool& placed = bb.GetBool(KeysBC::WarpPlaced);
    if (placed || !IsClear(f))
        return;
    PlaceAroundTarget(f, bb.FindFloat(KeysBC::MoveAngle), bb.FindFloat(KeysBC::MoveDistance),
                      bb.FindFloat(KeysBC::MoveHeight));
    placed = true;
    Play(f, kStandMotion);
}

void RunDamageStun(const MoveFrame& f)
{
    if (f.blackboard->FindBool(KeysBC::Stunned)) {
        ResetMove(f, MoveState::kFaceTargetPoint);
        if (f.HasTarget()) {
            const Math::Vector4 t = TargetPosition(f);
            const Math::Vector4 own = OwnPosition(f);
            f.context.moveState->SetTargetPoint(t);
            Character::CharacterObject::PlaceFacing(&f.Self(), Math::Vector4{t.x - own.x, t.y - own.y, t.z - own.z, 0.0f},
                                                    own, kFacingMinimum);
        }
        PlayForced(f, kStunMotionA);
        f.Self().flags &= ~(kFlagStunned | kFlagMorrowShot);
    } else if (f.ended) {
        Play(f, kStandMotion);
    }
}

// The player is the target again.
void ReleaseCompanion(const MoveFrame& f)
{
    Character::ActContext::SetBehaviorStateBit0(f.context, false);
    PlayForced(f, kStandMotion);
    f.blackboard->GetInt(KeysBC::ElapsedFrames) = 0;
}

void RunBuddyGrapple(const MoveFrame& f)
{
    constexpr float kGrabDistance = 250.0f;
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
        ResetMove(f, MoveState::kFaceTargetPoint);
        PlayForced(f, kWalkMotionA);
    } else if ((f.Motion() == kWalkMotionA || f.Motion() == kWalkMotionB) &&
               bb.FindFloat(KeysBC::HorizontalDistanceToTarget) < kGrabDistance) {
        PlayForced(f, kRushGrabMotion);
    } else if (f.Motion() == kRushGrabMotion && f.ended) {
        ReleaseCompanion(f);
        Finish(f);
    }
    if (f.HasTarget())
        f.context.moveState->SetTargetPoint(TargetPosition(f));
}

void RunBuddyToSafe(const MoveFrame& f)
{
    ResetMove(f, MoveState::kFaceNothing);
    ReleaseCompanion(f);
}

void RunSafeWarp(const MoveFrame& f)
{
    constexpr int32_t kSeSafeWarp = 25634;
    Act::Blackboard& bb = *f.blackboard;
    if (f.entered) {
        f.context.moveState->facingRule = MoveState::kFaceNothing;
        StopMove(f);
        PlayForced(f, kVanishMotion);
        Vanish(f, kWarpFade);
        PlaySe(f, kSeSafeWarp);
    }
    if (f.HasTarget() && IsClear(f)) {
        PlaceAroundTarget(f, bb.FindFloat(KeysBC::MoveAngle), bb.FindFloat(KeysBC::MoveDistance), kHover);
        bb.GetBool(KeysBC::WarpPlaced) = true;
        Finish(f);
    }
    bb.GetInt(KeysBC::FramesSinceWarp) = 0;
}

}  // namespace

bool RunMoveOrAttackState(MoveFrame& f)
{
    constexpr int32_t kLieGrappleMotion = 40;
    constexpr int32_t kUpsideDownGrappleMotion = 30;
    constexpr int32_t kSeLieGrapple = 83213;
    constexpr int32_t kSeUpsideDownGrapple = 83212;
    switch (f.state) {
    case State::TURN_LEFT: RunTurn(f, kTurnLeftMotion); return true;
    case State::TURN_RIGHT: RunTurn(f, kTurnRightMotion); return true;
    case State::MOVE_TO_TARGET: RunMoveToTarget(f); return true;
    case State::MOVE_BACKWARD: RunMoveBackward(f); return true;
    case State::MOVE_UP: RunMoveUp(f); return true;
    case State::MOVE_DOWN: RunMoveDown(f); return true;
    case State::MOVE_LEFT: RunDrift(f, kDriftLeft); return true;
    case State::MOVE_RIGHT: RunDrift(f, kDriftRight); return true;
    case State::ATTACK: RunRush(f, kAttack); return true;
    case State::DASH_ATTACK: RunRush(f, kDashAttack); return true;
    case State::LIE_GRAPPLE: RunGrapple(f, kLieGrappleMotion, kSeLieGrapple); return true;
    case State::UPSIDEDOWN_GRAPPLE: RunGrapple(f, kUpsideDownGrappleMotion, kSeUpsideDownGrapple); return true;
    case State::DOWN_GRAPPLE: RunDownGrapple(f); return true;
    case State::EVENT_CMN_STAND:
    case State::EVENT_CMN_STAND_TURN:
        if (f.entered) {
            ResetMove(f, f.state == State::EVENT_CMN_STAND ? MoveState::kFaceNothing : MoveState::kFacePlayer);
            PlayForced(f, kStandMotion);
        }
        return true;
    case State::EVENT_CMN_WARP_APPEAR: RunWarpAppear(f); return true;
    case State::CMN_SNEAK_WANDERING_WALK: RunWandering(f); return true;
    case State::CMN_SNEAK_WANDERING_LOOK: RunWanderingLook(f); return true;
    case State::CMN_SNEAK_WATCHMOVE_TURN: RunWatchTurn(f); return true;
    case State::CMN_SNEAK_WATCHMOVE_WALK: RunWatchWalk(f); return true;
    case State::CMN_SNEAK_WATCHMOVE_WARP: RunWatchWarp(f); return true;
    case State::CMN_SNEAK_DAMAGE_STUN: RunDamageStun(f); return true;
    case State::BUDDY_GRAPPLE: RunBuddyGrapple(f); return true;
    case State::BUDDY_TO_SAFE: RunBuddyToSafe(f); return true;
    case State::SAFE_WARP: RunSafeWarp(f); return true;
    default: return false;  // HAIR_ATTACK and states outside the list do nothing
    }
}

}  // namespace CharacterAct::KAGOME_MoveBehavior
