// NURE_MIKO's event, grasp and companion nodes and its start-up leaf: act
// macros posted by story events become move states, a grasp in progress
// holds the decision, a grasp on the companion is let go of, the companion
// is gone after when it is near and the player out of reach, and a
// character that lost the player warps to a safe spot.
#include "character/act/blackboard.h"
#include "act/ghost_tree_helpers.h"
#include "act/group_bc_keys.h"
#include "act/group_c/nure_miko/nure_miko_leaves.h"
#include "act/group_c/nure_miko/nure_miko_names.h"
#include "act/group_c/nure_miko/nure_miko_node_steps.h"
#include "act/group_c/nure_miko/nure_miko_selectors.h"
#include "act/sensor_pass.h"

namespace CharacterAct::NURE_MIKO_ComBehavior {
namespace {

// The event warps' time limit.
constexpr float kEventWarpTime = 1.0f;
// The companion is let go of at once.
constexpr float kBuddyToSafeTime = 0.1f;
// The start-up request and counters.
constexpr float kStartStandTime = 2.0f;
constexpr int32_t kStartKaguraCounter = 15;
// The companion is gone after once the player has been chased this long
// (frames) and the companion is nearer than this share of her distance.
constexpr int32_t kBuddyChaseFrames = 900;
constexpr float kBuddyNearShare = 0.5f;

void RequestAppear(Act::Blackboard& blackboard)
{
    blackboard.GetInt(KeysBC::Mode) = NureMode::COMBAT;
    RequestState(blackboard, NureState::EVENT_CMN_WARP_APPEAR, kEventWarpTime);
}

// The request of a handled macro; false for an index NURE_MIKO does not know.
bool RequestMacro(Act::Blackboard& blackboard, int32_t macro)
{
    using namespace NureMacro;
    switch (macro) {
    case CMN_ENEMY_COMBAT:
    case CMN_SNEAK_COMBAT_MODE:
        blackboard.GetInt(KeysBC::Mode) = NureMode::COMBAT;
        blackboard.GetBool(KeysBC::MoveStateFinished) = true;
        return true;
    case CMN_ENEMY_STAND:
    case KOYAS_URAMON_STAND:
    case KOYAS_HAKOBEYA_STAND:
    case CMN_SNEAK_WANDERING_STAND:
        RequestState(blackboard, NureState::CMN_ENEMY_STAND, kNoTimeLimit);
        return true;
    case CMN_ENEMY_STAND_TURN:
        RequestState(blackboard, NureState::CMN_ENEMY_STAND_TURN, kNoTimeLimit);
        return true;
    case CMN_ENEMY_WARP_APPEAR:
        RequestAppear(blackboard);
        RequestEventWarp(blackboard, EventWarp::kAppear);
        return true;
    case CMN_ENEMY_WARP_BACK_APPEAR:
        RequestAppear(blackboard);
        RequestEventWarp(blackboard, EventWarp::kBackAppear);
        return true;
    case CMN_ENEMY_WARP_SURPRISE_APPEAR:
        RequestAppear(blackboard);
        RequestEventWarp(blackboard, EventWarp::kSurpriseAppear);
        return true;
    case KOYAS_FUNE_STAND:
    case FLYING_STAND:
        RequestState(blackboard, NureState::EVENT_FLYING_STAND, kNoTimeLimit);
        return true;
    case M17A_KNIFE_DOWN:
        RequestState(blackboard, NureState::NURE_MIKO_M17A_KNIFE_DOWN, kNoTimeLimit);
        return true;
    case JYUKA_SLIDE_ADVANCE:
        RequestState(blackboard, NureState::NURE_MIKO_JIDOU_M06A_JYUKA_SLIDE_ADVANCE, kNoTimeLimit);
        return true;
    case CMN_SNEAK_WANDERING_WALK:
        RequestState(blackboard, NureState::CMN_SNEAK_WANDERING_WALK, kNoTimeLimit);
        return true;
    case CMN_SNEAK_WANDERING_LOOK:
        RequestState(blackboard, NureState::CMN_SNEAK_WANDERING_LOOK, kNoTimeLimit);
        return true;
    case CMN_SNEAK_WATCHMOVE_TURN:
        RequestState(blackboard, NureState::CMN_SNEAK_WATCHMOVE_TURN, kNoTimeLimit);
        return true;
    case CMN_SNEAK_WATCHMOVE_WALK:
        RequestState(blackboard, NureState::CMN_SNEAK_WATCHMOVE_WALK, kNoTimeLimit);
        return true;
    case CMN_SNEAK_WATCHMOVE_WARP:
        RequestState(blackboard, NureState::CMN_SNEAK_WATCHMOVE_WARP, kNoTimeLimit);
        RequestEventWarp(blackboard, EventWarp::kWatchMove);
        return true;
    case CMN_SNEAK_DAMAGE_STUN:
        RequestState(blackboard, NureState::CMN_SNEAK_DAMAGE_STUN, kNoTimeLimit);
        return true;
    default:
        return false;
    }
}

}  // namespace

bool EVENT::Check(Act::Blackboard& blackboard) { return blackboard.FindInt(KeysBC::ActMacro) >= 0; }

int32_t EVENT::Run(Act::Blackboard& blackboard)
{
    const bool handled = RequestMacro(blackboard, blackboard.GetInt(KeysBC::ActMacro));
    blackboard.GetInt(KeysBC::ActMacro) = -1;
    return handled ? Act::kBehaviorSuccess : Act::kBehaviorFailure;
}

bool GRASP::Check(Act::Blackboard& blackboard) { return blackboard.FindBool(KeysBC::ActLinked); }

int32_t GRASP::Run(Act::Blackboard& blackboard)
{
    RequestState(blackboard, NureState::GRASP, 0.0f);
    return Act::kBehaviorSuccess;
}

bool BUDDY_GRASP_TRANSITION::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindInt(KeysBC::MoveState) == NureState::GRASP &&
           blackboard.FindInt(KeysBC::TargetKind) == Act::kTargetBuddy;
}

