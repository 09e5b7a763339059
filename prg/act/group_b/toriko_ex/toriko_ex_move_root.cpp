// TORIKO_EX's movement root: the steps of every frame, the stop motions
// and warp placements between states, and the states of ordinary play.
#include "act/group_b/toriko_ex/toriko_ex_move_root.h"

#include "character/act/blackboard.h"
#include "act/group_b/toriko_ex/toriko_ex_move_states.h"
#include "act/group_bc_keys.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"

namespace CharacterAct::TORIKO_EX_MoveBehavior {
namespace {

using namespace TorikoMove;
namespace Mode = TORIKO_EX_ComBehavior::TorikoExMode;

constexpr StopRow kExStopRows[] = {
    {Acts::MOVE_LEFT, 10, 11, 12},    {Acts::EV_MOVE_LEFT, 10, 11, 12}, {Acts::MOVE_RIGHT, 13, 14, 15},
    {Acts::EV_MOVE_RIGHT, 13, 14, 15}, {Acts::MOVE_TO_TARGET, 4, 5, 6},  {Acts::MOVE_BACK, 7, 8, 9},
    {Acts::GROUND_APPEAR, 21, 22, 23}, {Acts::FAST_MOVE_TO_TARGET, 18, 19, 20},
};
constexpr int32_t kExNoStopStates[] = {
    Acts::ATTACK,        Acts::ATTACK2,      Acts::DAMAGE_REACTION_L, Acts::DAMAGE_REACTION_L2, Acts::DEAD_REACTION,
    Acts::STAND_GRAPPLE, Acts::DOWN_GRAPPLE, Acts::WATER_GRAPPLE,     Acts::EV_ATTACK,          Acts::EV_ATTACK_WARP,
};

constexpr int32_t kExWarpMotion = 105;
constexpr int32_t kExLookMotion = 1;
constexpr int32_t kExSquealMotion = 2;
constexpr int32_t kExSeSqueal = 139527;
constexpr float kExSquealSoundAt = 0.93333334f;
constexpr int32_t kWaterStrikeMotion = 76;
constexpr StrikeRow kWaterGrappleRow{kWaterStrikeMotion, 139534, 0.6666667f, kNoFaceStop};
// The plain target-set row.
constexpr int32_t kExPlainRow = 0;

// Leaves PreviousMoveState; true when a stop motion now plays.
bool LeaveExState(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    const int32_t left = bb.FindInt(KeysBC::PreviousMoveState);
    if (left == Acts::WARP_RANDOM || left == Acts::WATER_GRAPPLE_WARP) {
        // The warp moves the character only now, when it is left.
        bool& placed = bb.GetBool(KeysBC::WarpPlaced);
        if (placed || !bb.FindBool(KeysBC::Visible)) {
            SetPostEffect(f, kPostEffectPlain);
            placed = false;
            f.Self().flags |= kFlagActive;
            PlaceOnTargetGround(f, bb.FindFloat(KeysBC::MoveAngle), bb.FindFloat(KeysBC::MoveDistance));
        }
        return false;
    }
    if (left == Acts::EV_ATTACK_WARP) {
        if (IsClear(f))
            ShowAgain(f, kWarpFade);
        return false;
    }
    if (bb.FindBool(KeysBC::Stunned) || Contains(kExNoStopStates, f.state))
        return false;
    return PlayStopMotion(f, kExStopRows, left);
}

void RunWarp(const MoveFrame& f)
{
    if (!f.entered)
        return;
    ResetKeepFacing(f, kGroundMoveMode);
    f.blackboard->GetBool(KeysBC::WarpPlaced) = true;
    f.Self().flags &= ~kFlagActive;
    Play(f, kExWarpMotion);
}

void RunSqueal(const MoveFrame& f)
{
    int32_t& mode = f.blackboard->GetInt(KeysBC::Mode);
    if (f.entered) {
        ResetMove(f, kGroundMoveMode, MoveState::kFaceNothing);
        PlayForced(f, kExSquealMotion);
        mode = Mode::TORIKO_SQUEAL_MODE;
        return;
    }
    if (f.Motion() != kExSquealMotion)
        return;
    if (At(f, kExSquealSoundAt))
        PlaySe(f, kExSeSqueal);
    if (f.ended) {
        FinishAndStand(f);
        mode = Mode::TORIKO_COMBAT_MODE;
    }
}

bool RunExPlayState(const MoveFrame& f)
{
    switch (f.state) {
    case Acts::STAND:
        if (f.entered) {
            ResetMove(f, kGroundMoveMode,
                      f.blackboard->GetInt(KeysBC::Mode) == Mode::TORIKO_PROWL_MODE ? MoveState::kFaceNothing : MoveState::kFacePlayer);
            SelectRow(f, kExPlainRow);
        }
        Stand(f);
        return true;
    case Acts::WARP_RANDOM:
    case Acts::WATER_GRAPPLE_WARP: RunWarp(f); return true;
    case Acts::LOOK_AROUND: RunMotionOnce(f, kExLookMotion); return true;
    case Acts::SQUEAL: RunSqueal(f); return true;
    case Acts::STAND_GRAPPLE: RunAttack(f, kStandGrappleRow); return true;
    case Acts::DOWN_GRAPPLE: RunAttack(f, kDownGrappleRow); return true;
    case Acts::WATER_GRAPPLE: RunAttack(f, kWaterGrappleRow); return true;
    default: return RunSharedPlayState(f, kOwnSpeed);
    }
}

void RunExFrame(MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (bb.FindBool(KeysBC::ShotHit))
        AnswerShotHit(f);
    if (f.state == Acts::GRASP) {
        if (f.entered)
            ReleaseGrasp(f, false);
        return;
    }
    if (f.entered) {
        if (LeaveExState(f))
            return;
    } else if (!StopMotionOver(f)) {
        return;
    }
    if (!RunExPlayState(f))
        RunDrillOrEventState(f);
}

}  // namespace

int32_t Root::Run(Act::Blackboard& blackboard) { return RunMoveRoot(blackboard, RunExFrame); }

}  // namespace CharacterAct::TORIKO_EX_MoveBehavior
