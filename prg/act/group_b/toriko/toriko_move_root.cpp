// TORIKO's movement root: the steps of every frame, the stop motions
// between states, and the states of ordinary play (stands, turns, side
// steps, approaches, the look-around, the squeal and the attacks).
#include "act/group_b/toriko/toriko_move_root.h"

#include "character/act/blackboard.h"
#include "act/group_b/toriko/toriko_move_states.h"
#include "act/group_bc_keys.h"
#include "act/sensor_pass.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "qmgl/core/math/saturate_int.h"

namespace CharacterAct::TORIKO_MoveBehavior {
namespace {

using namespace TorikoMove;
namespace Mode = TORIKO_ComBehavior::TorikoMode;

constexpr StopRow kStopRows[] = {
    {Acts::MOVE_LEFT, 10, 11, 12},
    {Acts::MOVE_RIGHT, 13, 14, 15},
    {Acts::MOVE_TO_TARGET, 4, 5, 6},
    {Acts::CMN_SNEAK_WATCHMOVE_WALK, 4, 5, 6},
    {Acts::MOVE_BACK, 7, 8, 9},
    {Acts::GROUND_APPEAR, 21, 22, 23},
    {Acts::FAST_MOVE_TO_TARGET, 18, 19, 20},
};
// States entered without stopping what plays.
constexpr int32_t kNoStopStates[] = {
    Acts::MOVE_WARP,    Acts::ATTACK,        Acts::ATTACK2,       Acts::DAMAGE_REACTION_L,
    Acts::DAMAGE_REACTION_L2, Acts::DEAD_REACTION, Acts::STAND_GRAPPLE, Acts::DOWN_GRAPPLE,
    Acts::WATER_GRAPPLE, Acts::MORROW_REACTION, Acts::EV_WARP_WATER_GRAPPLE,
};
// States after which a hidden or placed character shows again.
constexpr int32_t kWarpStates[] = {
    Acts::WARP_RANDOM,    Acts::DAMAGE_REACTION_L, Acts::DAMAGE_REACTION_L2,       Acts::WATER_GRAPPLE_WARP,
    Acts::EV_UP_YUKASHITA, Acts::CMN_SNEAK_WATCHMOVE_WARP, Acts::SAFE_WARP,
};

// Sounds and motions of the ordinary states.
constexpr int32_t kSeSqueal = 139527;
constexpr float kSquealSoundAt = 0.93333334f;
constexpr int32_t kLookMotion = 1;
constexpr int32_t kSquealMotion = 2;
// TORIKO rushes at its motion quickened.
constexpr float kRushSpeed = 1.3f;
// The squeal's target-set rows: squealing, and back.
constexpr int32_t kSquealRow = 1;
constexpr int32_t kPlainRow = 0;

// Leaves PreviousMoveState; true when a stop motion now plays and the
// frame ends.
bool LeavePreviousState(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    int32_t left = bb.FindInt(KeysBC::PreviousMoveState);
    const bool stopping = !bb.FindBool(KeysBC::Stunned) && !Contains(kNoStopStates, f.state);
    if (left == Acts::WATER_GRAPPLE || left == Acts::EV_WARP_WATER_GRAPPLE) {
        SetMoveMode(f, kGroundMoveMode);
        TypedFragment(f, kPlainRow);
        return false;
    }
    if (Contains(kWarpStates, left)) {
        bool& placed = bb.GetBool(KeysBC::WarpPlaced);
        if (placed || !bb.FindBool(KeysBC::Visible)) {
            placed = false;
            ShowAgain(f, kWarpFade);
        }
        return false;
    }
    if (left == Acts::CMN_SNEAK_WANDERING_WALK) {
        if (!bb.FindBool(KeysBC::Visible))
            ShowAgain(f, kWarpFade);
        left = Acts::MOVE_TO_TARGET;
    }
    return stopping && PlayStopMotion(f, kStopRows, left);
}

void RunStand(const MoveFrame& f, int32_t facing)
{
    if (f.entered)
        ResetMove(f, kGroundMoveMode, facing);
    Stand(f);
}

void RunLookAround(const MoveFrame& f)
{
    if (f.entered) {
        ResetMove(f, kGroundMoveMode, MoveState::kFaceNothing);
        PlayForced(f, kLookMotion);
        return;
    }
    if (f.Motion() == kLookMotion && (f.ended || f.blackboard->FindBool(KeysBC::ShotHit)))
        FinishAndStand(f);
}

void RunSqueal(const MoveFrame& f)
{
    int32_t& mode = f.blackboard->GetInt(KeysBC::Mode);
    if (f.entered) {
        ResetMove(f, kGroundMoveMode, MoveState::kFaceNothing);
        PlayForced(f, kSquealMotion);
        mode = Mode::TORIKO_SQUEAL_MODE;
        f.Self().flags |= kFlagInAction;
        TypedFragment(f, kSquealRow);
        return;
    }
    if (f.Motion() != kSquealMotion)
        return;
    if (At(f, kSquealSoundAt))
        PlaySe(f, kSeSqueal);
    if (!f.ended)
        return;
    TypedFragment(f, kPlainRow);
    CallForHelp(f);
    FinishAndStand(f);
    mode = Mode::TORIKO_COMBAT_MODE;
}

// One frame of an ordinary state; false for another state.
bool RunPlayState(const MoveFrame& f)
{
    switch (f.state) {
    case Acts::STAND:
        RunStand(f, f.blackboard->GetInt(KeysBC::Mode) == Mode::TORIKO_PROWL_MODE ? MoveState::kFaceNothing : MoveState::kFacePlayer);
        return true;
    case Acts::MOVE_WARP: return true;
    case Acts::LOOK_AROUND: RunLookAround(f); return true;
    case Acts::SQUEAL: RunSqueal(f); return true;
    default: return RunSharedPlayState(f, kRushSpeed);
    }
}

void RunFrame(MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (bb.FindBool(KeysBC::ShotHit)) {
        AnswerShotHit(f);
        int32_t& mode = bb.GetInt(KeysBC::Mode);
        if (mode != Mode::TORIKO_TUTO_LOCKON_MODE)
            mode = Mode::TORIKO_COMBAT_MODE;
    }
    if (bb.FindBool(KeysBC::Stunned) && bb.FindInt(KeysBC::TargetKind) == Act::kTargetBuddy) {
        Character::ActContext::SetBehaviorStateBit0(f.context, false);
        bb.GetInt(KeysBC::ElapsedFrames) = 0;
    }
    // Saturates: a counter nothing resets must not wrap to a negative count.
    int32_t& elapsed = bb.GetInt(KeysBC::ElapsedFrames);
    elapsed = Math::AddClamped(elapsed, 1);
    if (f.state == Acts::GRASP) {
        if (f.entered)
            ReleaseGrasp(f, true);
        return;
    }
    int32_t& sinceWarp = bb.GetInt(KeysBC::FramesSinceWarp);
    sinceWarp = Math::AddClamped(sinceWarp, 1);
    if (f.entered) {
        f.Self().flags &= ~kFlagInAction;
        if (LeavePreviousState(f))
            return;
    } else if (!StopMotionOver(f)) {
        return;
    }
    if (!RunPlayState(f) && !RunCombatState(f))
        RunEventState(f);
}

}  // namespace

int32_t Root::Run(Act::Blackboard& blackboard) { return RunMoveRoot(blackboard, RunFrame); }

}  // namespace CharacterAct::TORIKO_MoveBehavior
