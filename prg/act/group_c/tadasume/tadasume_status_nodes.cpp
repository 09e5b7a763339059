// TADASUME's own nodes above the mode subtrees: act macros, the hold of a
// running state and the answer to a MUSUBIME's pair call, the follow-up of
// an attack, the stands and the start-up leaf. The reactions, the grasp,
// the change to the guard mode, the lock-on counter, the safe warp and the
// mode tests are those MUSUBIME has alike (pair/pair_nodes.h).
#include "act/act_time.h"
#include "character/act/blackboard.h"
#include "act/ghost_tree_helpers.h"
#include "act/group_bc_keys.h"
#include "act/group_c/pair/pair_tree_steps.h"
#include "act/group_c/tadasume/tadasume_leaves.h"
#include "act/group_c/tadasume/tadasume_names.h"
#include "act/group_c/tadasume/tadasume_selectors.h"
#include "character/act/act_context.h"
#include "qmx/math/random.h"

namespace CharacterAct::TADASUME_ComBehavior {
namespace {

using GhostTree::IsInMode;
using PairTree::RequestState;

// Time limits.
constexpr float kStandTimeBase = 1.0f;
constexpr float kPairCallTime = 20.0f;
constexpr float kEventWarpTime = 1.0f;
constexpr float kStartTime = 1.0f;
constexpr int32_t kStartLockCooldown = 900;
// The act macros 3-7 map to move states 37-41.
constexpr int32_t kHakoStateOffset =
    static_cast<int32_t>(TadaState::HAKOGRASP_ST) - static_cast<int32_t>(TadaMacro::HAKOGRASP_ST);

// An event appearance: normal mode, the appearance state, the placement.
void RequestAppear(Act::Blackboard& blackboard, EventWarp warp)
{
    blackboard.GetInt(KeysBC::Mode) = TadaMode::NORMAL;
    RequestState(blackboard, TadaState::EVENT_CMN_WARP_APPEAR, kEventWarpTime);
    RequestEventWarp(blackboard, warp);
}

// The request of a handled macro; false for an index TADASUME does not know.
bool RequestMacro(Act::Blackboard& blackboard, int32_t macro)
{
    using namespace TadaMacro;
    switch (macro) {
    case CMN_ENEMY_COMBAT:
        blackboard.GetBool(KeysBC::MoveStateFinished) = true;
        return true;
    case CMN_ENEMY_STAND:
        RequestState(blackboard, TadaState::CMN_ENEMY_STAND, Act::kNoTimeLimit);
        return true;
    case CMN_ENEMY_STAND_TURN:
    case ZARNE_STAND_01:
    case ZARNE_STAND_02:
    case ZARNE_STAND_03:
        RequestState(blackboard, TadaState::CMN_ENEMY_STAND_TURN, Act::kNoTimeLimit);
        return true;
    case HAKOGRASP_ST:
    case HAKOGRASP_SLIDE_R:
    case HAKOGRASP_SLIDE_L:
    case HAKOGRASP_STOP:
    case HAKOGRASP_CLOSER:
        RequestState(blackboard, macro + kHakoStateOffset, Act::kNoTimeLimit);
        return true;
    case CMN_ENEMY_WARP_APPEAR:
        RequestAppear(blackboard, EventWarp::kAppear);
        return true;
    case CMN_ENEMY_WARP_BACK_APPEAR:
        RequestAppear(blackboard, EventWarp::kBackAppear);
        return true;
    case CMN_ENEMY_WARP_SURPRISE_APPEAR:
        RequestAppear(blackboard, EventWarp::kSurpriseAppear);
        return true;
    default:
        return false;
    }
}

constexpr auto& Request = PairTree::RequestAndSucceed;

// A stand or approach starts the approach counter anew.
int32_t RequestRestingCounter(Act::Blackboard& bb, int32_t state, float time)
{
    bb.GetInt(KeysBC::ActionRepeatCount) = 0;
    return Request(bb, state, time);
}

}  // namespace

bool EVENT::Check(Act::Blackboard& blackboard) { return blackboard.FindInt(KeysBC::ActMacro) >= 0; }

int32_t EVENT::Run(Act::Blackboard& blackboard)
{
    int32_t& macro = blackboard.GetInt(KeysBC::ActMacro);
    const bool handled = RequestMacro(blackboard, macro);
    macro = -1;
    return handled ? Act::kBehaviorSuccess : Act::kBehaviorFailure;
}

bool CHECK_STATUS::Check(Act::Blackboard& blackboard) { return blackboard.FindFloat(KeysBC::MoveTime) > 0.0f; }

int32_t CHECK_STATUS::Run(Act::Blackboard& blackboard)
{
    const int32_t s = blackboard.GetInt(KeysBC::MoveState);
    int32_t& cooldown = blackboard.GetInt(KeysBC::ModeCounter);
    if (cooldown >= 1)
        --cooldown;
    // A hit ends the hold, but for a warp attack's approach that is not stunned.
    if (blackboard.GetBool(KeysBC::ShotHit) && (s != TadaState::WARP_ATTACK4 || blackboard.GetBool(KeysBC::Stunned)))
        return Act::kBehaviorFailure;
    if (blackboard.GetInt(KeysBC::Mode) != TadaMode::NORMAL || s == TadaState::MIRROR_ATTACK ||
        s == TadaState::SAFE_WARP || blackboard.GetBool(KeysBC::PlayerViewBlocked) ||
        blackboard.GetUInt(KeysBC::SlowedEnemyCount) != 0 || blackboard.GetUInt(KeysBC::StoppedEnemyCount) != 0 ||
        Act::CountInModeIndex(blackboard, TadaMode::MUSUBIME_CHANGE_WARP_CALL) < 1)
        return Act::kBehaviorSuccess;
    // A MUSUBIME calls: ready for the change warp.
    blackboard.GetInt(KeysBC::Mode) = TadaMode::CHANGE_WARP_READY;
    return Request(blackboard, TadaState::CHANGE_WARP_CALL, kPairCallTime);
}

bool ATTACK_TRANSITION::Check(Act::Blackboard& blackboard)
{
    const int32_t s = blackboard.FindInt(KeysBC::MoveState);
    return s == TadaState::ATTACK || s == TadaState::STAND_GRAPPLE;
}

bool STAND::Check(Act::Blackboard& blackboard) { return IsInMode(blackboard, TadaMode::NORMAL); }

int32_t STAND::Run(Act::Blackboard& blackboard)
{
    return RequestRestingCounter(blackboard, TadaState::STAND, kStandTimeBase + qmx::math::RandomFloat());
}

bool GUARD_STAND::Check(Act::Blackboard& blackboard) { return IsInMode(blackboard, TadaMode::GUARD); }

int32_t GUARD_STAND::Run(Act::Blackboard& blackboard)
{
    return RequestRestingCounter(blackboard, TadaState::GUARD_STAND, kStandTimeBase + qmx::math::RandomFloat());
}

int32_t Initialize::Run(Act::Blackboard& blackboard)
{
    RequestState(blackboard, TadaState::INIT, kStartTime);
    blackboard.GetInt(KeysBC::ActionCounter) = 0;
    blackboard.GetInt(KeysBC::ActionRepeatCount) = 0;
    blackboard.GetInt(KeysBC::ModeCounter) = kStartLockCooldown;
    blackboard.GetInt(KeysBC::Mode) = TadaMode::NORMAL;
    blackboard.GetInt(KeysBC::RepeatCount) = 0;
    blackboard.GetInt(KeysBC::FramesSinceWarp) = 0;
    PairTree::WritePairMarker(blackboard, PairTree::kMusubimeType);
    return Act::kBehaviorSuccess;
}

}  // namespace CharacterAct::TADASUME_ComBehavior
