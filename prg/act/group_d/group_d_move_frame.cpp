#include "act/group_d/group_d_move_frame.h"

#include "act/blackboard.h"
#include "act/ghost_tree_helpers.h"
#include "act/group_d/group_d_keys.h"
#include "character/act/act_link.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "character/ground_height.h"
#include "character/motion/character_animation_object.h"
#include "character/navigation/ground_probes.h"
#include "qmgl/core/math/saturate_int.h"

namespace CharacterAct::GroupD {
namespace {

// The glide: mode 13 chases the move target point on the ground.
constexpr int32_t kGlideMode = 13;
// A reset move record's top speed.
constexpr float kResetMaximumSpeed = 500.0f;
// The blend every change asks for: the motion's own.
constexpr float kOwnBlend = -1.0f;
// The joint sounds play at.
constexpr int32_t kSoundJoint = 12;
// PlaceFacing refuses facing directions shorter than this.
constexpr float kFacingMinimum = 1.0f;
// Blackboard degrees to radians.
constexpr float kDegreesToRadians = 0.017453292f;
// The grasp release's root-motion word.
constexpr int32_t kReleaseRootMotion = 5;

static_assert(kFlagGone == Character::kCharacterFlagVanished);

}  // namespace

bool BeginMoveFrame(GhostMoveFrame* f, Act::Blackboard& blackboard)
{
    Character::ActContext::FromBlackboard(&f->context, &blackboard);
    if (f->context.character == nullptr)
        return false;
    f->blackboard = &blackboard;
    f->act = blackboard.FindInt(ActKey::RequestedAct);
    f->started = blackboard.FindBool(ActKey::ActStarted);
    f->ended = f->context.animation->IsMotionEnded();
    return true;
}

void CountPass(const GhostMoveFrame& f)
{
    int32_t& passes = f.blackboard->GetInt(ActKey::PassesSinceSafeWarp);
    passes = Math::AddClamped(passes, 1);
}

bool WaitForStopMotion(GhostMoveFrame* f)
{
    if (f->started || f->Motion() != kStopMotion)
        return false;
    if (!f->ended)
        return true;
    f->started = true;
    ResetSpeeds(*f);
    return false;
}

void ResetSpeeds(const GhostMoveFrame& f)
{
    Character::MoveState& ms = *f.context.moveState;
    ms.speed = 0.0f;
    ms.minimumSpeed = 0.0f;
    ms.maximumSpeed = kResetMaximumSpeed;
    ms.acceleration = 0.0f;
}

void Glide(const GhostMoveFrame& f)
{
    f.context.moveState->SetMode(kGlideMode);
    ResetSpeeds(f);
}

void EnterGlide(const GhostMoveFrame& f, int32_t follow)
{
    f.context.moveState->SetMode(kGlideMode);
    SetFollow(f, follow);
    ResetSpeeds(f);
}

void SetFollow(const GhostMoveFrame& f, int32_t follow) { f.context.moveState->facingRule = follow; }

void Play(const GhostMoveFrame& f, int32_t motion)
{
    Character::ActContext::ChangeMotion(f.context, motion, kOwnBlend, false);
}

void PlayForced(const GhostMoveFrame& f, int32_t motion)
{
    Character::ActContext::ChangeMotion(f.context, motion, kOwnBlend, true);
}

bool Passed(const GhostMoveFrame& f, float t) { return f.context.animation->PassedFrame(t); }

bool AtOrPast(const GhostMoveFrame& f, float t) { return f.context.animation->GetPosition() >= t; }

void PlaySe(const GhostMoveFrame& f, int32_t seId)
{
    Character::ActContext::PlaySeAtJoint(f.context, seId, kSoundJoint);
}

void PostEffect(const GhostMoveFrame& f, int32_t code)
{
    Character::ActContext::SetMoveParam(f.context, code, kPostEffectValue);
}

void EndAct(const GhostMoveFrame& f) { f.blackboard->GetBool(ActKey::EndActRequest) = true; }

void Vanish(const GhostMoveFrame& f, float seconds) { f.Self().fade0.StartFadeOut(seconds, 0.0f); }

void Appear(const GhostMoveFrame& f, float seconds) { f.Self().fade0.StartFadeIn(seconds, 0.0f); }

bool IsClear(const GhostMoveFrame& f) { return IsFadedClear(f.Self()); }

bool IsOpaque(const GhostMoveFrame& f) { return IsFadedOpaque(f.Self()); }

void EndWhenClear(const GhostMoveFrame& f)
{
    if (!IsClear(f))
        return;
    f.Self().flags |= kFlagGone;
    EndAct(f);
}

Math::Vector4 OwnPosition(const GhostMoveFrame& f) { return f.Self().GetWorldMatrix().r[3]; }

Math::Vector4 TargetPosition(const GhostMoveFrame& f) { return f.context.target->GetWorldMatrix().r[3]; }

void PlaceFacingTarget(const GhostMoveFrame& f, const Math::Vector4& p)
{
    const Math::Vector4 t = TargetPosition(f);
    const Math::Vector4 direction{t.x - p.x, t.y - p.y, t.z - p.z, 0.0f};
    Character::CharacterObject::PlaceFacing(&f.Self(), direction, p, kFacingMinimum);
}

void FaceTargetInPlace(const GhostMoveFrame& f)
{
    if (!f.HasTarget())
        return;
    const Math::Vector4 t = TargetPosition(f);
    f.context.moveState->SetTargetPoint(t);
    const Math::Vector4 own = OwnPosition(f);
    const Math::Vector4 direction{t.x - own.x, t.y - own.y, t.z - own.z, 0.0f};
    Character::CharacterObject::PlaceFacing(&f.Self(), direction, own, kFacingMinimum);
}

void PlaceAtWarpOffset(const GhostMoveFrame& f)
{
    if (!f.HasTarget())
        return;
    const Act::Blackboard& bb = *f.blackboard;
    const float angle = bb.FindFloat(ActKey::WarpAngle) * kDegreesToRadians;
    PlaceFacingTarget(f, Character::CharacterObject::TransformLocalPoint(f.context.target, angle,
                                                                         bb.FindFloat(ActKey::WarpDistance)));
}

void ReleaseGrasp(const GhostMoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (!bb.FindBool(ActKey::Shown)) {
        bb.GetBool(ActKey::WarpHidden) = false;
        f.Self().flags |= kFlagShown;
        PostEffect(f, kPostEffectPlain);
        Appear(f, 0.0f);  // shown at once
    }
    f.context.moveState->SetMode(0);
    SetFollow(f, kFollowNone);
    ResetSpeeds(f);
    Character::ActLink& link = *f.context.actLink;
    // A cleared link holds no release motion and an identity matrix: it
    // would move the character to the world origin, so nothing is released.
    if (link.self == nullptr)
        return;
    f.context.animation->PlayMotion(link.ownMotion2, kReleaseRootMotion, 0.0f, 1.0f, 0.0f);
    Character::CharacterObject::SetModelMatrix(&f.Self(), link.matrix, true);
    link.Reset();
}

// A target-less safe warp places nothing and leaves WarpHidden clear, so
// the ghost also comes back while it is still hidden (Shown clear), where
// waiting for Shown to be set would leave it invisible for good.
bool WaitsToReappear(const GhostMoveFrame& f)
{
    const Act::Blackboard& bb = *f.blackboard;
    return bb.FindBool(ActKey::WarpHidden) || !bb.FindBool(ActKey::Shown);
}

void ReappearAfterSafeWarp(const GhostMoveFrame& f)
{
    f.blackboard->GetBool(ActKey::WarpHidden) = false;
    f.Self().flags |= kFlagShown;
    PostEffect(f, kPostEffectPlain);
    Appear(f, kWarpFade);
}

void RunSafeWarp(const GhostMoveFrame& f, int32_t motion)
{
    Act::Blackboard& bb = *f.blackboard;
    if (f.started) {
        EnterGlide(f, kFollowNone);
        PostEffect(f, kPostEffectVanished);
        Vanish(f, kWarpFade);
        PlaySe(f, kSeWarpOut);
        f.Self().flags &= ~kFlagShown;
        PlayForced(f, motion);
    }
    if (f.HasTarget() && IsClear(f)) {
        const float angle = bb.FindFloat(ActKey::WarpAngle) * kDegreesToRadians;
        const Math::Vector4 p =
            Character::FindGroundPointInPlayerSight(f.context.target, angle, bb.FindFloat(ActKey::WarpDistance), true);
        PlaceFacingTarget(f, p);
        bb.GetBool(ActKey::WarpHidden) = true;
        EndAct(f);
    }
    bb.GetInt(ActKey::PassesSinceSafeWarp) = 0;
}

void RunEventWarpAppear(const GhostMoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (!f.started) {
        if (IsOpaque(f))
            EndAct(f);
        return;
    }
    EnterGlide(f, kFollowPlayer);
    PlayForced(f, kStandMotion);
    if (f.HasTarget()) {
        const float angle = bb.FindFloat(ActKey::WarpAngle) * kDegreesToRadians;
        Math::Vector4 p =
            Character::FindGroundPointInPlayerSight(f.context.target, angle, bb.FindFloat(ActKey::WarpDistance), true);
        const float height = bb.FindFloat(ActKey::WarpHeightOffset);
        // A missed search answers the no-ground height, which a raise would
        // turn into a height PlaceFacing takes for ground.
        if (height != 0.0f && !Character::IsNoGroundHeight(p.y))
            p.y += height;
        PlaceFacingTarget(f, p);
    }
    bb.GetBool(ActKey::WarpHidden) = false;
    Appear(f, kWarpFade);
}

}  // namespace CharacterAct::GroupD
