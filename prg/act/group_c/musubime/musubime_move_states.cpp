// MUSUBIME's moves: the approach, the walk back, the side moves, turns and
// the back slide, the box, the grapples and the guard form's stand and
// approach, and the event states act macros ask for.
#include "character/act/blackboard.h"
#include "act/group_bc_keys.h"
#include "act/group_c/musubime/musubime_move_frame.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "character/motion/animation/character_animation_object.h"

namespace CharacterAct::MUSUBIME_MoveBehavior {
namespace {

using Character::MoveState;

// The lunge of the stand grapple speeds up beyond this horizontal distance.
constexpr float kLungeReach = 200.0f;
// Motions.
constexpr int32_t kWalkMotion = 2;
constexpr int32_t kBackMotion = 5;
constexpr int32_t kTurnLeftMotion = 14;
constexpr int32_t kTurnRightMotion = 15;
constexpr int32_t kLungeMotion = 25;
constexpr int32_t kDownFaceMotion = 35;
constexpr int32_t kDownChestMotion = 45;
// Sounds of the grapples and their frames.
constexpr int32_t kSeStandGrapple = 113930;
constexpr int32_t kStandGrappleSeFrame = 10;
constexpr int32_t kSeDownGrapple = 113931;
constexpr int32_t kDownGrappleSeFrame = 28;
// The walk-in plays at twice its speed.
constexpr float kWalkInRate = 2.0f;
// The side moves run from frame 10, brake at 60, end at 120; the back
// slide's circle is off over frames 5-95; the guard approach brakes at 60
// and ends at 90.
constexpr SideMoveTimes kMusuSideTimes{10.0f * kMusuFrame, 60.0f * kMusuFrame, 120.0f * kMusuFrame,
                                       FrameWindow{10.0, 120.0, kMusuFrame}, false};
constexpr FrameWindow kMusuSlideCircleOff{5.0, 95.0, kMusuFrame};
constexpr float kMusuGuardBrakeAt = 60.0f * kMusuFrame;
constexpr float kMusuGuardEndAt = 90.0f * kMusuFrame;

void FinishWith(const PairMoveFrame& f, int32_t motion)
{
    Finish(f);
    PlayForced(f, motion);
}

// An entry that faces the player and plays `motion` from its start.
void EnterFacingPlayer(const PairMoveFrame& f, int32_t motion)
{
    Reset(f, kGroundChase, MoveState::kFacePlayer);
    PlayForced(f, motion);
}

void RunGrapple(const PairMoveFrame& f, int32_t motion, int32_t se, int32_t seFrame)
{
    if (f.entered) {
        EnterFacingPlayer(f, motion);
        if (motion == kLungeMotion)
            StretchLungeBeyond(f, kLungeReach, kLungeReach, false);
        return;
    }
    if (At(f, seFrame))
        PlaySe(f, se);
    if (f.ended)
        FinishWith(f, kStandMotion);
}

}  // namespace

bool RunMoveState(const PairMoveFrame& f)
{
    switch (f.state) {
    case State::MOVE_TO_TARGET:
        if (f.entered)
            EnterFacingPlayer(f, kWalkMotion);
        else if (f.blackboard->FindFloat(KeysBC::DistanceToTarget) < kArrivalDistance)
            Finish(f);
        return true;
    case State::MOVE_BACK:
        if (f.entered)
            EnterFacingPlayer(f, kBackMotion);
        return true;
    case State::MOVE_LEFT:
    case State::MOVE_RIGHT:
        RunSideMove(f, kMusuSideTimes, false, f.state == State::MOVE_LEFT);
        return true;
    case State::GUARD_MOVE_LEFT:
    case State::GUARD_MOVE_RIGHT:
        RunSideMove(f, kMusuSideTimes, true, f.state == State::GUARD_MOVE_LEFT);
        return true;
    case State::CLOSE_BOX:
        if (f.entered)
            EnterFacingPlayer(f, kBoxMotion);
        else if (f.ended)
            FinishWith(f, kStandMotion);
        return true;
    case State::STAND_GRAPPLE:
        RunGrapple(f, kLungeMotion, kSeStandGrapple, kStandGrappleSeFrame);
        return true;
    case State::DOWN_FACE_GRAPPLE:
        RunGrapple(f, kDownFaceMotion, kSeDownGrapple, kDownGrappleSeFrame);
        return true;
    case State::DOWN_CHEST_GRAPPLE:
    case State::EVENT_KUMITUKI:
        RunGrapple(f, kDownChestMotion, kSeDownGrapple, kDownGrappleSeFrame);
        return true;
    case State::TURN_LEFT:
        RunTurn(f, kTurnLeftMotion);
        return true;
    case State::TURN_RIGHT:
        RunTurn(f, kTurnRightMotion);
        return true;
    case State::BACK_SLIDE_MOVE:
        RunBackSlide(f, kMusuSlideCircleOff);
        return true;
    case State::GUARD_STAND:
        if (f.entered) {
            Reset(f, kGroundChase, MoveState::kFacePlayer);
            SetResistance(f, kGuardResistance);
        }
        Play(f, kGuardMotion);
        return true;
    case State::GUARD_MOVE_TO_TARGET:
        RunGuardApproach(f, kMusuGuardBrakeAt, kMusuGuardEndAt, false);
        return true;
    case State::WALK_IN_WITH_BUDDY:
        if (f.entered) {
            Reset(f, kGroundChase, MoveState::kFaceNothing);
            Play(f, kWalkMotion);
            f.context.animation->SetSpeed(kWalkInRate);
        }
        return true;
    default:
        return RunEventState(f, State::CMN_ENEMY_STAND);
    }
}

}  // namespace CharacterAct::MUSUBIME_MoveBehavior
