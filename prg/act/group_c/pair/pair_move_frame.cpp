#include "act/group_c/pair/pair_move_frame.h"

#include "character/act/behavior_node.h"
#include "character/act/blackboard.h"
#include "act/group_bc_keys.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "character/motion/animation/character_animation_object.h"
#include "character/navigation/ground_probes.h"
#include "item/equipment/character_props.h"
#include "qmgl/core/math/trig.h"
#include "qmgl/core/math/vector_ops.h"

namespace CharacterAct::PairMove {
namespace {

// The reach of the side and away points.
constexpr float kAimReach = 1000.0f;
// The side moves turn 40 degrees within this horizontal distance, else 90.
constexpr float kNearSideReach = 200.0f;
constexpr float kNearSideAngle = 0.6981317f;
constexpr float kFarSideAngle = 1.5707964f;
// The joint shots leave from and aim at.
constexpr int32_t kShotJoint = 12;

Math::Vector4 Along(const Math::Vector4& from, const Math::Vector4& v)
{
    Math::Vector4 d{};
    Math::Vector3NormalizeSafe(&d, v);
    return Math::Vector4{from.x + kAimReach * d.x, from.y + kAimReach * d.y, from.z + kAimReach * d.z, from.w};
}

Math::Vector4 OffsetFromTarget(const PairMoveFrame& f)
{
    const Math::Vector4 own = OwnPosition(f);
    const Math::Vector4 t = TargetPosition(f);
    return Math::Vector4{own.x - t.x, own.y - t.y, own.z - t.z, own.w - t.w};
}

void Stand(const PairMoveFrame& f, Math::Vector4 p, bool grounded)
{
    if (grounded)
        p = Character::SampleGround(p);
    GhostMove::PlaceFacingTarget(f, p);
}

}  // namespace

bool BeginPairMoveFrame(PairMoveFrame* f, Act::Blackboard& blackboard)
{
    Character::ActContext::FromBlackboard(&f->context, &blackboard);
    if (f->context.character == nullptr)
        return false;
    f->blackboard = &blackboard;
    f->state = blackboard.FindInt(KeysBC::MoveState);
    f->entered = blackboard.FindBool(KeysBC::MoveStateEntered);
    f->ended = f->context.animation->IsMotionEnded();
    return true;
}

int32_t RunPairMoveRoot(Act::Blackboard& blackboard, void (*pass)(PairMoveFrame& f))
{
    PairMoveFrame f;
    if (BeginPairMoveFrame(&f, blackboard))
        pass(f);
    return Act::kBehaviorSuccess;
}

void Reset(const PairMoveFrame& f, int32_t moveMode, int32_t face)
{
    f.context.moveState->SetMode(moveMode);
    SetFacing(f, face);
    ResetSpeeds(f);
}

void Ramp(const PairMoveFrame& f, float minimum, float maximum, float acceleration)
{
    Character::MoveState& ms = *f.context.moveState;
    ms.minimumSpeed = minimum;
    ms.maximumSpeed = maximum;
    ms.acceleration = acceleration;
}

void SetFacing(const PairMoveFrame& f, int32_t face) { f.context.moveState->facingRule = face; }

void SetSpeed(const PairMoveFrame& f, float speed) { f.context.moveState->speed = speed; }

void Finish(const PairMoveFrame& f) { f.blackboard->GetBool(KeysBC::MoveStateFinished) = true; }

void SetResistance(const PairMoveFrame& f, int32_t percent) { f.Self().damageReduction = percent; }

void Hide(const PairMoveFrame& f)
{
    GhostMove::FadeOut(f, kWarpFade);
    f.Self().flags &= ~kFlagShown;
}

void HideForWarp(const PairMoveFrame& f)
{
    Hide(f);
    PlaySe(f, kSeWarpOut);
    PostEffect(f, kPostEffectVanished);
}

void Reappear(const PairMoveFrame& f, int32_t postEffect)
{
    GhostMove::FadeIn(f, kWarpFade);
    PostEffect(f, postEffect);
    f.Self().flags |= kFlagShown;
}

bool IsStopped(const PairMoveFrame& f) { return f.Self().stopTimer > 0.0f && !(f.Self().slowTimer > 0.0f); }

bool IsTimeWithin(const PairMoveFrame& f, double low, double high, float unit)
{
    const double t = static_cast<double>(f.context.animation->GetPosition());
    const double u = static_cast<double>(unit);
    return t >= low * u && t <= high * u;
}

bool IsTimeAtLeast(const PairMoveFrame& f, double low, float unit)
{
    return static_cast<double>(f.context.animation->GetPosition()) >= low * static_cast<double>(unit);
}

Math::Vector4 SidePoint(const PairMoveFrame& f, float theta)
{
    const Math::Vector4 v = OffsetFromTarget(f);
    float s = 0.0f;
    float c = 0.0f;
    Math::SinCos(theta, &s, &c);
    return Along(TargetPosition(f), Math::Vector4{v.x * c + v.z * s, v.y, v.z * c - v.x * s, v.w});
}

Math::Vector4 AwayPoint(const PairMoveFrame& f) { return Along(OwnPosition(f), OffsetFromTarget(f)); }

float SideAngle(const PairMoveFrame& f)
{
    return f.blackboard->FindFloat(KeysBC::HorizontalDistanceToTarget) < kNearSideReach ? kNearSideAngle
                                                                                          : kFarSideAngle;
}

void AimSide(const PairMoveFrame& f, float theta)
{
    if (f.HasTarget())
        f.context.moveState->SetTargetPoint(SidePoint(f, theta));
}

void AimAway(const PairMoveFrame& f)
{
    if (f.HasTarget())
        f.context.moveState->SetTargetPoint(AwayPoint(f));
}

void AimAtTarget(const PairMoveFrame& f)
{
    if (f.HasTarget())
        f.context.moveState->SetTargetPoint(TargetPosition(f));
}

void ShootAtPlayer(const PairMoveFrame& f, int32_t kind, int32_t pattern)
{
    const Math::Vector4 from = Character::CharacterObject::GetJointPosition(&f.Self(), kShotJoint);
    Character::LaunchProjectileAtPlayer(f.blackboard, kind, from, kShotJoint, pattern);
}

void FaceTargetFrom(const PairMoveFrame& f, const Math::Vector4& p)
{
    if (f.HasTarget())
        GhostMove::PlaceFacingTarget(f, p);
}

void FaceTargetInPlace(const PairMoveFrame& f) { FaceTargetFrom(f, OwnPosition(f)); }

void PlaceAroundTarget(const PairMoveFrame& f, float bearingDegrees, float distance, bool grounded)
{
    if (!f.HasTarget())
        return;
    const Math::Vector4 p = Character::FindGroundPointInPlayerSight(
        f.context.target, bearingDegrees * GhostMove::kDegreesToRadians, distance, true);
    Stand(f, p, grounded);
}

void PlaceAheadOfTarget(const PairMoveFrame& f, float bearing, float distance, bool grounded)
{
    if (f.HasTarget())
        Stand(f, Character::CharacterObject::TransformLocalPoint(f.context.target, bearing, distance), grounded);
}

}  // namespace CharacterAct::PairMove
