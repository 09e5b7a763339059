// NURE_MIKO's status, reaction and follow-up nodes: a running move state
// holds the decision (counting the decisions spent under the Finder's
// lock-on), stuns, death and plain hits interrupt it, each dance is
// followed by its warp, stand and closing attack, each attack by a warp or
// a back-off, each warp by a stand, and a lasting lock-on may open the eye.
#include "character/act/blackboard.h"
#include "act/group_bc_keys.h"
#include "act/group_c/nure_miko/nure_miko_leaves.h"
#include "act/group_c/nure_miko/nure_miko_names.h"
#include "act/group_c/nure_miko/nure_miko_node_steps.h"
#include "act/group_c/nure_miko/nure_miko_selectors.h"
#include "qmgl/core/math/random_index.h"
#include "qmgl/core/math/saturate_int.h"
#include "qmx/math/random.h"

namespace CharacterAct::NURE_MIKO_ComBehavior {
namespace {

// A stun in the show-eye mode floors the character for 10-12 s.
constexpr DrawSpan kDownTime{2.0f, 10.0f};
// The reactions' and grapples' time limit.
constexpr float kReactionTime = 10.0f;
// The warp after a dance: 0.5 s, 150-200 units, +-25 degrees.
constexpr float kKaguraWarpTime = 0.5f;
constexpr DrawSpan kKaguraWarpDistance{50.0f, 150.0f};
constexpr DrawSpan kKaguraWarpBearing{50.0f, -25.0f};
// The stand after it: 0.4-0.6 s (the span's width taken in single precision).
constexpr float kKaguraStandShortest = 0.4f;
constexpr float kKaguraStandLongest = 0.6f;
// The closing attack of a dance.
constexpr float kKaguraAttackTime = 30.0f;
// The eye stays open this long at most.
constexpr float kShowEyeTime = 30.0f;
// The eye's chance: 1% per locked decision and the hit points lost, each
// at most this.
constexpr float kLockOnChancePerDecision = 0.01f;
constexpr float kLockOnChanceCap = 0.9f;
// Two ways: which of the two variants of a reaction.
constexpr int32_t kTwoWays = 2;
// The distances within which a dance closes with an attack or a grapple.
constexpr float kKaguraAttackReach = 300.0f;
constexpr float kKaguraGrappleReach = 350.0f;

bool IsState(const Act::Blackboard& blackboard, int32_t state)
{
    return blackboard.FindInt(KeysBC::MoveState) == state;
}



}  // namespace

bool CHECK_STATUS::Check(Act::Blackboard& blackboard) { return blackboard.FindFloat(KeysBC::MoveTime) > 0.0f; }

int32_t CHECK_STATUS::Run(Act::Blackboard& blackboard)
{
    if (blackboard.GetBool(KeysBC::ShotHit))
        return Act::kBehaviorFailure;
    if (blackboard.GetBool(KeysBC::LockedOn)) {
        int32_t& locked = blackboard.GetInt(KeysBC::ActionRepeatCount);
        // A lock-on that never lets go must not wrap the count negative.
        locked = Math::AddClamped(locked, 1);
    }
    return Act::kBehaviorSuccess;
}

bool DAMAGE_REACTION_L::Check(Act::Blackboard& blackboard) { return blackboard.FindBool(KeysBC::Stunned); }

int32_t DAMAGE_REACTION_L::Run(Act::Blackboard& blackboard)
{
    int32_t& mode = blackboard.GetInt(KeysBC::Mode);
    if (mode == NureMode::SHOW_EYE) {
        RequestState(blackboard, NureState::DOWN, Draw(kDownTime));
        mode = NureMode::COMBAT;
        return Act::kBehaviorSuccess;
    }
    const int32_t state = Math::RandomIndex(kTwoWays) == 0 ? NureState::DAMAGE_REACTION_L2 : NureState::DAMAGE_REACTION_L;
    RequestState(blackboard, state, kReactionTime);
    return Act::kBehaviorSuccess;
}

bool DEAD_REACTION::Check(Act::Blackboard& blackboard) { return blackboard.FindInt(KeysBC::HitPoints) == 0; }

int32_t DEAD_REACTION::Run(Act::Blackboard& blackboard)
{
    const int32_t state = Math::RandomIndex(kTwoWays) == 0 ? NureState::DEAD_REACTION2 : NureState::DEAD_REACTION;
    RequestState(blackboard, state, kReactionTime);
    return Act::kBehaviorSuccess;
}

bool DAMAGE_REACTION_S::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindBool(KeysBC::ShotHit) && !blackboard.FindBool(KeysBC::Stunned);
}

