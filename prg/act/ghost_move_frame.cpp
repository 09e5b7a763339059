#include "act/ghost_move_frame.h"

#include "act/ghost_tree_helpers.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "character/motion/animation/character_animation_object.h"

namespace CharacterAct::GhostMove {
namespace {

// A reset move record's top speed.
constexpr float kResetMaximumSpeed = 500.0f;

}  // namespace

void ResetSpeeds(const GhostMoveFrame& f)
{
    Character::MoveState& ms = *f.context.moveState;
    ms.speed = 0.0f;
    ms.minimumSpeed = 0.0f;
    ms.maximumSpeed = kResetMaximumSpeed;
    ms.acceleration = 0.0f;
}

void Play(const GhostMoveFrame& f, int32_t motion)
{
    Character::ActContext::ChangeMotion(f.context, motion, kOwnBlend, false);
}

void PlayForced(const GhostMoveFrame& f, int32_t motion)
{
    Character::ActContext::ChangeMotion(f.context, motion, kOwnBlend, true);
}

bool Passed(const GhostMoveFrame& f, float t) { return f.context.animation->PassedFrame(t); }

void PlaySe(const GhostMoveFrame& f, int32_t seId)
{
    Character::ActContext::PlaySeAtJoint(f.context, seId, kSoundJoint);
}

void PostEffect(const GhostMoveFrame& f, int32_t code)
{
    Character::ActContext::SetMoveParam(f.context, code, kPostEffectValue);
}

void FadeOut(const GhostMoveFrame& f, float seconds) { f.Self().fade0.StartFadeOut(seconds, 0.0f); }

void FadeIn(const GhostMoveFrame& f, float seconds) { f.Self().fade0.StartFadeIn(seconds, 0.0f); }

void Vanish(const GhostMoveFrame& f, float seconds)
{
    f.Self().flags &= ~kFlagShown;
    FadeOut(f, seconds);
    PostEffect(f, kPostEffectVanished);
}

void Appear(const GhostMoveFrame& f, float seconds)
{
    PostEffect(f, kPostEffectPlain);
    FadeIn(f, seconds);
    f.Self().flags |= kFlagShown;
}

bool IsClear(const GhostMoveFrame& f) { return IsFadedClear(f.Self()); }

bool IsOpaque(const GhostMoveFrame& f) { return IsFadedOpaque(f.Self()); }

Math::Vector4 OwnPosition(const GhostMoveFrame& f) { return f.Self().GetWorldMatrix().r[3]; }

Math::Vector4 TargetPosition(const GhostMoveFrame& f) { return f.context.target->GetWorldMatrix().r[3]; }

bool PlaceFacingTarget(const GhostMoveFrame& f, const Math::Vector4& p)
{
    const Math::Vector4 t = TargetPosition(f);
    const Math::Vector4 direction{t.x - p.x, t.y - p.y, t.z - p.z, 0.0f};
    return Character::CharacterObject::PlaceFacing(&f.Self(), direction, p, kFacingMinimum);
}

}  // namespace CharacterAct::GhostMove
