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

bool WaitForStopMotion(MoveFrame* f)
{
    if (f->started || f->Motion() != kStopMotion)
        return false;
    if (!f->ended)
        return true;
    f->started = true;
    ResetSpeeds(*f);
    return false;
}

void Glide(const MoveFrame& f)
{
    f.context.moveState->SetMode(kGlideMode);
    ResetSpeeds(f);
}

void EnterGlide(const MoveFrame& f, int32_t follow)
{
    f.context.moveState->SetMode(kGlideMode);
    SetFollow(f, follow);
    ResetSpeeds(f);
}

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

void RunSafeWarp(const MoveFrame& f, int32_t motion)
{
    Act::Blackboard& bb = *f.blackboard;
    if (f.started) {
        EnterGlide(f, kFollowNone);
        Vanish(f, kWarpFade);
        PlaySe(f, kSeWarpOut);
        PlayForced(f, motion);
    }
    if (f.HasTarget() && IsClear(f)) {
        const float angle = bb.FindFloat(ActKey::WarpAngle) * GhostMove::kDegreesToRadians;
        const Math::Vector4 p =
            Character::FindGroundPointInPlayerSight(f.context.target, angle, bb.FindFloat(ActKey::WarpDistance), true);
        PlaceFacingTarget(f, p);
        bb.GetBool(ActKey::WarpHidden) = true;
        EndAct(f);
    }
    bb.GetInt(ActKey::PassesSinceSafeWarp) = 0;
}

void RunEventWarpAppear(const MoveFrame& f)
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
        const float angle = bb.FindFloat(ActKey::WarpAngle) * GhostMove::kDegreesToRadians;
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
