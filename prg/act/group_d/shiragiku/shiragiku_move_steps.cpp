#include "act/group_d/shiragiku/shiragiku_move_steps.h"

#include "character/act/blackboard.h"
#include "act/group_d/group_d_keys.h"
#include "act/group_d/shiragiku/shiragiku_behavior.h"
#include "character/act/act_command_queue.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "character/motion/animation/character_animation_object.h"
#include "character/navigation/ground_probes.h"
#include "item/equipment/character_props.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_ops.h"

namespace CharacterAct::SHIRAGIKU_MoveBehavior {
namespace {

// The cover's bone.
constexpr int32_t kCoverBone = 22;
// Retreat and side points lie this far out.
constexpr float kPointReach = 1000.0f;
// Speeding up and slowing down.
constexpr float kAccelerateTop = 200.0f;
constexpr float kAccelerateRate = 200.0f;
constexpr float kDecelerateSpeed = 100.0f;
constexpr float kDecelerateRate = -100.0f;

// Normalised (own - target), horizontal and vertical parts alike.
Math::Vector4 AwayFromTarget(const MoveFrame& f)
{
    const Math::Vector4 own = OwnPosition(f);
    const Math::Vector4 t = TargetPosition(f);
    Math::Vector4 d{own.x - t.x, own.y - t.y, own.z - t.z, 0.0f};
    Math::Vector3NormalizeSafe(&d, d);
    return d;
}

Math::Vector4 Grounded(const Math::Vector4& p)
{
    Math::Vector4 g = Character::SampleGround(p);
    g.w = 1.0f;
    return g;
}

}  // namespace

void SetShown(const MoveFrame& f, bool on)
{
    if (on)
        f.Self().flags |= kFlagShown;
    else
        f.Self().flags &= ~kFlagShown;
}

void Reset(const MoveFrame& f, int32_t facing) { EnterGlide(f, facing); }

void WarpOut(const MoveFrame& f)
{
    FadeOut(f, kWarpFade);
    PlaySe(f, kSeWarpOut);
    PostEffect(f, kPostEffectVanished);
}

void Appear(const MoveFrame& f)
{
    FadeIn(f, kWarpFade);
    PostEffect(f, kPostEffectPlain);
}

void Warp(const MoveFrame& f) { PlaceAtWarpOffset(f); }

void JointWarp(const MoveFrame& f, float angleDegrees, float distance)
{
    if (!f.HasTarget())
        return;
    PlaceFacingTarget(f, Character::FindGroundPointInPlayerSight(
                             f.context.target, angleDegrees * GhostMove::kDegreesToRadians, distance, true));
}

void MoveToWarpPoint(const MoveFrame& f)
{
    if (!f.HasTarget())
        return;
    const Act::Blackboard& bb = *f.blackboard;
    Math::Matrix44 world = f.Self().GetWorldMatrix();
    world.r[3] = Character::CharacterObject::TransformLocalPoint(
        f.context.target, bb.FindFloat(ActKey::WarpAngle) * GhostMove::kDegreesToRadians,
        bb.FindFloat(ActKey::WarpDistance));
    world.r[3].w = 1.0f;
    Character::CharacterObject::SetWorldMatrix(&f.Self(), world);
}

Math::Vector4 GroundedPointAround(const MoveFrame& f, float angleDegrees, float distance)
{
    return Grounded(Character::CharacterObject::TransformLocalPoint(
        f.context.target, angleDegrees * GhostMove::kDegreesToRadians, distance));
}

Math::Vector4 GroundedWarpPoint(const MoveFrame& f)
{
    const Act::Blackboard& bb = *f.blackboard;
    return GroundedPointAround(f, bb.FindFloat(ActKey::WarpAngle), bb.FindFloat(ActKey::WarpDistance));
}

Math::Vector4 RetreatPoint(const MoveFrame& f)
{
    const Math::Vector4 own = OwnPosition(f);
    const Math::Vector4 d = AwayFromTarget(f);
    return Math::Vector4{own.x + kPointReach * d.x, own.y + kPointReach * d.y, own.z + kPointReach * d.z, own.w};
}

Math::Vector4 SidePoint(const MoveFrame& f, float radians)
{
    Math::Vector4 d{};
    Math::Vector3RotateByMatrix(&d, Math::MatrixRotationY(radians), AwayFromTarget(f));
    const Math::Vector4 t = TargetPosition(f);
    return Math::Vector4{t.x + kPointReach * d.x, t.y + kPointReach * d.y, t.z + kPointReach * d.z, t.w};
}

void SetTargetPoint(const MoveFrame& f, const Math::Vector4& p) { f.context.moveState->SetTargetPoint(p); }

void Tail(const MoveFrame& f)
{
    if (f.HasTarget())
        SetTargetPoint(f, TargetPosition(f));
}

void Accelerate(const MoveFrame& f)
{
    Character::MoveState& ms = *f.context.moveState;
    ms.minimumSpeed = 0.0f;
    ms.maximumSpeed = kAccelerateTop;
    ms.acceleration = kAccelerateRate;
}

void Decelerate(const MoveFrame& f)
{
    Character::MoveState& ms = *f.context.moveState;
    ms.minimumSpeed = 0.0f;
    ms.maximumSpeed = kDecelerateSpeed;
    ms.speed = kDecelerateSpeed;
    ms.acceleration = kDecelerateRate;
}

void SetAnimSpeed(const MoveFrame& f, float speed) { f.context.animation->SetSpeed(speed); }

void CoverIn(const MoveFrame& f, float seconds)
{
    Character::FadeEquipmentObject(&f.Self(), SHIRAGIKU_ComBehavior::kFaceCover, true, seconds);
}

void CoverOut(const MoveFrame& f, float seconds)
{
    Character::FadeEquipmentObject(&f.Self(), SHIRAGIKU_ComBehavior::kFaceCover, false, seconds);
}

void CoverOutIfShown(const MoveFrame& f, float seconds)
{
    if (Character::IsEquipmentVisible(&f.Self(), SHIRAGIKU_ComBehavior::kFaceCover))
        CoverOut(f, seconds);
}

void AttachCover(const MoveFrame& f)
{
    Character::EquipAtPosition(&f.Self(), SHIRAGIKU_ComBehavior::kFaceCover, kCoverBone, Math::Vector4{});
}

void Spawn(const MoveFrame& f, int32_t type, int32_t mode, bool visible)
{
    Character::ActCommandQueue::PutNewCharacterHere(type, f.blackboard, mode, visible ? 1 : 0);
}

}  // namespace CharacterAct::SHIRAGIKU_MoveBehavior
