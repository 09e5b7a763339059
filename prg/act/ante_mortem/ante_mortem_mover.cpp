// The ante-mortem behaviour's movement root: the act (movement numbering)
// becomes move-state settings and motion requests. A walk left for another
// act plays its end motion first; the new act's movement starts when that
// motion has ended.
#include "act/ante_mortem/ante_mortem_names.h"
#include "act/ante_mortem/ante_mortem_nodes.h"
#include "character/act/blackboard.h"
#include "character/act/act_context.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "character/motion/animation/character_animation_object.h"

namespace CharacterAct::ANTE_MORTEM_MoveBehavior {
namespace {

using namespace StoryActor;
using Character::MoveState;

// Walks to a target keep between these distances; outside them the act ends.
constexpr float kTargetNear = 120.0f;
constexpr float kTargetFar = 400.0f;
// The thinking walk's motion and the camera equip motion.
constexpr int32_t kThinkingWalkMotion = 15;
constexpr int32_t kCamEquipMotion = 14;
constexpr int32_t kStandMotion = 0;
constexpr int32_t kStandAltMotion = 1;

// The turn motion of the in-place turns and the turns into a walk, from
// the left turn on: left, left around, right, right around.
constexpr int32_t kTurnMotions[] = {2, 4, 3, 5};
constexpr int32_t kTurnKinds = 4;

struct MoveFrame {
    Character::ActContext context;
    MoveState* moveState;
    Act::Blackboard* blackboard;
    int32_t motion;
    bool entered;
    bool done;

