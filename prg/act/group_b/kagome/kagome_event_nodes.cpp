// KAGOME's event and grasp nodes and its start-up leaf: act macros posted
// by story events become move states, the event mode holds the decision
// until its time runs out, a grasp in progress holds it too.
#include "character/act/blackboard.h"
#include "act/ghost_tree_helpers.h"
#include "act/group_b/kagome/kagome_leaves.h"
#include "act/group_b/kagome/kagome_names.h"
#include "act/group_b/kagome/kagome_node_steps.h"
#include "act/group_b/kagome/kagome_selectors.h"
#include "act/group_bc_keys.h"
#include "act/sensor_pass.h"

namespace CharacterAct::KAGOME_ComBehavior {
namespace {

// The event warps' time limit.
constexpr float kEventWarpTime = 1.0f;
// A combat macro's stand.
constexpr float kCombatStandTime = 1.0f;
// The companion is let go of at once.
constexpr float kBuddyToSafeTime = 0.1f;
// The start-up request and counters.
constexpr float kStartStandTime = 2.0f;
constexpr int32_t kStartAttackUrge = 40;

// The request of a handled macro; false for a macro KAGOME does not know.
bool RequestMacro(Act::Blackboard& blackboard, int32_t macro)
{
    using namespace KagomeMacro;
    switch (macro) {
    case CMN_ENEMY_STAND:
    case CMN_SNEAK_WANDERING_STAND:
        RequestState(blackboard, KagomeState::EVENT_CMN_STAND, kNoTimeLimit);
        return true;
    case CMN_ENEMY_STAND_TURN:
        RequestState(blackboard, KagomeState::EVENT_CMN_STAND_TURN, kNoTimeLimit);
        return true;
    case CMN_ENEMY_COMBAT:
    case CMN_SNEAK_COMBAT_MODE:
        RequestState(blackboard, KagomeState::STAND, kCombatStandTime);
        return true;
    case CMN_ENEMY_WARP_APPEAR:
        RequestState(blackboard, KagomeState::EVENT_CMN_WARP_APPEAR, kEventWarpTime);
        RequestEventWarp(blackboard, EventWarp::kAppear);
        return true;
    case CMN_ENEMY_WARP_BACK_APPEAR:
        RequestState(blackboard, KagomeState::EVENT_CMN_WARP_APPEAR, kEventWarpTime);
        RequestEventWarp(blackboard, EventWarp::kBackAppear);
        return true;
    case CMN_ENEMY_WARP_SURPRISE_APPEAR:
        RequestState(blackboard, KagomeState::EVENT_CMN_WARP_APPEAR, kEventWarpTime);
        RequestEventWarp(blackboard, EventWarp::kSurpriseAppear);
        return true;
    case KAGOME_KINDAN:
        RequestState(blackboard, KagomeState::PAIN, kNoTimeLimit);
        return true;
    case CMN_SNEAK_WANDERING_WALK:
        RequestState(blackboard, KagomeState::CMN_SNEAK_WANDERING_WALK, kNoTimeLimit);
        return true;
    case CMN_SNEAK_WANDERING_LOOK:
        RequestState(blackboard, KagomeState::CMN_SNEAK_WANDERING_LOOK, kNoTimeLimit);
        return true;
    case CMN_SNEAK_WATCHMOVE_TURN:
        RequestState(blackboard, KagomeState::CMN_SNEAK_WATCHMOVE_TURN, kNoTimeLimit);
        return true;
    case CMN_SNEAK_WATCHMOVE_WALK:
        RequestState(blackboard, KagomeState::CMN_SNEAK_WATCHMOVE_WALK, kNoTimeLimit);
        return true;
    case CMN_SNEAK_WATCHMOVE_WARP:
        RequestState(blackboard, KagomeState::CMN_SNEAK_WATCHMOVE_WARP, kNoTimeLimit);
        RequestEventWarp(blackboard, EventWarp::kWatchMove);
        return true;
    case CMN_SNEAK_DAMAGE_STUN:
        RequestState(blackboard, KagomeState::CMN_SNEAK_DAMAGE_STUN, kNoTimeLimit);
        return true;
    default:
        return false;
    }
}

}  // namespace

bool EVENT::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindInt(KeysBC::ActMacro) >= 0 || IsInMode(blackboard, KagomeMode::EVENT);
}

bool CHECK_EVENT_BEGIN::Check(Act::Blackboard& blackboard) { return blackboard.FindInt(KeysBC::ActMacro) >= 0; }

int32_t CHECK_EVENT_BEGIN::Run(Act::Blackboard& blackboard)
{
    int32_t& macro = blackboard.GetInt(KeysBC::ActMacro);
    const bool handled = RequestMacro(blackboard, macro);
    // Every macro but KAGOME_KINDAN (pain in the mode it has) makes KAGOME angry.
    if (handled && macro != KagomeMacro::KAGOME_KINDAN)
        blackboard.GetInt(KeysBC::Mode) = KagomeMode::ANGRY;
    macro = -1;
    return handled ? Act::kBehaviorSuccess : Act::kBehaviorFailure;
}

bool GRASP::Check(Act::Blackboard& blackboard) { return blackboard.FindBool(KeysBC::ActLinked); }

int32_t GRASP::Run(Act::Blackboard& blackboard)
{
    RequestState(blackboard, KagomeState::GRASP, 0.0f);
    return Act::kBehaviorSuccess;
}

int32_t CHECK_EVENT_END::Run(Act::Blackboard& blackboard)
{
    if (blackboard.GetFloat(KeysBC::MoveTime) > 0.0f)
        return Act::kBehaviorSuccess;
    blackboard.GetInt(KeysBC::Mode) = KagomeMode::ANGRY;
    return Act::kBehaviorFailure;
}

bool BUDDY_GRASP_TRANSITION::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindInt(KeysBC::MoveState) == KagomeState::ATTACK && blackboard.FindInt(KeysBC::TargetKind) == Act::kTargetBuddy;
}

int32_t BUDDY_TO_SAFE::Run(Act::Blackboard& blackboard)
{
    RequestState(blackboard, KagomeState::BUDDY_TO_SAFE, kBuddyToSafeTime);
    return Act::kBehaviorSuccess;
}

int32_t Initialize::Run(Act::Blackboard& blackboard)
{
    RequestState(blackboard, KagomeState::STAND, kStartStandTime);
    blackboard.GetInt(KeysBC::Mode) = KagomeMode::ANGRY;
    blackboard.GetInt(KeysBC::ActionCounter) = kStartAttackUrge;
    blackboard.GetInt(KeysBC::ActionRepeatCount) = 0;
    blackboard.GetInt(KeysBC::ModeCounter) = 0;
    // Nothing moves at installation: the first Move comes with the first step.
    return Act::kBehaviorFailure;
}

}  // namespace CharacterAct::KAGOME_ComBehavior
