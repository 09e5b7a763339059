#include "act/group_f/shared/kubitsuri_move_steps.h"

#include "act/group_f/shared/grasp_step.h"

#include <cmath>

#include "character/act/blackboard.h"
#include "act/ghost_tree_helpers.h"
#include "act/group_f/group_f_keys.h"
#include "act/group_f/shared/grasp_step.h"
#include "act/group_f/shared/height_above_ground.h"
#include "act/group_f/shared/move_helpers.h"
#include "character/act/act_link.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "character/navigation/ground_height.h"
#include "character/motion/animation/character_animation_object.h"
#include "character/navigation/ground_probes.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/saturate_int.h"
#include "qmgl/core/math/vector_ops.h"

namespace CharacterAct::GroupF::Kubitsuri {
namespace {

namespace K = KeysF;

// Free fall.
constexpr float kFallAcceleration = 980.0f;
constexpr float kFallCeiling = 500.0f;
// The falls aim this far below the ghost.
constexpr float kFallDepth = 1000.0f;
// Over no ground a fall ends once the target is this far below.
constexpr float kTargetFarBelow = 500.0f;
// A fall has reached its move target within this.
constexpr float kReachedTarget = 1.0f;

}  // namespace

bool BeginFrame(MoveFrame* f, Act::Blackboard& blackboard)
{
    Character::ActContext::FromBlackboard(&f->context, &blackboard);
    if (f->context.character == nullptr || f->context.animation == nullptr || f->context.moveState == nullptr)
        return false;
    f->blackboard = &blackboard;
    f->act = blackboard.FindInt(K::CurrentAct);
    f->entering = blackboard.FindBool(K::ActChanged);
    f->ended = f->context.animation->IsMotionEnded();
    return true;
}

void MoveReset(const MoveFrame& f, int32_t mode, int32_t facing)
{
    SetMoveModes(f.context, mode, facing);
    ResetSpeeds(f.context);
}

void SetMoveMode(const MoveFrame& f, int32_t mode) { f.context.moveState->SetMode(mode); }

void SetFacing(const MoveFrame& f, int32_t facing) { f.context.moveState->facingRule = facing; }

void SetSpeeds(const MoveFrame& f, float floor, float ceiling, float acceleration)
{
    Character::MoveState& ms = *f.context.moveState;
    ms.minimumSpeed = floor;
    ms.maximumSpeed = ceiling;
    ms.acceleration = acceleration;
}

void SetAcceleration(const MoveFrame& f, float acceleration) { f.context.moveState->acceleration = acceleration; }

void FallSetting(const MoveFrame& f) { SetSpeeds(f, 0.0f, kFallCeiling, kFallAcceleration); }

void SetTargetPoint(const MoveFrame& f, const Math::Vector4& point) { f.context.moveState->SetTargetPoint(point); }

void AimAtTarget(const MoveFrame& f)
{
    if (f.HasTarget())
        SetTargetPoint(f, GhostMove::TargetPosition(f));
}

void AimBelow(const MoveFrame& f)
{
    Math::Vector4 p = GhostMove::OwnPosition(f);
    p.y -= kFallDepth;
    SetTargetPoint(f, p);
}

void ScaleTranslation(const MoveFrame& f, float scale, bool keep)
{
    f.context.animation->SetUniformRootAxisScale(scale, keep);
}

void SetPlaybackRate(const MoveFrame& f, float rate) { f.context.animation->SetSpeed(rate); }

float MotionTime(const MoveFrame& f) { return f.context.animation->GetPosition(); }

float MotionLength(const MoveFrame& f) { return f.context.animation->GetEndTime(); }

bool HandedOver(const MoveFrame& f) { return f.context.animation->HasChainedMotion(); }

bool Looped(const MoveFrame& f) { return f.context.animation->HasLooped(); }

void SetRow(const MoveFrame& f, int32_t row) { Character::ActContext::SetTargetRow(f.context, row); }

void EndAct(const MoveFrame& f) { GroupF::EndAct(*f.blackboard); }

void EndOnMotionEnd(const MoveFrame& f)
{
    if (f.ended)
        EndAct(f);
}

void ChanceLight(const MoveFrame& f) { ToggleChance(f.Self()); }

void SetMode(const MoveFrame& f, int32_t mode) { f.blackboard->GetInt(K::BehaviorMode) = mode; }

void FaceTarget(const MoveFrame& f)
{
    if (!f.HasTarget())
        return;
    const Math::Vector4 own = GhostMove::OwnPosition(f);
    const Math::Vector4 t = GhostMove::TargetPosition(f);
    FaceAlong(f, Math::Vector4{t.x - own.x, t.y - own.y, t.z - own.z, 0.0f});
}

void FaceTargetFromJoint(const MoveFrame& f) { FaceTargetJoint(f.context); }

void FaceAlong(const MoveFrame& f, const Math::Vector4& direction)
{
    Character::CharacterObject::PlaceFacing(&f.Self(), direction, GhostMove::OwnPosition(f), kFacingMinimum);
}

bool Relocate(const MoveFrame& f, float angleDegrees, float distance, float lift)
{
    Math::Vector4 p;
    if (!WarpPoint(f.context, angleDegrees, distance, &p))
        return false;
    if (lift != 0.0f)
        p.y += lift;
    return GhostMove::PlaceFacingTarget(f, p);
}

Math::Vector4 CircleOffset(const MoveFrame& f, float radians)
{
    const Math::Vector4 own = GhostMove::OwnPosition(f);
    const Math::Vector4 t = GhostMove::TargetPosition(f);
    const Math::Vector4 offset{own.x - t.x, own.y - t.y, own.z - t.z, own.w - t.w};
    Math::Vector4 turned;
    Math::Vector3RotateByMatrix(&turned, Math::MatrixRotationY(radians), offset);
    return turned;
}

float JointHeightAboveGround(const MoveFrame& f)
{
    return HeightAboveGround(JointPosition(f.Self(), kAimJoint));
}

bool FallOverNoGroundEnds(const MoveFrame& f)
{
    const Act::Blackboard& bb = *f.blackboard;
    if (Character::IsValidHeight(bb.FindFloat(K::GroundClearance)))
        return false;
    if (bb.FindFloat(K::TargetHeightOffset) > kTargetFarBelow)
        return true;
    // Without this a ghost that fell from 500 or more above its target, or
    // without one, would hang at its move target for good.
    const Math::Vector4 own = GhostMove::OwnPosition(f);
    const Math::Vector4& aim = f.context.moveState->targetPoint;
    const float dx = own.x - aim.x, dy = own.y - aim.y, dz = own.z - aim.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz) <= kReachedTarget;
}