    void RequestEnd() const { blackboard->GetBool(Act::Keys::EndActRequest) = true; }
};

// Acts 9-16: the turn, then a stand (9-12) or a walk (13-16) once it ended.
void RunTurnAct(const MoveFrame& f, int32_t turn, int32_t afterMotion)
{
    if (f.entered) {
        EnterModeWithLimits(*f.moveState);
        ChangeToMotion(f.context, kTurnMotions[turn], true);
    }
    if (f.done) {
        f.moveState->facingRule = MoveState::kFaceNothing;
        ChangeToMotion(f.context, afterMotion, true);
    }
}

void RunMoveToTarget(const MoveFrame& f)
{
    if (f.entered)
        EnterStandMode(*f.moveState, kStandMoveMode, MoveState::kFaceTargetPoint);
    if (f.context.target == nullptr) {
        ChangeToMotion(f.context, kStandMotion, false);
        return;
    }
    const float distance = f.blackboard->FindFloat(Act::Keys::TargetDistance);
    if (distance < kTargetNear || distance > kTargetFar)
        f.RequestEnd();
    if (f.done || !IsWalkMotion(f.motion))
        ChangeToMotion(f.context, kWalkMotionA, true);
    f.moveState->SetTargetPoint(f.context.target->GetWorldMatrix().r[3]);
}

void RunAct(const MoveFrame& f, int32_t act)
{
    MoveState& ms = *f.moveState;
    switch (act) {
    case AnteMortemMoveAct::STAND:
    case AnteMortemMoveAct::EVENT_STAND:
        if (f.entered)
            EnterStandMode(ms, kStandMoveMode, MoveState::kFaceNothing);
        if (f.motion != kStandMotion && f.motion != kStandAltMotion)
            ChangeToMotion(f.context, kStandMotion, true);
        return;
    case AnteMortemMoveAct::MOVE_TO_TARGET:
        RunMoveToTarget(f);
        return;
    case AnteMortemMoveAct::TURN_LEFT:
    case AnteMortemMoveAct::TURN_LEFT + 1:
    case AnteMortemMoveAct::TURN_LEFT + 2:
    case AnteMortemMoveAct::TURN_RIGHT_AROUND:
        // The turn acts' motion keys are their act numbers.
        if (f.entered) {
            EnterModeWithLimits(ms);
            ChangeToMotion(f.context, act, false);
        }
        if (f.done) {
            f.RequestEnd();
            ChangeToMotion(f.context, kStandMotion, false);
        }
        return;
    case AnteMortemMoveAct::ANTE_MORTEM_WALK_IN:
        if (f.entered)
            EnterStandMode(ms, kStandMoveMode, MoveState::kFaceNothing);
        if (f.done || !IsWalkMotion(f.motion))
            ChangeToMotion(f.context, kWalkMotionA, true);
        return;
    case AnteMortemMoveAct::ANTE_MORTEM_WALK_OUT:
        if (f.entered) {
            EnterStandMode(ms, kStandMoveMode, MoveState::kFaceNothing);
            ChangeToMotion(f.context, kWalkEndMotion, true);
        }
        if (f.done) {
            ms.facingRule = MoveState::kFaceNothing;
            ChangeToMotion(f.context, kStandMotion, true);
        }
        return;
    case AnteMortemMoveAct::PATH_MOVE:
        if (f.entered) {
            ms.SetMode(kStandMoveMode);
            ms.facingRule = MoveState::kFaceTargetPoint;
        }
        if (f.done || !IsWalkMotion(f.motion)) {
            ChangeToMotion(f.context, kWalkMotionA, true);
        } else {
            EnterStandMode(ms, kStandMoveMode, MoveState::kFaceNothing);
            f.RequestEnd();
        }
        return;
    case AnteMortemMoveAct::THINKING_WALK:
        if (f.entered)
            EnterStandMode(ms, kStandMoveMode, MoveState::kFaceNothing);
        if (f.motion != kThinkingWalkMotion)
            ChangeToMotion(f.context, kThinkingWalkMotion, true);
        return;
    case AnteMortemMoveAct::DIRU_CAM_EQUIP:
        if (f.entered) {
            EnterStandMode(ms, kStandMoveMode, MoveState::kFaceNothing);
            ChangeToMotion(f.context, kCamEquipMotion, false);
        }
        return;
    default:
        break;
    }
    if (act >= AnteMortemMoveAct::ANTE_MORTEM_LEFT_TURN && act <= AnteMortemMoveAct::ANTE_MORTEM_RIGHT_TURN_AROUND)
        RunTurnAct(f, act - AnteMortemMoveAct::ANTE_MORTEM_LEFT_TURN, kStandMotion);
    else if (act >= AnteMortemMoveAct::ANTE_MORTEM_LEFT_TURN_TO_WALK &&
             act < AnteMortemMoveAct::ANTE_MORTEM_LEFT_TURN_TO_WALK + kTurnKinds)
        RunTurnAct(f, act - AnteMortemMoveAct::ANTE_MORTEM_LEFT_TURN_TO_WALK, kWalkMotionA);
    // ANTE_MORTEM_STAND (6) and acts outside the list: nothing.
}

}  // namespace

static int32_t RunAnteMortemMoveRoot(Act::Blackboard& blackboard)
{
    MoveFrame f{};
    Character::ActContext::FromBlackboard(&f.context, &blackboard);
    if (f.context.moveState == nullptr || f.context.animation == nullptr)
        return Act::kBehaviorSuccess;
    f.moveState = f.context.moveState;
    f.blackboard = &blackboard;
    f.motion = f.context.currentMotionId;
    f.entered = blackboard.FindBool(Act::Keys::ActEnded);
    f.done = f.context.animation->IsMotionEnded();
    const int32_t act = blackboard.FindInt(Act::Keys::NextAct);

    if (f.entered) {
        // A walk to a target or along a path is finished before the next act.
        const int32_t previous = blackboard.FindInt(Act::Keys::ActAtFrameStart);
        const bool fromWalk = previous == AnteMortemMoveAct::MOVE_TO_TARGET || previous == AnteMortemMoveAct::PATH_MOVE;
        if (!blackboard.FindBool(Act::Keys::ShotHit) && act != AnteMortemMoveAct::MOVE_TO_TARGET && fromWalk &&
            IsWalkMotion(f.motion)) {
            ChangeToMotion(f.context, kWalkEndMotion, false);
            return Act::kBehaviorSuccess;
        }
    } else if (f.motion == kWalkEndMotion) {
        if (!f.done)
            return Act::kBehaviorSuccess;
        StopMoving(*f.moveState);
        f.entered = true;
    }
    RunAct(f, act);
    return Act::kBehaviorSuccess;
}

}  // namespace CharacterAct::ANTE_MORTEM_MoveBehavior

namespace CharacterAct::StoryActor {

template <>
int32_t MoveRootLeaf<ANTE_MORTEM_ComBehavior::AnteMortemTag>::Run(Act::Blackboard& blackboard)
{
    return ANTE_MORTEM_MoveBehavior::RunAnteMortemMoveRoot(blackboard);
}

}  // namespace CharacterAct::StoryActor
