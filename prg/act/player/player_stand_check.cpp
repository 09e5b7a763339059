// PLAYER_MAIN_ActCheckMoveFps, the Finder acts, and PLAYER_MAIN_ActCheckStand,
// the catch-all checker of standing, turning, walking and running (and of
// every act no other checker takes). Both try the evade first.
#include "character/act/blackboard.h"
#include "act/player/player_act_params.h"
#include "act/player/player_com_nodes.h"
#include "act/player/player_decision.h"
#include "act/player/player_names.h"
#include "character/character_manager.h"
#include "game/player/player_object.h"
#include "qmgl/core/math/vector_ops.h"
#include "system/input/input_actions.h"

namespace CharacterAct::PLAYER_ComBehavior {
namespace {


bool Running(const PlayerDecision& d) { return d.work->runCounter > d.params.runThreshold; }
bool Walking(const PlayerDecision& d) { return d.work->runCounter < d.params.runThreshold && d.StickMoves(); }

// Latches, then whether the latched stick points at or beyond the turn
// limit from the facing.
bool LatchedAway(PlayerDecision& d)
{
    d.Latch();
    return !Within(Yaw(d.work->latchedMoveDir, d.work->facing), d.params.turnYawLimit);
}

// Walking or standing with the run action: the run start, or for ZAVURO a
// turn first when the stick points away.
void StartRun(PlayerDecision& d)
{
    if (d.IsType(kZavuroType) && LatchedAway(d)) {
        d.GoTo(PlayerAct::PAD_TURN);
        return;
    }
    d.GoTo(PlayerAct::PAD_RUN_IN);
}

void TurnToCamera(PlayerDecision& d, int32_t act)
{
    d.SetMoveDirection(d.work->cameraForward);
    d.GoTo(act);
}

void Stand(PlayerDecision& d)
{
    d.Hold();
    Game::Player::PlayerObject& player = *d.player;
    if (d.IsType(kZavuroType) && player.IsActionCodeAbove34()) {
        d.GoTo(PlayerAct::STAND_ZAVURO_CONCENTRATION);
    } else if (System::Input::IsAnyInputOrScriptLocked()) {
        return;
    } else if (d.StickMoves()) {
        d.Latch();
        const bool turn = !d.IsCareful() && !player.IsUnderControl() &&
                          !Within(Yaw(d.work->cameraMoveDir, d.work->facing), d.params.turnYawLimit);
        d.GoTo(turn ? PlayerAct::PAD_TURN : PlayerAct::PAD_WALK);
    } else if (player.IsUnderControl()) {
        const float yaw = Yaw(d.work->cameraForward, d.work->lookFacing);
        if (d.Pressed(PlayerAction::CameraReset) || d.Pressed(PlayerAction::Careful))
            TurnToCamera(d, PlayerAct::MANUAL_TURN_WITH_CAMRESET);
        else if (yaw < d.params.controlTurnMin || yaw > d.params.controlTurnMax)
            TurnToCamera(d, PlayerAct::MANUAL_TURN);
    } else if (Running(d)) {
        d.Latch();
        d.GoTo(PlayerAct::PAD_RUN_IN);
    } else if (!d.IsCareful() && d.Pressed(PlayerAction::Careful)) {
        TurnToCamera(d, PlayerAct::MANUAL_TURN_WITH_CAMRESET);
    }
}

void Walk(PlayerDecision& d, int32_t act)
{
    if (act == PlayerAct::PAD_WALK_OUT) {
        d.Hold();
        if (d.Ended()) {
            d.GoTo(PlayerAct::STAND);
            return;
        }
    }
    if (!d.IsCareful() && d.Pressed(PlayerAction::Careful)) {
        TurnToCamera(d, PlayerAct::MANUAL_TURN_WITH_CAMRESET);
    } else if (Running(d)) {
        StartRun(d);
    } else if (!d.StickMoves()) {
        if (d.IsCareful())
            d.GoTo(PlayerAct::STAND_IN_DEFAULT);
        else if (act == PlayerAct::PAD_WALK)
            d.GoTo(PlayerAct::PAD_WALK_OUT);
    } else if (!d.IsCareful() && d.player->IsUnderControl()) {
        return;
    } else if (!d.IsCareful() && LatchedAway(d)) {
        d.GoTo(PlayerAct::PAD_TURN);
    } else if (act == PlayerAct::PAD_WALK_OUT) {
        d.GoTo(PlayerAct::PAD_WALK);
    }
}

void RunStart(PlayerDecision& d)
{
    d.Hold();
    if (d.Ended() || d.work->runCounter > d.params.runInHold)
        d.GoTo(PlayerAct::PAD_RUN);
    else if (d.work->runCounter < 0)
        d.GoTo(d.StickMoves() ? PlayerAct::PAD_WALK : PlayerAct::STAND);
}

void RunOut(PlayerDecision& d)
{
    d.Hold();
    if (d.Ended()) {
        d.GoTo(PlayerAct::STAND);
    } else if (Running(d)) {
        StartRun(d);
    } else if (d.StickMoves()) {
        d.Latch();
        const bool ahead = Within(Yaw(d.work->cameraMoveDir, d.work->facing), d.params.turnYawLimit);
        d.GoTo(ahead ? PlayerAct::PAD_WALK : PlayerAct::PAD_TURN);
    }
}

// A run to the move target: straight when it is far and ahead, else a turn
// towards it first.
void RunToTarget(PlayerDecision& d)
{
    const Math::Vector4& position = d.character->GetWorldMatrix().r[3];
    const Math::Vector4& target = d.character->moveState.targetPoint;
    const Math::Vector4 offset{target.x - position.x, 0.0f, target.z - position.z, 0.0f};
    const Math::Vector4 direction = NormalizedSafe(offset);
    const bool far = Math::Vector3Dot(offset, offset) > d.params.runToTargetDistance * d.params.runToTargetDistance;
    const int32_t act = far && Within(Yaw(direction, d.work->facing), d.params.turnInnerLimitTarget)
                            ? PlayerAct::MANUAL_RUN_TO_TARGET
                            : PlayerAct::MANUAL_TURN_TO_TARGET;
    d.Hold();
    d.SetMoveDirection(direction);
    d.SetAct(d.Ended() ? PlayerAct::MANUAL_RUN_TO_TARGET : act);
}

// The end of a stand motion: run on, walk on or stand.
void EndStandMotion(PlayerDecision& d, bool runFirst)
{
    if (runFirst && Running(d)) {
        d.Latch();
        d.GoTo(PlayerAct::PAD_RUN_IN);
    } else if (Walking(d)) {
        d.Latch();
        d.GoTo(PlayerAct::PAD_WALK);
    } else if (!runFirst && Running(d)) {
        d.GoTo(PlayerAct::PAD_RUN_IN);
    } else {
        d.GoTo(PlayerAct::STAND);
    }
}

// The acts that hold until their end and then go on to a fixed act.
struct HoldUntilEnd {
    int32_t act;
    int32_t next;
};
constexpr HoldUntilEnd kHoldUntilEnd[] = {
    {PlayerAct::STAND_IN_DEFAULT, PlayerAct::STAND},
    {PlayerAct::STAND_BATTLE_END, PlayerAct::STAND},
    {PlayerAct::MANUAL_WALK_OUT, PlayerAct::STAND},
    {PlayerAct::MANUAL_WALK_BACK_OUT, PlayerAct::STAND},
    {PlayerAct::MANUAL_RUN_OUT, PlayerAct::STAND},
    {PlayerAct::STAND_ZAVURO_CONCENTRATION, PlayerAct::STAND_ZAVURO_CONCENTRATION_OUT},
    {PlayerAct::MANUAL_WALK, PlayerAct::MANUAL_WALK_OUT},
    {PlayerAct::MANUAL_WALK_BACK, PlayerAct::MANUAL_WALK_BACK_OUT},
    {PlayerAct::MANUAL_RUN, PlayerAct::MANUAL_RUN_OUT},
    {PlayerAct::MANUAL_RUN_TO_TARGET, PlayerAct::MANUAL_RUN_OUT},
};

}  // namespace

int32_t PLAYER_MAIN_ActCheckMoveFps::Run(Act::Blackboard& blackboard)
{
    PlayerDecision d(blackboard);
    if (!d.Valid() || d.EvadeTest())
        return Act::kBehaviorSuccess;
    switch (d.RequestedAct()) {
    case PlayerAct::CAM_IN_INIT:
    case PlayerAct::CAM_IN:
        if (d.Ended()) {
            d.SetAct(d.RequestedAct() + 1);
            d.SetTimer(1.0f);
        }
        break;
    case PlayerAct::CAM_WALK:
        d.Hold();
        if (d.work->finderPressed != 0 || d.Pressed(PlayerAction::FinderOut)) {
            d.Hold();
            if (d.player->IsEvadeWindowOpen()) {
                d.player->LowerFinder();
                d.SetAct(PlayerAct::AVOID);
            } else {
                d.SetAct(PlayerAct::CAM_OUT);
            }
            d.work->runCounter = Game::Player::PlayerActWork::kNotRunning;
        }
        break;
    case PlayerAct::CAM_SHOT:
        d.Hold();
        if (d.Ended()) {
            d.SetAct(PlayerAct::CAM_WALK);
            d.SetTimer(1.0f);
        }
        break;
    default:
        break;
    }
    return Act::kBehaviorSuccess;
}

int32_t PLAYER_MAIN_ActCheckStand::Run(Act::Blackboard& blackboard)
{
    PlayerDecision d(blackboard);
    if (!d.Valid() || d.EvadeTest())
        return Act::kBehaviorSuccess;
    const int32_t act = d.RequestedAct();
    for (const HoldUntilEnd& h : kHoldUntilEnd) {
        if (h.act == act) {
            d.Hold();
            if (d.Ended())
                d.GoTo(h.next);
            return Act::kBehaviorSuccess;
        }
    }
    switch (act) {
    case PlayerAct::STAND_MANUAL:
    case PlayerAct::STAND:
        Stand(d);
        break;
    case PlayerAct::STAND_ZAVURO_CHANGE_STATUS_SP:
    case PlayerAct::STAND_ZAVURO_CHANGE_STATUS_NORMAL:
        d.Hold();
        if (d.Ended())
            d.ResumeDecision();
        break;
    case PlayerAct::STAND_ZAVURO_CONCENTRATION_OUT:
        d.Hold();
        if (d.Ended())
            EndStandMotion(d, true);
        break;
    case PlayerAct::PAD_TURN:
        if (d.Ended())
            EndStandMotion(d, false);
        break;
    case PlayerAct::MANUAL_TURN:
    case PlayerAct::MANUAL_TURN_TO_TARGET:
    case PlayerAct::MANUAL_TURN_WITH_CAMRESET:
        if (d.Ended())
            d.GoTo(act == PlayerAct::MANUAL_TURN_TO_TARGET ? PlayerAct::MANUAL_RUN_TO_TARGET : PlayerAct::STAND);
        break;
    case PlayerAct::PAD_WALK:
    case PlayerAct::PAD_WALK_OUT:
        Walk(d, act);
        break;
    case PlayerAct::PAD_RUN_IN:
        RunStart(d);
        break;
    case PlayerAct::PAD_RUN:
        d.Hold();
        if (!Running(d))
            d.GoTo(Walking(d) ? PlayerAct::PAD_WALK : PlayerAct::PAD_RUN_OUT);
        break;
    case PlayerAct::PAD_RUN_OUT:
        RunOut(d);
        break;
    case PlayerAct::MANUAL_RUN_TO_TARGET_IN:
        RunToTarget(d);
        break;
    case PlayerAct::CAM_OUT:
        if (d.Ended()) {
            d.GoTo(PlayerAct::STAND);
        } else if (!d.player->IsFinderRaised() && d.Timer() < 1.0f) {
            d.Hold();
            if (Running(d))
                d.GoTo(PlayerAct::PAD_RUN_IN);
            else if (Walking(d))
                d.GoTo(PlayerAct::PAD_WALK);
        }
        break;
    default:
        break;
    }
    return Act::kBehaviorSuccess;
}

}  // namespace CharacterAct::PLAYER_ComBehavior
