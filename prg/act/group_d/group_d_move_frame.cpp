#include "act/group_d/group_d_move_frame.h"

#include <cmath>

#include "character/act/blackboard.h"
#include "act/ghost_tree_helpers.h"
#include "act/group_d/group_d_keys.h"
#include "character/act/act_link.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "character/navigation/ground_height.h"
#include "character/motion/animation/character_animation_object.h"
#include "character/navigation/ground_probes.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/saturate_int.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/core/math/vector_ops.h"

namespace CharacterAct::GroupD {
namespace {

// The grasp release's root-motion word.
constexpr int32_t kReleaseRootMotion = 5;

}  // namespace

bool BeginMoveFrame(MoveFrame* f, Act::Blackboard& blackboard)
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

void CountPass(const MoveFrame& f)
{
    int32_t& passes = f.blackboard->GetInt(ActKey::PassesSinceSafeWarp);
    passes = Math::AddClamped(passes, 1);
}

bool WaitForStopMotion(MoveFrame* f, std::initializer_list<int32_t> stops)
{
    if (f->started)
        return false;
    const int32_t m = f->Motion();
    bool stopping = false;
    for (const int32_t stop : stops)
        stopping = stopping || (stop >= 0 && m == stop);
    if (!stopping)
        return false;
    if (!f->ended)
        return true;
    f->started = true;
    ResetSpeeds(*f);
    return false;
}

void EnterMode(const MoveFrame& f, int32_t mode, int32_t follow)
{
    if (mode != kKeepMoveMode)
        f.context.moveState->SetMode(mode);
    SetFollow(f, follow);
    ResetSpeeds(f);
}

void Glide(const MoveFrame& f)
{
    f.context.moveState->SetMode(kGlideMode);
    ResetSpeeds(f);
}

void EnterFree(const MoveFrame& f, int32_t follow) { EnterMode(f, Character::MoveState::kFreeMoveMode, follow); }

void EnterGlide(const MoveFrame& f, int32_t follow) { EnterMode(f, kGlideMode, follow); }

void SetFollow(const MoveFrame& f, int32_t follow) { f.context.moveState->facingRule = follow; }

bool AtOrPast(const MoveFrame& f, float t) { return f.context.animation->GetPosition() >= t; }

void EndAct(const MoveFrame& f) { f.blackboard->GetBool(ActKey::EndActRequest) = true; }

void EndWhenClear(const MoveFrame& f)
{
    if (!IsClear(f))
        return;
    f.Self().flags |= Character::kCharacterFlagVanished;
    EndAct(f);
}

bool FadesNearEnd(const MoveFrame& f, int32_t motion, float fade)
{
    const Character::CharacterAnimationObject& a = *f.context.animation;
    return f.Motion() == motion && a.GetPosition() >= a.GetEndTime() - fade &&
           Character::ActContext::BeginFade(f.context, fade);
}

void FaceTargetInPlace(const MoveFrame& f)
{
    if (!f.HasTarget())
        return;
    const Math::Vector4 t = TargetPosition(f);
    f.context.moveState->SetTargetPoint(t);
    const Math::Vector4 own = OwnPosition(f);
    const Math::Vector4 direction{t.x - own.x, t.y - own.y, t.z - own.z, 0.0f};
    Character::CharacterObject::PlaceFacing(&f.Self(), direction, own, GhostMove::kFacingMinimum);
}

void PlaceAtWarpOffset(const MoveFrame& f)
{
    if (!f.HasTarget())
        return;
    const Act::Blackboard& bb = *f.blackboard;
    const float angle = bb.FindFloat(ActKey::WarpAngle) * GhostMove::kDegreesToRadians;
    PlaceFacingTarget(f, Character::CharacterObject::TransformLocalPoint(f.context.target, angle,
                                                                         bb.FindFloat(ActKey::WarpDistance)));
}

void PlaceAtSightPoint(const MoveFrame& f, float angleDegrees, float distance, float raise)
{
    if (!f.HasTarget())
        return;
    Math::Vector4 p = Character::FindGroundPointInPlayerSight(f.context.target, angleDegrees * GhostMove::kDegreesToRadians,
                                                              distance, true);
    // A missed search answers the no-ground height, which a raise would
    // turn into a height PlaceFacing takes for ground.
    if (raise != 0.0f && !Character::IsNoGroundHeight(p.y))
        p.y += raise;
    PlaceFacingTarget(f, p);
}

void PlaceAtWarpSightPoint(const MoveFrame& f, float raise)
{
    const Act::Blackboard& bb = *f.blackboard;
    PlaceAtSightPoint(f, bb.FindFloat(ActKey::WarpAngle), bb.FindFloat(ActKey::WarpDistance), raise);
}

void CircleTarget(const MoveFrame& f, float degrees)
{
    if (!f.HasTarget())
        return;
    FaceTargetInPlace(f);
    const Math::Vector4 t = TargetPosition(f);
    const Math::Vector4 own = OwnPosition(f);
    const Math::Vector4 offset{own.x - t.x, own.y - t.y, own.z - t.z, 0.0f};
    Math::Vector4 turned;
    Math::Vector3RotateByMatrix(&turned, Math::MatrixRotationY(degrees * GhostMove::kDegreesToRadians), offset);
    f.context.moveState->SetTargetPoint(Math::Vector4{t.x + turned.x, t.y + turned.y, t.z + turned.z, t.w});
}

float DistanceToTarget(const MoveFrame& f)
{
    return std::sqrt(Math::Vector3LengthSquared(OwnPosition(f) - TargetPosition(f)));
}

void ReleaseGrasp(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (!bb.FindBool(ActKey::Shown)) {
        bb.GetBool(ActKey::WarpHidden) = false;
        f.Self().flags |= kFlagShown;
        PostEffect(f, kPostEffectPlain);
        FadeIn(f, 0.0f);  // shown at once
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
bool WaitsToReappear(const MoveFrame& f)
{
    const Act::Blackboard& bb = *f.blackboard;
    return bb.FindBool(ActKey::WarpHidden) || !bb.FindBool(ActKey::Shown);
}

void ReappearAfterSafeWarp(const MoveFrame& f)
{
    f.blackboard->GetBool(ActKey::WarpHidden) = false;
    f.Self().flags |= kFlagShown;
    PostEffect(f, kPostEffectPlain);
    FadeIn(f, kWarpFade);
}

void RunSafeWarp(const MoveFrame& f, int32_t motion, int32_t mode, float raise)
{
    Act::Blackboard& bb = *f.blackboard;
    if (f.started) {
        EnterMode(f, mode, kFollowNone);
        Vanish(f, kWarpFade);
        PlaySe(f, kSeWarpOut);
        PlayForced(f, motion);
    }
    if (f.HasTarget() && IsClear(f)) {
        PlaceAtWarpSightPoint(f, raise);
        bb.GetBool(ActKey::WarpHidden) = true;
        EndAct(f);
    }
    bb.GetInt(ActKey::PassesSinceSafeWarp) = 0;
}

void RunEventWarpAppear(const MoveFrame& f, int32_t mode, float raise)
{
    Act::Blackboard& bb = *f.blackboard;
    if (!f.started) {
        if (IsOpaque(f))
            EndAct(f);
        return;
    }
    EnterMode(f, mode, kFollowPlayer);
    PlayForced(f, kStandMotion);
    PlaceAtWarpSightPoint(f, bb.FindFloat(ActKey::WarpHeightOffset) + raise);
    bb.GetBool(ActKey::WarpHidden) = false;
    FadeIn(f, kWarpFade);
}

void TakeShotHit(const MoveFrame& f, int32_t seId)
{
    const Act::Blackboard& bb = *f.blackboard;
    if (!bb.FindBool(ActKey::ShotHit))
        return;
    Character::CharacterObject::SetFlagBit5(&f.Self(), false);
    if (seId >= 0 && !bb.FindBool(ActKey::StrongHit))
        PlaySe(f, seId);
}

}  // namespace CharacterAct::GroupD
