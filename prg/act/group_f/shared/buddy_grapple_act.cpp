#include "act/group_f/shared/buddy_grapple_act.h"

#include "character/act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "act/group_f/shared/move_helpers.h"
#include "act/sensor_pass.h"
#include "character/act/act_context.h"
#include "character/collision/move_state.h"
#include "character/motion/animation/character_animation_object.h"

namespace CharacterAct::GroupF {
namespace {

// The approach turns toward the move target.
constexpr int32_t kFaceMoveTarget = 1;

void Play(const Character::ActContext& context, int32_t motion)
{
    Character::ActContext::ChangeMotion(context, motion, kOwnBlend, true);
}

// Lets the companion go: the player is the target again, the wait starts over.
void LetGo(const Character::ActContext& context, Act::Blackboard& blackboard, int32_t stand)
{
    Character::ActContext::SetBehaviorStateBit0(context, false);
    Play(context, stand);
    blackboard.GetInt(KeysF::BuddyGrappleWait) = 0;
    EndAct(blackboard);
}

}  // namespace

void RunBuddyGrapple(const Character::ActContext& context, Act::Blackboard& blackboard, bool entering,
                     const BuddyGrappleMotions& motions)
{
    // Without a target there is no one to approach: the act ends as a
    // finished grapple does, where following the target would read none.
    if (blackboard.FindBool(KeysF::ShotHit) || context.target == nullptr) {
        LetGo(context, blackboard, motions.stand);
        return;
    }
    const int32_t motion = context.currentMotionId;
    const float distance = blackboard.FindFloat(KeysF::TargetHorizontalDistance);
    if (blackboard.FindInt(KeysF::TargetChoice) == Act::kTargetPlayer) {
        Character::ActContext::SetBehaviorStateBit0(context, true);
    } else if (entering || blackboard.FindBool(KeysF::TargetChanged)) {
        SetMoveModes(context, motions.moveMode, kFaceMoveTarget);
        ResetSpeeds(context);
        Play(context, motions.approach);
    } else if ((motion == motions.approach || motion == motions.approachAlt) && distance < motions.reach) {
        Play(context, motions.grapple);
        // After the motion change: a new motion resets the scale.
        if (motions.scaleFrom > 0.0f && distance > motions.scaleFrom)
            context.animation->SetUniformRootAxisScale(distance / motions.scaleFrom, true);
    } else if (motion == motions.grapple && context.animation->IsMotionEnded()) {
        LetGo(context, blackboard, motions.stand);
    }
    context.moveState->SetTargetPoint(TargetPosition(context));
}

}  // namespace CharacterAct::GroupF
