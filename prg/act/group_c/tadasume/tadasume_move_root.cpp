// TADASUME's movement root: the steps of every pass, the moves, turns and
// slides, the reactions and warps it shares with MUSUBIME, the event
// states, and the dispatch on the move state.
#include "act/group_c/tadasume/tadasume_move_root.h"

#include "character/act/blackboard.h"
#include "act/group_bc_keys.h"
#include "act/group_c/pair/pair_frame_steps.h"
#include "act/group_c/tadasume/tadasume_move_frame.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"

namespace CharacterAct::TADASUME_MoveBehavior {
namespace {

using Character::MoveState;

// The shot-hit sound, unless stunned.
constexpr int32_t kTadaSeShotHit = 111360;
// The death fades from this frame on.
constexpr double kTadaDeathFadeFrame = 172.0;
constexpr PairStates kTadaStates{State::MIRROR_ATTACK, State::SAFE_WARP, State::CHANGE_WARP_CALL, kTadaFrame,
                                 kAtTwo, false};
// Motions.
constexpr int32_t kTadaWalkMotion = 2;
constexpr int32_t kTadaBackMotion = 5;
constexpr int32_t kTadaTurnLeftMotion = 14;
constexpr int32_t kTadaTurnRightMotion = 15;
// The side moves run from 1/3 s, brake at 2 s, end at 4 s, the circle off
// over frames 30-240; the back slide's circle is off over frames 10-190;
// the guard approach brakes at 2 s and ends at 3 s.
constexpr SideMoveTimes kTadaSideTimes{kAtThird, kAtTwo, 4.0f, FrameWindow{30.0, 240.0, kTadaFrame}, true};
constexpr FrameWindow kTadaSlideCircleOff{10.0, 190.0, kTadaFrame};
constexpr float kTadaGuardEndAt = 3.0000002f;

// The states entered at once, whatever was left: the reactions, the box,
// the attacks, grapples and the hit warp.
bool IsEnteredAtOnce(int32_t s)
{
    return s == State::DEAD_REACTION || s == State::DAMAGE_REACTION || s == State::MORROW_REACTION ||
           (s >= State::CLOSE_BOX && s <= State::DOWN_CHEST_GRAPPLE) || s == State::DAMAGE_WARP;
}

// The states that play the closing motion 21 themselves.
bool OwnsCloseMotion(int32_t s)
{
    return s == State::MIRROR_ATTACK || s == State::WARP_ATTACK1 || s == State::HAKOGRASP_ST;
}

bool RunMoveState(const PairMoveFrame& f)
{
    switch (f.state) {
    case State::INIT:
        Reset(f, kGroundChase, MoveState::kFacePlayer);
        Play(f, kStandMotion);
        return true;
    case State::STAND:
        RunEventStand(f, MoveState::kFacePlayer);
        return true;
    case State::GUARD_STAND:
        if (f.entered) {
            Reset(f, kGroundChase, MoveState::kFacePlayer);
            SetResistance(f, kGuardResistance);
        }
        Play(f, kGuardStandMotion);
        return true;
    case State::TURN_LEFT:
        RunTurn(f, kTadaTurnLeftMotion);
        return true;
    case State::TURN_RIGHT:
        RunTurn(f, kTadaTurnRightMotion);
        return true;
    case State::MOVE_BACK:
        if (f.entered) {
            Reset(f, kGroundChase, MoveState::kFacePlayer);
            PlayForced(f, kTadaBackMotion);
        }
        return true;
    case State::MOVE_TO_TARGET:
        if (f.entered) {
            Reset(f, kGroundChase, MoveState::kFacePlayer);
            PlayForced(f, kTadaWalkMotion);
            return true;
        }
        if (f.blackboard->FindFloat(KeysBC::DistanceToTarget) < kArrivalDistance)
            Finish(f);
        HitWarpWhenShot(f);
        return true;
    case State::GUARD_MOVE_TO_TARGET:
        RunGuardApproach(f, kAtTwo, kTadaGuardEndAt, true);
        return true;
    case State::MOVE_LEFT:
    case State::MOVE_RIGHT:
        RunSideMove(f, kTadaSideTimes, false, f.state == State::MOVE_LEFT);
        return true;
    case State::GUARD_MOVE_LEFT:
    case State::GUARD_MOVE_RIGHT:
        RunSideMove(f, kTadaSideTimes, true, f.state == State::GUARD_MOVE_LEFT);
        return true;
    case State::BACK_SLIDE_MOVE:
        RunBackSlide(f, kTadaSlideCircleOff);
        return true;
    case State::DAMAGE_WARP:
        if (f.entered) {
            Reset(f, kGroundChase, MoveState::kFacePlayer);
            PlayForced(f, kWarpOutMotion);
            HitWarp(f);
        }
        return true;
    case State::CLOSE_BOX:
        if (f.entered) {
            Reset(f, kGroundChase, MoveState::kFacePlayer);
            PlayForced(f, kBoxMotion);
        } else if (f.ended) {
            Finish(f);
            PlayForced(f, kStandMotion);
        }
        return true;
    default:
        return false;
    }
}

bool RunReactionOrEventState(const PairMoveFrame& f)
{
    return RunSharedState(f, kTadaDeathFadeFrame, kTadaStates, true) || RunEventState(f, State::CMN_ENEMY_STAND);
}

void RunPass(PairMoveFrame& f)
{
    if (!BeginStateStep(&f, kTadaSeShotHit, IsEnteredAtOnce(f.state), OwnsCloseMotion(f.state), kTadaStates))
        return;
    if (!RunMoveState(f) && !RunReactionOrEventState(f) && !RunAttackState(f))
        RunWarpState(f);
}

}  // namespace

int32_t Root::Run(Act::Blackboard& blackboard) { return RunPairMoveRoot(blackboard, RunPass); }

}  // namespace CharacterAct::TADASUME_MoveBehavior