int32_t BUDDY_TO_SAFE::Run(Act::Blackboard& blackboard)
{
    RequestState(blackboard, NureState::BUDDY_TO_SAFE, kBuddyToSafeTime);
    return Act::kBehaviorSuccess;
}

bool SAFE_WARP::Check(Act::Blackboard& blackboard) { return GhostTree::IsSafeWarpDue(blackboard); }

int32_t SAFE_WARP::Run(Act::Blackboard& blackboard)
{
    blackboard.GetInt(KeysBC::MoveState) = NureState::SAFE_WARP;
    RandomizeWanderParameters(blackboard);
    return Act::kBehaviorSuccess;
}

bool BUDDY_GRAPPLE::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindInt(KeysBC::TargetKind) == Act::kTargetPlayer &&
           blackboard.FindInt(KeysBC::ElapsedFrames) > kBuddyChaseFrames &&
           blackboard.FindFloat(KeysBC::DistanceToCompanion) <
               blackboard.FindFloat(KeysBC::DistanceToPlayer) * kBuddyNearShare;
}

int32_t BUDDY_GRAPPLE::Run(Act::Blackboard& blackboard)
{
    RequestState(blackboard, NureState::BUDDY_GRAPPLE, kNoTimeLimit);
    return Act::kBehaviorSuccess;
}

int32_t Initialize::Run(Act::Blackboard& blackboard)
{
    RequestState(blackboard, NureState::STAND, kStartStandTime);
    blackboard.GetInt(KeysBC::ActionCounter) = 0;
    blackboard.GetInt(KeysBC::ActionRepeatCount) = 0;
    blackboard.GetInt(KeysBC::ModeCounter) = kStartKaguraCounter;
    blackboard.GetInt(KeysBC::Mode) = NureMode::COMBAT;
    blackboard.GetInt(KeysBC::FramesSinceWarp) = 0;
    return Act::kBehaviorSuccess;
}

}  // namespace CharacterAct::NURE_MIKO_ComBehavior
