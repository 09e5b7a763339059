#include "act/group_f/shared/grasp_step.h"

#include "character/act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "act/group_f/shared/move_helpers.h"
#include "character/act/act_link.h"
#include "character/act/act_context.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "character/motion/animation/character_animation_object.h"

namespace CharacterAct::GroupF {
namespace {

// The grasp's motion starts at once with this blend mode.
constexpr int32_t kGraspBlendMode = 5;
// The move record's mode while grasping: no movement.
constexpr int32_t kGraspMoveMode = 0;

}  // namespace

void EnterGrasp(const Character::ActContext& context, Act::Blackboard& blackboard, bool stopFacing)
{
    if (!blackboard.FindBool(KeysF::Visible)) {
        blackboard.GetBool(KeysF::Relocated) = false;
        Show(context, 0.0f);  // shown at once
    }
    context.moveState->SetMode(kGraspMoveMode);
    if (stopFacing)
        context.moveState->facingRule = 0;
    ResetSpeeds(context);
    if (context.actLink == nullptr)
        return;
    Character::ActLink& link = *context.actLink;
    // A cleared link holds no motion and an identity matrix: taking it would
    // move the ghost to the world origin, so nothing is taken.
    if (link.self == nullptr)
        return;
    context.animation->PlayMotion(link.ownMotion2, kGraspBlendMode, 0.0f, 1.0f, 0.0f);
    Character::CharacterObject::SetModelMatrix(context.character, link.matrix, true);
    link.Reset();
}

}  // namespace CharacterAct::GroupF
