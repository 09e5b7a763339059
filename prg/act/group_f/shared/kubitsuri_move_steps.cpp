#include "act/group_f/shared/kubitsuri_move_steps.h"

#include "act/group_f/shared/grasp_step.h"

#include <cmath>

#include "act/blackboard.h"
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

}  // namespace CharacterAct::GroupF::Kubitsuri
