// The helpers HAKOME_G's movement acts share (hakome_g_move_frame.h), most
// of them the group's movement helpers on the step's context.
#include "act/group_f/hakome_g_move_frame.h"

#include "act/blackboard.h"
#include "act/ghost_tree_helpers.h"
#include "act/group_f/group_f_keys.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "character/ground_height.h"
#include "character/motion/character_animation_object.h"
#include "character/navigation/ground_probes.h"

namespace CharacterAct::HAKOME_G_MoveBehavior {

namespace K = KeysF;

void SetMoveMode(const MoveFrame& f, int32_t mode) { f.context.moveState->SetMode(mode); }

void SetFacing(const MoveFrame& f, int32_t facing) { f.context.moveState->facingRule = facing; }

void ResetSpeeds(const MoveFrame& f) { GroupF::ResetSpeeds(f.context); }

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
    GroupF::SetMoveModes(f.context, mode, facing);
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
    Character::ActContext::PlaySeAtJoint(f.context, seId, GroupF::kSoundJoint);
}

void SetRow(const MoveFrame& f, int32_t row) { Character::ActContext::SetTargetRow(f.context, row); }

void EndAct(const MoveFrame& f) { GroupF::EndAct(*f.blackboard); }

bool IsClear(const MoveFrame& f) { return GroupF::IsVanished(f.context); }

// The own fade's weight, not the opacity: a script's transparency or a
// camera fade must not keep an appearance from ending.
bool IsOpaque(const MoveFrame& f) { return IsFadedOpaque(f.Self()); }

void RequestPostEffect(const MoveFrame& f, int32_t id) { GroupF::RequestPostEffect(f.context, id); }

void Rise(const MoveFrame& f)
{
    f.Self().fade0.StartFadeIn(GroupF::kShowVanishTime, 0.0f);  // the weight rises to 1
    RequestPostEffect(f, kPostEffectNone);
}

void Fall(const MoveFrame& f)
{
    f.Self().fade0.StartFadeOut(GroupF::kShowVanishTime, 0.0f);  // the weight falls to 0
    RequestPostEffect(f, kPostEffectVanishing);
}

void Show(const MoveFrame& f) { GroupF::Show(f.context); }

void Vanish(const MoveFrame& f) { GroupF::Vanish(f.context); }

void ToggleChance(const MoveFrame& f) { GroupF::ToggleChance(f.Self()); }

void RunDeadFade(const MoveFrame& f) { GroupF::RunDeadFade(f.context, *f.blackboard); }

Math::Vector4 OwnPosition(const MoveFrame& f) { return GroupF::OwnPosition(f.context); }

Math::Vector4 TargetPosition(const MoveFrame& f) { return GroupF::TargetPosition(f.context); }

void RestorePosture(const MoveFrame& f)
{
    const int32_t mode = f.blackboard->FindInt(K::BehaviorMode);
    SetMoveMode(f, mode == Mode::GROUND || mode == Mode::CRAWL ? kGroundChase : kFreeFlight);
    SetRow(f, mode == Mode::GROUND ? kRowGround : kRowAirborne);
}

bool FindWarpPoint(const MoveFrame& f, float angleDegrees, float distance, Math::Vector4* out)
{
    // A missed search answers the no-ground height; raised by a lift it
    // would pass as ground, so nothing is placed on a miss.
    return GroupF::WarpPoint(f.context, angleDegrees, distance, out) && !Character::IsNoGroundHeight(out->y);
}

void PlaceFacingTarget(const MoveFrame& f, const Math::Vector4& p) { GroupF::PlaceFacingTarget(f.context, p); }

void FaceAlong(const MoveFrame& f, const Math::Vector4& direction)
{
    Character::CharacterObject::PlaceFacing(&f.Self(), direction, OwnPosition(f), GroupF::kFacingMinimum);
}

void FaceTargetBody(const MoveFrame& f) { GroupF::FaceTargetJoint(f.context); }

void Lower(const MoveFrame& f, float drop)
{
    Math::Matrix44 world = f.Self().GetWorldMatrix();
    world.r[3].y -= drop;
    Character::CharacterObject::SetWorldMatrix(&f.Self(), world);
}

void AimAboveTargetGround(const MoveFrame& f)
{
    if (!f.HasTarget())
        return;
    Math::Vector4 p = Character::SampleGroundHeight(TargetPosition(f));
    p.y += kWarpRise;
    p.w = 0.0f;
    SetTargetPoint(f, p);
}

}  // namespace CharacterAct::HAKOME_G_MoveBehavior
