// YUUKON_K's stands, walks and turns. A walk with the front sets the front
// mode, a walk with the back the back mode; a walk that changes the side
// turns the ghost about at once.
#include "character/act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "act/group_f/yuukon_k/yuukon_k_move_frame.h"

namespace CharacterAct::YUUKON_K_MoveBehavior {
namespace {

namespace K = KeysF;
using namespace GroupF;

// A walk toward the target ends nearer than this.
constexpr float kWalkArrivalYk = 250.0f;

// Changes to `mode`, turning about when the ghost shows the other side.
void TakeSideYk(const MoveFrame& f, int32_t mode)
{
    int32_t& current = f.blackboard->GetInt(K::BehaviorMode);
    if (current != (mode == Modes::FRONT ? Modes::BACK : Modes::FRONT))
        return;
    HalfTurn(f);
    current = mode;
}

void RunWalkYk(const MoveFrame& f, bool front, int32_t motion)
{
    if (f.entering) {
        Enter(f, kGroundChase, kFacePlayer);
        TakeSideYk(f, front ? Modes::FRONT : Modes::BACK);
        if (front)
            Play(f, motion);
        else
            PlayDirect(f, motion);
    }
    if (!f.HasTarget()) {
        PlaySoft(f, kStandMotion);
        return;
    }
    if (f.blackboard->FindFloat(K::TargetDistance) < kWalkArrivalYk)
        EndAct(f);
    SetTargetPoint(f, TargetPosition(f));
}

void RunStandYk(const MoveFrame& f, int32_t facing)
{
    if (f.entering)
        Enter(f, kGroundChase, facing);
    PlaySoft(f, kStandMotion);
}

void RunTurnYk(const MoveFrame& f, int32_t motion)
{
    if (f.entering) {
        Enter(f, kGroundChase, kFaceNothing);
        Play(f, motion);
        return;
    }
    if (f.Motion() == motion && f.ended) {
        EndAct(f);
        PlaySoft(f, kStandMotion);
    }
}

}  // namespace

bool RunWalkAct(const MoveFrame& f)
{
    switch (f.act) {
    case Acts::STAND:
    case Acts::CMN_ENEMY_STAND: RunStandYk(f, kFaceNothing); return true;
    case Acts::CMN_ENEMY_STAND_TURN: RunStandYk(f, kFacePlayer); return true;
    case Acts::MOVE_TO_TARGET: RunWalkYk(f, true, kWalkMotion); return true;
    case Acts::MOVE_TO_TARGET2: RunWalkYk(f, true, kWalk2Motion); return true;
    case Acts::MOVE_BACK: RunWalkYk(f, false, kBackWalkMotion); return true;
    case Acts::MOVE_BACK2: RunWalkYk(f, false, kBackWalk2Motion); return true;
    case Acts::TURN_LEFT: RunTurnYk(f, kTurnLeftMotion); return true;
    case Acts::TURN_RIGHT: RunTurnYk(f, kTurnRightMotion); return true;
    default: return false;
    }
}

}  // namespace CharacterAct::YUUKON_K_MoveBehavior
