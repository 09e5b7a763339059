// The sleep behaviour's movement root: stand, or rest in the act's sleep
// motion.
#include "character/act/blackboard.h"
#include "act/sleep/sleep_names.h"
#include "act/sleep/sleep_nodes.h"
#include "character/act/act_context.h"
#include "character/collision/move_state.h"
#include "character/motion/animation/character_animation_object.h"

namespace CharacterAct::SLEEP_MoveBehavior {
namespace {

using namespace StoryActor;
using SLEEP_ComBehavior::SleepAct::STAND;
using SLEEP_ComBehavior::SleepAct::DAVI_SLEEP_WITH_DIZ;

constexpr int32_t kStandMotion = 0;
constexpr int32_t kStandAltMotion = 1;
// A sleep act's motion key is its act number plus this.
constexpr int32_t kSleepMotionOffset = 2;
// DAVI_SLEEP_WITH_DIZ plays this motion once, at once, in root mode 1.
constexpr int32_t kDaviSleepMotion = 8;
constexpr int32_t kDaviSleepRootMode = 1;

}  // namespace

static int32_t RunSleepMoveRoot(Act::Blackboard& blackboard)
{
    Character::ActContext context;
    Character::ActContext::FromBlackboard(&context, &blackboard);
    if (context.moveState == nullptr || context.animation == nullptr)
        return Act::kBehaviorSuccess;
    Character::MoveState& ms = *context.moveState;
    const bool entered = blackboard.FindBool(Act::Keys::ActEnded);
    const int32_t act = blackboard.FindInt(Act::Keys::NextAct);
    if (act == STAND) {
        if (entered)
            EnterStandMode(ms, kStandMoveMode, Character::MoveState::kFaceNothing);
        if (context.currentMotionId != kStandMotion && context.currentMotionId != kStandAltMotion)
            ChangeToMotion(context, kStandAltMotion, true);
    } else if (act == DAVI_SLEEP_WITH_DIZ) {
        if (entered) {
            EnterStandMode(ms, kRestMoveMode, Character::MoveState::kFaceNothing);
            context.animation->PlayMotion(kDaviSleepMotion, kDaviSleepRootMode, 0.0f, 1.0f, -1.0f);
        }
    } else if (act > STAND && act < SLEEP_ComBehavior::kSleepActCount) {
        if (entered)
            EnterStandMode(ms, kRestMoveMode, Character::MoveState::kFaceNothing);
        ChangeToMotion(context, act + kSleepMotionOffset, false);
    }
    return Act::kBehaviorSuccess;
}

}  // namespace CharacterAct::SLEEP_MoveBehavior

namespace CharacterAct::StoryActor {

template <>
int32_t MoveRootLeaf<SLEEP_ComBehavior::SleepTag>::Run(Act::Blackboard& blackboard)
{
    return SLEEP_MoveBehavior::RunSleepMoveRoot(blackboard);
}

}  // namespace CharacterAct::StoryActor
