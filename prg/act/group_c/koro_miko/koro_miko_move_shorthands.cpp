// The helpers KORO_MIKO's movement states share (koro_miko_move_frame.h).
#include <cmath>

#include "character/act/blackboard.h"
#include "act/group_bc_keys.h"
#include "act/group_c/koro_miko/koro_miko_move_frame.h"
#include "character/act/act_context.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "character/navigation/ground_height.h"
#include "character/motion/animation/character_animation_object.h"
#include "character/navigation/ground_probes.h"
#include "qmgl/core/math/trig.h"
#include "qmgl/core/math/vector_ops.h"

namespace CharacterAct::KORO_MIKO_MoveBehavior {
namespace {

// The hit motions of the target that fill the gauge (kinds 6-8, 13, 14).
constexpr int32_t kHitMotionSelector = 6;
// The side point's distance from the target.
constexpr float kSideReach = 1000.0f;

// The own position turned about the target.
Math::Vector4 TurnedOffset(const MoveFrame& f, float theta)
{
    const Math::Vector4 t = TargetPosition(f);
    const Math::Vector4 own = OwnPosition(f);
    const Math::Vector4 d{own.x - t.x, own.y - t.y, own.z - t.z, own.w - t.w};
    float s = 0.0f;
    float c = 0.0f;
    Math::SinCos(theta, &s, &c);
    return Math::Vector4{d.x * c + d.z * s, d.y, -d.x * s + d.z * c, d.w};
}

}  // namespace

void ResetKeepFacing(const MoveFrame& f, int32_t moveMode)
{
    f.context.moveState->SetMode(moveMode);
    StopMove(f);
}

void Reset(const MoveFrame& f, int32_t moveMode, int32_t facing)
{
    ResetKeepFacing(f, moveMode);
    f.context.moveState->facingRule = facing;
}

void Ramp(const MoveFrame& f, float minimum, float maximum, float acceleration)
{
    Character::MoveState& ms = *f.context.moveState;
    ms.minimumSpeed = minimum;
    ms.maximumSpeed = maximum;
    ms.acceleration = acceleration;
}

void SetTargetPoint(const MoveFrame& f, const Math::Vector4& point) { f.context.moveState->SetTargetPoint(point); }

void SetFacing(const MoveFrame& f, int32_t facing) { f.context.moveState->facingRule = facing; }

void FacingOffAt(const MoveFrame& f, float t)
{
    if (At(f, t))
        SetFacing(f, Character::MoveState::kFaceNothing);
}

void FinishStand(const MoveFrame& f)
{
    Finish(f);
    Play(f, kIdleMotion);
}

void RequestPostEffect(const MoveFrame& f, int32_t mode)
{
    Character::ActContext::SetMoveParam(f.context, mode, kPostEffectValue);
}

void SelectTargetRow(const MoveFrame& f, int32_t row) { Character::ActContext::SetTargetRow(f.context, row); }

void VanishOver(const MoveFrame& f, float seconds) { f.Self().fade0.StartFadeOut(seconds, 0.0f); }

void ReappearOver(const MoveFrame& f, float seconds) { f.Self().fade0.StartFadeIn(seconds, 0.0f); }

void Hide(const MoveFrame& f)
{
    VanishOver(f, kWarpFade);
    PlaySe(f, kSeVanish);
    RequestPostEffect(f, kPostEffectVanished);
    f.Self().flags &= ~kFlagShown;
}

void Show(const MoveFrame& f)
{
    ReappearOver(f, kWarpFade);
    RequestPostEffect(f, kPostEffectPlain);
    f.Self().flags |= kFlagShown;
}

void EnterWarp(const MoveFrame& f, int32_t motion)
{
    if (!f.entered)
        return;
    ResetKeepFacing(f, kWalkMoveMode);
    Hide(f);
    Play(f, motion);
}

bool FindPlacementPoint(const MoveFrame& f, float angleDegrees, float distance, Math::Vector4* out)
{
    if (!f.HasTarget())
        return false;
    *out = Character::FindGroundPointInPlayerSight(f.context.target, angleDegrees * kDegreesToRadians, distance, true);
    return true;
}

void StandFacingTarget(const MoveFrame& f, const Math::Vector4& p)
{
    const Math::Vector4 t = TargetPosition(f);
    Character::CharacterObject::PlaceFacing(&f.Self(), Math::Vector4{t.x - p.x, t.y - p.y, t.z - p.z, t.w - p.w}, p,
                                            kFacingMinimum);
}

void PlaceAtMoveParameters(const MoveFrame& f, bool raised)
{
    const Act::Blackboard& bb = *f.blackboard;
    Math::Vector4 p;
    if (!FindPlacementPoint(f, bb.FindFloat(KeysBC::MoveAngle), bb.FindFloat(KeysBC::MoveDistance), &p))
        return;
    const float height = raised ? bb.FindFloat(KeysBC::MoveHeight) : 0.0f;
    if (height != 0.0f) {
        // A missed search answers the no-ground height; raised it would pass
        // as ground, so nothing is placed on a miss.
        if (Character::IsNoGroundHeight(p.y))
            return;
        p = Math::Vector4{p.x, p.y + height, p.z, 0.0f};
    }
    StandFacingTarget(f, p);
}

void TurnToTarget(const MoveFrame& f)
{
    const Math::Vector4 t = TargetPosition(f);
    const Math::Vector4 own = OwnPosition(f);
    Character::CharacterObject::PlaceFacing(
        &f.Self(), Math::Vector4{t.x - own.x, t.y - own.y, t.z - own.z, t.w - own.w}, own, kFacingMinimum);
}

void ApplyHitRule(const MoveFrame& f, bool noticeOnly)
{
    Act::Blackboard& bb = *f.blackboard;
    if (noticeOnly && bb.GetInt(KeysBC::Mode) != kNoticeMode)
        return;
    if (f.HasTarget() && Character::TestMotionKind(f.context.target, kHitMotionSelector))
        bb.GetInt(KeysBC::ModeCounter) = kGaugeFull;
}

Math::Vector4 SidePoint(const MoveFrame& f, float theta)
{
    Math::Vector4 d = TurnedOffset(f, theta);
    Math::Vector3NormalizeSafe(&d, d);
    const Math::Vector4 t = TargetPosition(f);
    return Math::Vector4{t.x + kSideReach * d.x, t.y + kSideReach * d.y, t.z + kSideReach * d.z, t.w + kSideReach * d.w};
}

Math::Vector4 TurnedPoint(const MoveFrame& f, float theta)
{
    const Math::Vector4 d = TurnedOffset(f, theta);
    const Math::Vector4 t = TargetPosition(f);
    return Math::Vector4{t.x + d.x, t.y + d.y, t.z + d.z, t.w + d.w};
}

bool IsTimeWithin(const MoveFrame& f, double low, double high)
{
    const double t = static_cast<double>(f.context.animation->GetPosition());
    return t >= low && t <= high;
}

}  // namespace CharacterAct::KORO_MIKO_MoveBehavior
