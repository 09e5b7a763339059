#include "act/group_f/shared/move_helpers.h"

#include "character/act/blackboard.h"
#include "act/ghost_tree_helpers.h"
#include "act/group_f/group_f_keys.h"
#include "character/act/act_context.h"
#include "character/character_manager.h"
#include "character/navigation/ground_height.h"
#include "character/collision/move_state.h"
#include "character/motion/animation/character_animation_object.h"
#include "character/navigation/ground_probes.h"

namespace CharacterAct::GroupF {
namespace {

// A reset move record's speed ceiling.
constexpr float kResetCeiling = 500.0f;

Math::Vector4 Towards(const Math::Vector4& from, const Math::Vector4& to)
{
    return Math::Vector4{to.x - from.x, to.y - from.y, to.z - from.z, 0.0f};
}

}  // namespace

void ResetSpeeds(const Character::ActContext& context)
{
    Character::MoveState& move = *context.moveState;
    move.speed = 0.0f;
    move.minimumSpeed = 0.0f;
    move.maximumSpeed = kResetCeiling;
    move.acceleration = 0.0f;
}

void SetMoveModes(const Character::ActContext& context, int32_t moveMode, int32_t facing)
{
    context.moveState->SetMode(moveMode);
    context.moveState->facingRule = facing;
}

void RequestPostEffect(const Character::ActContext& context, int32_t code)
{
    Character::ActContext::SetMoveParam(context, code, kPostEffectValue);
}

void Show(const Character::ActContext& context, float length)
{
    context.character->flags |= kFlagShown;
    context.character->fade0.StartFadeIn(length, 0.0f);  // the weight rises to 1
    RequestPostEffect(context, kPostEffectNone);
}

void Vanish(const Character::ActContext& context, float length)
{
    context.character->flags &= ~kFlagShown;
    context.character->fade0.StartFadeOut(length, 0.0f);  // the weight falls to 0
    RequestPostEffect(context, kPostEffectVanishing);
}

bool IsVanished(const Character::ActContext& context) { return IsFadedClear(*context.character); }

bool IsShown(const Character::ActContext& context) { return context.character->GetOpacity() == 1.0f; }

Math::Vector4 TargetPosition(const Character::ActContext& context) { return context.target->GetWorldMatrix().r[3]; }

Math::Vector4 OwnPosition(const Character::ActContext& context) { return context.character->GetWorldMatrix().r[3]; }

Math::Vector4 JointPosition(const Character::CharacterObject& character, int32_t joint)
{
    return Character::CharacterObject::GetJointPosition(&character, joint);
}

bool PlaceFacingTarget(const Character::ActContext& context, const Math::Vector4& point)
{
    if (context.target == nullptr)
        return false;
    return Character::CharacterObject::PlaceFacing(context.character, Towards(point, TargetPosition(context)), point,
                                                   kFacingMinimum);
}

bool FaceTargetJoint(const Character::ActContext& context)
{
    if (context.target == nullptr)
        return false;
    const Math::Vector4 direction =
        Towards(JointPosition(*context.character, kAimJoint), JointPosition(*context.target, kAimJoint));
    return Character::CharacterObject::PlaceFacing(context.character, direction, OwnPosition(context), kFacingMinimum);
}

bool WarpPoint(const Character::ActContext& context, float angleDegrees, float distance, Math::Vector4* point)
{
    if (context.target == nullptr)
        return false;
    const Math::Vector4 found =
        Character::FindGroundPointInPlayerSight(context.target, angleDegrees * kDegreesToRadians, distance, true);
    // A missed search answers the no-ground height: refuse it rather than
    // place the ghost below the world.
    if (Character::IsNoGroundHeight(found.y))
        return false;
    *point = found;
    return true;
}

void ToggleChance(Character::CharacterObject& character)
{
    if ((character.flags & kFlagChanceBlocked) != 0)
        character.flags &= ~kFlagChance;
    else
        character.flags |= kFlagChance;
}

void EndAct(Act::Blackboard& blackboard) { blackboard.GetBool(KeysF::ActEndRequest) = true; }

bool RunDeadFade(const Character::ActContext& context, Act::Blackboard& blackboard)
{
    const Character::CharacterAnimationObject& animation = *context.animation;
    if (animation.GetPosition() >= animation.GetEndTime() - kDeadFadeTime &&
        Character::ActContext::BeginFade(context, kDeadFadeTime))
        RequestPostEffect(context, kPostEffectVanishing);
    if (!IsVanished(context))
        return false;
    EndAct(blackboard);
    context.character->flags |= kFlagFinished;
    return true;
}

}  // namespace CharacterAct::GroupF
