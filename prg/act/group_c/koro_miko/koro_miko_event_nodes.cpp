// KORO_MIKO's request nodes and its start-up leaf: act macros posted by
// story events become modes and move states, a grasp in progress holds the
// decision, a grasp on the companion ends with the companion let go.
#include "character/act/blackboard.h"
#include "act/ghost_tree_helpers.h"
#include "act/group_bc_keys.h"
#include "act/group_c/koro_miko/koro_miko_leaves.h"
#include "act/group_c/koro_miko/koro_miko_names.h"
#include "act/group_c/koro_miko/koro_miko_node_steps.h"
#include "act/group_c/koro_miko/koro_miko_selectors.h"
#include "act/sensor_pass.h"

namespace CharacterAct::KORO_MIKO_ComBehavior {
namespace {

// The event warps' time limit.
constexpr float kEventWarpTime = 1.0f;
// The companion is let go of at once.
constexpr float kBuddyToSafeTime = 0.1f;
// The start-up stand and the frames since the last companion grapple it
// presets (a grapple may start at once).
constexpr float kStartStandTime = 2.0f;
constexpr int32_t kStartBuddyFrames = 900;

// A scripted state of the event mode, held until the script ends it.
void RequestEventState(Act::Blackboard& blackboard, int32_t state)
{
    blackboard.GetInt(KeysBC::Mode) = KoroMode::EVENT;
    RequestState(blackboard, state, kNoTimeLimit);
}

// The appearances put KORO_MIKO in the notice mode.
void RequestAppearance(Act::Blackboard& blackboard, EventWarp warp)
{
    blackboard.GetInt(KeysBC::Mode) = KoroMode::NOTICE;
    RequestState(blackboard, KoroState::EVENT_CMN_WARP_APPEAR, kEventWarpTime);
    RequestEventWarp(blackboard, warp);
}

// The request of a macro; false for a macro KORO_MIKO does not know.
bool RequestMacro(Act::Blackboard& blackboard, int32_t macro)
{
    using namespace KoroMacro;
    switch (macro) {
    case CMN_ENEMY_COMBAT:
    case CMN_SNEAK_COMBAT_MODE:
        blackboard.GetInt(KeysBC::Mode) = KoroMode::NOTICE;
        blackboard.GetBool(KeysBC::MoveStateFinished) = true;
        return true;
    case CMN_ENEMY_STAND: RequestEventState(blackboard, KoroState::CMN_ENEMY_STAND); return true;
    case CMN_ENEMY_STAND_TURN: RequestEventState(blackboard, KoroState::CMN_ENEMY_STAND_TURN); return true;
    case OIRAN_POOL_STAND: RequestEventState(blackboard, KoroState::EV_STAND); return true;
    case OIRAN_POOL_TURN_LEFT_FADEOUT: RequestEventState(blackboard, KoroState::EV_TURN_LEFT); return true;
    case OIRAN_POOL_TURN_RIGHT_FADEOUT: RequestEventState(blackboard, KoroState::EV_TURN_RIGHT); return true;
    case CMN_ENEMY_WARP_APPEAR: RequestAppearance(blackboard, EventWarp::kAppear); return true;
    case CMN_ENEMY_WARP_BACK_APPEAR: RequestAppearance(blackboard, EventWarp::kBackAppear); return true;
    case CMN_ENEMY_WARP_SURPRISE_APPEAR: RequestAppearance(blackboard, EventWarp::kSurpriseAppear); return true;
    case OIRAN_POOL_LOOK_LEFT: RequestEventState(blackboard, KoroState::JIDOU_M03A_OIRAN_POOL_LOOK_LEFT); return true;
    case OIRAN_POOL_LOOK_RIGHT: RequestEventState(blackboard, KoroState::JIDOU_M03A_OIRAN_POOL_LOOK_RIGHT); return true;
    case OIRAN_POOL_LOOK_FRONT: RequestEventState(blackboard, KoroState::JIDOU_M03A_OIRAN_POOL_LOOK_FRONT); return true;
    case JYUKA_RIVER_FLOAT: RequestEventState(blackboard, KoroState::JIDOU_M03A_JYUKA_RIVER_FLOAT); return true;
    case JYUKA_BROKEN_EYES_WITH_KILLER:
        RequestEventState(blackboard, KoroState::KORO_MIKO_JIDOU_M06A_JYUKA_BROKEN_EYES_WITH_KILLER);
        return true;
    // The sneak macros keep the mode.
    case CMN_SNEAK_WANDERING_WALK:
        RequestState(blackboard, KoroState::CMN_SNEAK_WANDERING_WALK, kNoTimeLimit);
        return true;
    case CMN_SNEAK_WANDERING_STAND: RequestState(blackboard, KoroState::CMN_ENEMY_STAND, kNoTimeLimit); return true;
    case CMN_SNEAK_WANDERING_LOOK:
        RequestState(blackboard, KoroState::CMN_SNEAK_WANDERING_LOOK, kNoTimeLimit);
        return true;
    case CMN_SNEAK_WATCHMOVE_TURN:
        RequestState(blackboard, KoroState::CMN_SNEAK_WATCHMOVE_TURN, kNoTimeLimit);
        return true;
    case CMN_SNEAK_WATCHMOVE_WALK:
        RequestState(blackboard, KoroState::CMN_SNEAK_WATCHMOVE_WALK, kNoTimeLimit);
        return true;
    case CMN_SNEAK_WATCHMOVE_WARP:
        RequestState(blackboard, KoroState::CMN_SNEAK_WATCHMOVE_WARP, kNoTimeLimit);
        RequestEventWarp(blackboard, EventWarp::kWatchMove);
        return true;
    case CMN_SNEAK_DAMAGE_STUN:
        RequestState(blackboard, KoroState::CMN_SNEAK_DAMAGE_STUN, kNoTimeLimit);
        return true;
    default: return false;
    }
}

}  // namespace

bool EVENT::Check(Act::Blackboard& blackboard) { return blackboard.FindInt(KeysBC::ActMacro) >= 0; }

int32_t EVENT::Run(Act::Blackboard& blackboard)
{
    int32_t& macro = blackboard.GetInt(KeysBC::ActMacro);
    const int32_t requested = macro;
    macro = -1;
    return RequestMacro(blackboard, requested) ? Act::kBehaviorSuccess : Act::kBehaviorFailure;
}

bool GRASP::Check(Act::Blackboard& blackboard) { return blackboard.FindBool(KeysBC::ActLinked); }

int32_t GRASP::Run(Act::Blackboard& blackboard)
{
    RequestState(blackboard, KoroState::GRASP, 0.0f);
    return Act::kBehaviorSuccess;
}

bool BUDDY_GRASP_TRANSITION::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindInt(KeysBC::MoveState) == KoroState::GRASP &&
           blackboard.FindInt(KeysBC::TargetKind) == Act::kTargetBuddy;
}

int32_t BUDDY_TO_SAFE::Run(Act::Blackboard& blackboard)
{
    RequestState(blackboard, KoroState::BUDDY_TO_SAFE, kBuddyToSafeTime);
    return Act::kBehaviorSuccess;
}

int32_t Initialize::Run(Act::Blackboard& blackboard)
{
    RequestState(blackboard, KoroState::STAND, kStartStandTime);
    blackboard.GetInt(KeysBC::PatternIndex) = 0;
    blackboard.GetInt(KeysBC::ActionVariant) = 0;
    blackboard.GetInt(KeysBC::Mode) = KoroMode::FREE;
    // The awareness gauge starts empty.
    blackboard.GetInt(KeysBC::ModeCounter) = 0;
    blackboard.GetInt(KeysBC::ActionCounter) = 0;
    blackboard.GetInt(KeysBC::ElapsedFrames) = kStartBuddyFrames;
    blackboard.GetInt(KeysBC::FramesSinceWarp) = 0;
    return Act::kBehaviorSuccess;
}

}  // namespace CharacterAct::KORO_MIKO_ComBehavior