// A plain hit: the current move state goes on.
int32_t DAMAGE_REACTION_S::Run(Act::Blackboard&) { return Act::kBehaviorSuccess; }

bool KAGURA_TRANSITION::Check(Act::Blackboard& blackboard)
{
    const int32_t state = blackboard.FindInt(KeysBC::MoveState);
    return state >= NureState::KAGURA_A && state <= NureState::KAGURA_C;
}

int32_t KAGURA_WARP::Run(Act::Blackboard& blackboard)
{
    RequestState(blackboard, NureState::KAGURA_WARP, kKaguraWarpTime);
    const float distance = Draw(kKaguraWarpDistance);
    RequestPlacement(blackboard, distance, Draw(kKaguraWarpBearing));
    return Act::kBehaviorSuccess;
}

bool KAGURA_WARP_TRANSITION::Check(Act::Blackboard& blackboard) { return IsState(blackboard, NureState::KAGURA_WARP); }

int32_t KAGURA_STAND::Run(Act::Blackboard& blackboard)
{
    constexpr float kWidth = kKaguraStandLongest - kKaguraStandShortest;
    RequestState(blackboard, NureState::KAGURA_STAND, kKaguraStandShortest + qmx::math::RandomFloat() * kWidth);
    return Act::kBehaviorSuccess;
}

bool KAGURA_STAND_TRANSITION::Check(Act::Blackboard& blackboard)
{
    return IsState(blackboard, NureState::KAGURA_STAND);
}

bool KAGURA_ATTACK::Check(Act::Blackboard& blackboard) { return IsFreeWithin(blackboard, kKaguraAttackReach); }

int32_t KAGURA_ATTACK::Run(Act::Blackboard& blackboard)
{
    return StartAttack(blackboard, NureState::KAGURA_ATTACK, kKaguraAttackTime);
}

bool KAGURA_GRAPPLE::Check(Act::Blackboard& blackboard) { return IsFreeWithin(blackboard, kKaguraGrappleReach); }

int32_t KAGURA_GRAPPLE::Run(Act::Blackboard& blackboard)
{
    return StartAttack(blackboard, NureState::KAGURA_GRAPPLE, kReactionTime);
}

bool ATTACK_TRANSITION::Check(Act::Blackboard& blackboard) { return IsState(blackboard, NureState::ATTACK); }

bool WARP_TRANSITION::Check(Act::Blackboard& blackboard)
{
    const int32_t state = blackboard.FindInt(KeysBC::MoveState);
    return state == NureState::MOVE_WARP || state == NureState::WARP_RANDOM;
}

int32_t WARP_TRANSITION::Run(Act::Blackboard& blackboard)
{
    int32_t& kagura = blackboard.GetInt(KeysBC::ModeCounter);
    kagura = Math::AddClamped(kagura, 1);
    return RandomBehaviorSelector::Run(blackboard);
}

bool LOCKON_REACT::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindInt(KeysBC::MoveState) != NureState::SHOW_EYE && blackboard.FindBool(KeysBC::LockedOn);
}

int32_t LOCKON_REACT::Run(Act::Blackboard& blackboard)
{
    float p = static_cast<float>(blackboard.GetInt(KeysBC::ActionRepeatCount)) * kLockOnChancePerDecision;
    if (p < 0.0f)
        p = 0.0f;
    if (p >= kLockOnChanceCap)
        p = kLockOnChanceCap;
    float q = 1.0f - blackboard.GetFloat(KeysBC::HitPointRatio);
    if (q >= kLockOnChanceCap)
        q = kLockOnChanceCap;
    if (qmx::math::RandomFloat() < p * q)
        return PriorityBehaviorSelector::Run(blackboard);
    return Act::kBehaviorFailure;
}

int32_t SHOW_EYE::Run(Act::Blackboard& blackboard)
{
    RequestState(blackboard, NureState::SHOW_EYE, kShowEyeTime);
    blackboard.GetInt(KeysBC::ActionCounter) = 0;
    blackboard.GetInt(KeysBC::ActionRepeatCount) = 0;
    blackboard.GetInt(KeysBC::Mode) = NureMode::SHOW_EYE;
    return Act::kBehaviorSuccess;
}

}  // namespace CharacterAct::NURE_MIKO_ComBehavior