void DeathFade(const MoveFrame& f) { RunDeadFade(f.context, *f.blackboard); }

void VanishedCheck(const MoveFrame& f)
{
    if (!GhostMove::IsClear(f))
        return;
    EndAct(f);
    f.Self().flags |= kFlagFinished;
}

void FadeAway(const MoveFrame& f, float seconds)
{
    GhostMove::FadeOut(f, seconds);
    GhostMove::PostEffect(f, kPostEffectVanishing);
}

void EnterGrasp(const MoveFrame& f)
{
    // The hanged ghosts keep their facing rule while grasping.
    GroupF::EnterGrasp(f.context, *f.blackboard, false);
}

bool PlayClosingMotion(const MoveFrame& f, const ClosingMotion* rows, size_t count, int32_t previous)
{
    for (size_t i = 0; i < count; ++i) {
        const ClosingMotion& c = rows[i];
        if (c.act != previous || (f.Motion() != c.loopA && f.Motion() != c.loopB))
            continue;
        GhostMove::Play(f, c.closing);
        f.blackboard->GetFloat(KeysF::ActTimer) += c.seconds;
        return true;
    }
    return false;
}

bool WaitForClosingMotion(MoveFrame& f, const ClosingMotion* rows, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        if (rows[i].closing != f.Motion())
            continue;
        if (!f.ended)
            return true;
        GhostMove::ResetSpeeds(f);
        f.entering = true;
        return false;
    }
    return false;
}

void RunSafeWarp(const MoveFrame& f, const SafeWarp& warp)
{
    Act::Blackboard& bb = *f.blackboard;
    if (f.entering) {
        SetFacing(f, kFaceNothing);
        GhostMove::ResetSpeeds(f);
        GhostMove::Play(f, bb.FindInt(KeysF::BehaviorMode) == warp.groundMode ? warp.groundVanishMotion
                                                                             : warp.hangVanishMotion);
        warp.vanish(f);
    }
    if (f.HasTarget() && GhostMove::IsClear(f)) {
        Relocate(f, bb.FindFloat(KeysF::ActAngle), bb.FindFloat(KeysF::ActDistance), 0.0f);
        bb.GetBool(KeysF::Relocated) = true;
        EndAct(f);
        SetMoveMode(f, warp.landMoveMode);
        SetMode(f, warp.landMode);
        SetRow(f, warp.landRow);
    }
    bb.GetInt(KeysF::StepsSinceSafeWarp) = 0;
}

bool BeginStep(MoveFrame& f, const StepStart& start)
{
    Act::Blackboard& bb = *f.blackboard;
    if (bb.FindBool(KeysF::ShotHit)) {
        Character::CharacterObject::SetFlagBit5(&f.Self(), false);
        if (!bb.FindBool(KeysF::DamageHit))
            GhostMove::PlaySe(f, start.shotSe);
    }
    if (f.act == start.graspAct) {
        start.grasp(f);
        return false;
    }
    // Saturates: a ghost that never safe-warps must not wrap to a negative count.
    int32_t& steps = bb.GetInt(KeysF::StepsSinceSafeWarp);
    steps = Math::AddClamped(steps, 1);
    if (f.entering) {
        f.Self().flags &= ~kFlagChance;
        if (start.leave(f))
            return false;
    } else if (start.wait(f)) {
        return false;
    }
    if (f.act < 0 || f.act >= start.actCount)
        return false;
    if (f.act == start.safeWarpAct) {
        RunSafeWarp(f, start.safeWarp);
        return false;
    }
    return true;
}

void RunEventStand(const MoveFrame& f, bool turns, int32_t standMotion)
{
    if (f.entering) {
        MoveReset(f, kGroundSteer, turns ? kFacePlayer : kFaceNothing);
        GhostMove::PlayForced(f, standMotion);
    }
}

}  // namespace CharacterAct::GroupF::Kubitsuri
