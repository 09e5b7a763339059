// The movement frame of group F's roots (move_frame.h), most of its helpers
// the group's movement helpers on the step's context.
#include "act/group_f/shared/move_frame.h"

#include "character/act/blackboard.h"
#include "act/ghost_tree_helpers.h"
#include "act/group_f/group_f_keys.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "character/navigation/ground_height.h"
#include "character/motion/animation/character_animation_object.h"

namespace CharacterAct::GroupF {

namespace K = KeysF;

bool FillMoveFrame(MoveFrame* f, Act::Blackboard& blackboard)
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

void SetMoveMode(const MoveFrame& f, int32_t mode) { f.context.moveState->SetMode(mode); }

void SetFacing(const MoveFrame& f, int32_t facing) { f.context.moveState->facingRule = facing; }

void ResetSpeeds(const MoveFrame& f) { ResetSpeeds(f.context); }

void SetSpeeds(const MoveFrame& f, float floor, float ceiling, float acceleration)
{
    Character::MoveState& ms = *f.context.moveState;
    ms.minimumSpeed = floor;
    ms.maximumSpeed = ceiling;
    ms.acceleration = acceleration;
}

void SetAcceleration(const MoveFrame& f, float acceleration) { f.context.moveState->acceleration = acceleration; }

void SetTargetPoint(const MoveFrame& f, const Math::Vector4& point) { f.context.moveState->SetTargetPoint(point); }

void Enter(const MoveFrame& f, int32_t mode, int32_t facing)
{
    SetMoveModes(f.context, mode, facing);
    ResetSpeeds(f);
}

void Play(const MoveFrame& f, int32_t motion) { Character::ActContext::ChangeMotion(f.context, motion, kOwnBlend, true); }

void PlaySoft(const MoveFrame& f, int32_t motion)
{
    Character::ActContext::ChangeMotion(f.context, motion, kOwnBlend, false);
}

void ScaleTranslation(const MoveFrame& f, float scale) { f.context.animation->SetUniformRootAxisScale(scale, true); }

bool MovedOnToFollowUp(const MoveFrame& f)
{
    // A follow-up is requested on the update its motion ends and starts on
    // that update's next sub-step, or on the next update when the end fell
    // on the step's last instant: the request's flag is gone by then, so
    // its start counts too.
    const Character::CharacterAnimationObject& a = *f.context.animation;
    return a.HasChainedMotion() || a.HasStartedMotion();
}

bool Passes(const MoveFrame& f, float t) { return f.context.animation->PassedFrame(t); }

float MotionTime(const MoveFrame& f) { return f.context.animation->GetPosition(); }

void PlaySe(const MoveFrame& f, int32_t seId)
{
    Character::ActContext::PlaySeAtJoint(f.context, seId, kSoundJoint);
}

void SetRow(const MoveFrame& f, int32_t row) { Character::ActContext::SetTargetRow(f.context, row); }

void EndAct(const MoveFrame& f) { EndAct(*f.blackboard); }

bool IsClear(const MoveFrame& f) { return IsVanished(f.context); }

// The own fade's weight, not the opacity: a script's transparency or a
// camera fade must not keep an appearance from ending.
bool IsOpaque(const MoveFrame& f) { return IsFadedOpaque(f.Self()); }

void RequestPostEffect(const MoveFrame& f, int32_t id) { RequestPostEffect(f.context, id); }

void Rise(const MoveFrame& f)
{
    f.Self().fade0.StartFadeIn(kShowVanishTime, 0.0f);  // the weight rises to 1
    RequestPostEffect(f, kPostEffectNone);
}

void Fall(const MoveFrame& f, float length)
{
    f.Self().fade0.StartFadeOut(length, 0.0f);  // the weight falls to 0
    RequestPostEffect(f, kPostEffectVanishing);
}

void Show(const MoveFrame& f) { Show(f.context); }

void Vanish(const MoveFrame& f, float length) { Vanish(f.context, length); }

void ToggleChance(const MoveFrame& f) { ToggleChance(f.Self()); }

void RunDeadFade(const MoveFrame& f) { RunDeadFade(f.context, *f.blackboard); }

Math::Vector4 OwnPosition(const MoveFrame& f) { return OwnPosition(f.context); }

Math::Vector4 TargetPosition(const MoveFrame& f) { return TargetPosition(f.context); }

bool FindWarpPoint(const MoveFrame& f, float angleDegrees, float distance, Math::Vector4* out)
{
    // A missed search answers the no-ground height; raised by a lift it
    // would pass as ground, so nothing is placed on a miss.
    return WarpPoint(f.context, angleDegrees, distance, out) && !Character::IsNoGroundHeight(out->y);
}

void PlaceFacingTarget(const MoveFrame& f, const Math::Vector4& p) { PlaceFacingTarget(f.context, p); }

void FaceAlong(const MoveFrame& f, const Math::Vector4& direction)
{
    Character::CharacterObject::PlaceFacing(&f.Self(), direction, OwnPosition(f), kFacingMinimum);
}

void FaceTargetBody(const MoveFrame& f) { FaceTargetJoint(f.context); }

void Lower(const MoveFrame& f, float drop)
{
    Math::Matrix44 world = f.Self().GetWorldMatrix();
    world.r[3].y -= drop;
    Character::CharacterObject::SetWorldMatrix(&f.Self(), world);
}

}  // namespace CharacterAct::GroupF
