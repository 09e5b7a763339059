// MUSUBIME's own nodes above the mode subtrees: act macros, the hold of a
// running state, the guard warp off a hit, the follow-up of an attack, the
// stands and the start-up leaf. The reactions, the grasp, the change to
// the guard form, the lock-on counter, the safe warp and the mode tests
// are those TADASUME has alike (pair/pair_nodes.h).
#include "act/act_time.h"
#include "character/act/blackboard.h"
#include "act/ghost_tree_helpers.h"
#include "act/group_bc_keys.h"
#include "act/group_c/musubime/musubime_leaves.h"
#include "act/group_c/musubime/musubime_names.h"
#include "act/group_c/musubime/musubime_selectors.h"
#include "act/group_c/pair/pair_tree_steps.h"
#include "qmx/math/random.h"

namespace CharacterAct::MUSUBIME_ComBehavior {
namespace {

using GhostTree::IsInMode;
using PairTree::RequestPlacement;
using PairTree::RequestState;

// Time limits of the guard warp and the stands.
constexpr float kReactionTime = 10.0f;
constexpr float kStandTimeBase = 1.0f;
// The guard warp off a hit lands 200 ahead.
constexpr float kDamageWarpDistance = 200.0f;
// Initialize: the start state's time and the counters.
constexpr float kStartTime = 1.0f;
constexpr int32_t kStartShotGauge = 100;
constexpr int32_t kStartLockCooldown = 900;

// The act macros 1-8 map to move states 36-43.
constexpr int32_t kMacroStateOffset =
    static_cast<int32_t>(MusuState::CMN_ENEMY_STAND) - static_cast<int32_t>(MusuMacro::CMN_ENEMY_STAND);

bool IsGuardMoveState(int32_t s) { return s >= MusuState::GUARD_STAND && s <= MusuState::GUARD_MOVE_RIGHT; }

}  // namespace

bool EVENT::Check(Act::Blackboard& blackboard) { return blackboard.FindInt(KeysBC::ActMacro) >= 0; }

int32_t EVENT::Run(Act::Blackboard& blackboard)
{
    int32_t& macro = blackboard.GetInt(KeysBC::ActMacro);
    const int32_t index = macro;
    macro = -1;
    if (index == MusuMacro::CMN_ENEMY_COMBAT) {
        blackboard.GetInt(KeysBC::Mode) = MusuMode::NORMAL;
        blackboard.GetBool(KeysBC::MoveStateFinished) = true;
        return Act::kBehaviorSuccess;
    }
    if (index >= MusuMacro::CMN_ENEMY_STAND && index <= MusuMacro::WALK_IN_WITH_BUDDY) {
        RequestState(blackboard, index + kMacroStateOffset, Act::kNoTimeLimit);
        return Act::kBehaviorSuccess;
    }
    if (index == MusuMacro::KUMITUKI) {
        RequestState(blackboard, MusuState::EVENT_KUMITUKI, Act::kNoTimeLimit);
        blackboard.GetInt(KeysBC::Mode) = MusuMode::NORMAL;
        return Act::kBehaviorSuccess;
    }
    return Act::kBehaviorFailure;
}

bool CHECK_STATUS::Check(Act::Blackboard& blackboard) { return blackboard.FindFloat(KeysBC::MoveTime) > 0.0f; }

int32_t CHECK_STATUS::Run(Act::Blackboard& blackboard)
{
    int32_t& cooldown = blackboard.GetInt(KeysBC::ModeCounter);
    if (cooldown > 0)
        --cooldown;
    return blackboard.GetBool(KeysBC::ShotHit) ? Act::kBehaviorFailure : Act::kBehaviorSuccess;
}

bool DAMAGE_WARP_GRAPPLE::Check(Act::Blackboard& blackboard)
{
    return IsGuardMoveState(blackboard.FindInt(KeysBC::MoveState)) && blackboard.FindBool(KeysBC::ShotHit) &&
           !blackboard.FindBool(KeysBC::Stunned);
}

int32_t DAMAGE_WARP_GRAPPLE::Run(Act::Blackboard& blackboard)
{
    RequestState(blackboard, MusuState::DAMAGE_WARP_GRAPPLE, kReactionTime);
    RequestPlacement(blackboard, kDamageWarpDistance, 0.0f);
    return Act::kBehaviorSuccess;
}

bool ATTACK_TRANSITION::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindInt(KeysBC::MoveState) == MusuState::STAND_GRAPPLE;
}

bool STAND::Check(Act::Blackboard& blackboard) { return IsInMode(blackboard, MusuMode::NORMAL); }

int32_t STAND::Run(Act::Blackboard& blackboard)
{
    RequestState(blackboard, MusuState::STAND, qmx::math::RandomFloat() + kStandTimeBase);
    return Act::kBehaviorSuccess;
}

bool GUARD_STAND::Check(Act::Blackboard& blackboard) { return IsInMode(blackboard, MusuMode::GUARD); }

int32_t GUARD_STAND::Run(Act::Blackboard& blackboard)
{
    RequestState(blackboard, MusuState::GUARD_STAND, qmx::math::RandomFloat() + kStandTimeBase);
    return Act::kBehaviorSuccess;
}

int32_t Initialize::Run(Act::Blackboard& blackboard)
{
    RequestState(blackboard, MusuState::INIT, kStartTime);
    blackboard.GetInt(KeysBC::ActionCounter) = kStartShotGauge;
    blackboard.GetInt(KeysBC::ActionRepeatCount) = 0;
    blackboard.GetInt(KeysBC::ModeCounter) = kStartLockCooldown;
    blackboard.GetInt(KeysBC::PatternIndex) = 0;
    blackboard.GetInt(KeysBC::Mode) = MusuMode::NORMAL;
    blackboard.GetInt(KeysBC::FramesSinceWarp) = 0;
    blackboard.GetInt(KeysBC::ActionVariant) = 0;
    blackboard.GetInt(KeysBC::RandomPick) = 0;
    PairTree::WritePairMarker(blackboard, PairTree::kTadasumeType);
    return Act::kBehaviorSuccess;
}

}  // namespace CharacterAct::MUSUBIME_ComBehavior
