// KAGOME's status and reaction nodes: a running move state holds the
// decision, shots, stuns and death interrupt it, and the follow-ups after
// reactions, writhing and warps.
#include "character/act/blackboard.h"
#include "act/group_b/kagome/kagome_leaves.h"
#include "act/group_b/kagome/kagome_names.h"
#include "act/group_b/kagome/kagome_node_steps.h"
#include "act/group_b/kagome/kagome_selectors.h"
#include "act/group_bc_keys.h"
#include "qmgl/core/math/saturate_int.h"

namespace CharacterAct::KAGOME_ComBehavior {
namespace {

// Closer than this (horizontally) a move or stand turns into a warp.
constexpr float kTooCloseDistance = 130.0f;
// The pain of a savage KAGOME hit by a special shot: 10-12 s.
constexpr DrawSpan kPainTime{2.0f, 10.0f};
// A shot hit raises the attack urge.
constexpr int32_t kShotAttackUrge = 50;
// The barrier rise after a reaction: time, distance and height, bearing +-20.
constexpr float kBarrierRiseTime = 4.0f;
constexpr float kBarrierRiseDistance = 600.0f;
constexpr float kBarrierRiseHeight = 150.0f;
constexpr DrawSpan kBarrierRiseBearing{40.0f, -20.0f};
// The drift aside after a reaction: 5-9 s.
constexpr DrawSpan kDamageMoveTime{4.0f, 5.0f};
// The fast rise after writhing: time 4, 500-700 units, 90-180 high.
constexpr float kFastRiseTime = 4.0f;
// Even odds: one way of two.
constexpr int32_t kTwoWays = 2;
// A warp that follows a warp is a fake one time in eight.
constexpr int32_t kFakeChainWays = 8;
// The counter-attack's grapple warps' weight in the savage mode (the two
// attack warps keep the built weight).
constexpr int32_t kSavageGrappleWeight = 2;

// Moves and stands that a too close target turns into a warp.
bool IsMoveOrStand(int32_t state)
{
    return state == KagomeState::STAND || (state >= KagomeState::TURN_LEFT && state <= KagomeState::MOVE_RIGHT);
}

// The states a shot hit does not interrupt with a counter-attack: the two
// reactions, the barrier rise, the attacks and grapples.
bool IsCounterProof(int32_t state)
{
    return state == KagomeState::MORROW_REACTION || state == KagomeState::DAMAGE_REACTION ||
           state == KagomeState::WARP_FAST_RISE_BARRIER ||
           (state >= KagomeState::ATTACK && state <= KagomeState::HAIR_ATTACK);
}

}  // namespace

bool CHECK_STATUS::Check(Act::Blackboard& blackboard) { return blackboard.FindFloat(KeysBC::MoveTime) > 0.0f; }

int32_t CHECK_STATUS::Run(Act::Blackboard& blackboard)
{
    if (blackboard.GetBool(KeysBC::ShotHit))
        return Act::kBehaviorFailure;
    if (blackboard.GetFloat(KeysBC::HorizontalDistanceToTarget) >= kTooCloseDistance)
        return Act::kBehaviorSuccess;
    if (IsMoveOrStand(blackboard.GetInt(KeysBC::MoveState))) {
        RequestState(blackboard, KagomeState::WARP_RANDOM, WarpTime(blackboard));
        blackboard.GetFloat(KeysBC::MoveDistance) = Draw(kNearWarpDistance);
        blackboard.GetFloat(KeysBC::MoveHeight) = Draw(kNearWarpHeight);
    }
    return Act::kBehaviorSuccess;
}

bool MORROW_REACTION::Check(Act::Blackboard& blackboard) { return blackboard.FindBool(KeysBC::MorrowShot); }

int32_t MORROW_REACTION::Run(Act::Blackboard& blackboard)
{
    if (blackboard.GetInt(KeysBC::Mode) == KagomeMode::SAVAGE && blackboard.GetInt(KeysBC::HitPoints) > 0)
        RequestState(blackboard, KagomeState::PAIN, Draw(kPainTime));
    else
        RequestState(blackboard, KagomeState::MORROW_REACTION, kLongTimeLimit);
    return Act::kBehaviorSuccess;
}

bool DAMAGE_REACTION::Check(Act::Blackboard& blackboard) { return blackboard.FindBool(KeysBC::Stunned); }

int32_t DAMAGE_REACTION::Run(Act::Blackboard& blackboard)
{
    RequestState(blackboard, KagomeState::DAMAGE_REACTION, kLongTimeLimit);
    return Act::kBehaviorSuccess;
}

bool DEAD_REACTION::Check(Act::Blackboard& blackboard) { return blackboard.FindInt(KeysBC::HitPoints) == 0; }

int32_t DEAD_REACTION::Run(Act::Blackboard& blackboard)
{
    RequestState(blackboard, KagomeState::DEAD_REACTION, kLongTimeLimit);
    return Act::kBehaviorSuccess;
}

bool DAMAGE_REACTION_S::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindBool(KeysBC::ShotHit) && !blackboard.FindBool(KeysBC::Stunned);
}

int32_t DAMAGE_REACTION_S::Run(Act::Blackboard& blackboard)
{
    int32_t& urge = blackboard.GetInt(KeysBC::ActionCounter);
    urge = Math::AddClamped(urge, kShotAttackUrge);
    if (!IsCounterProof(blackboard.GetInt(KeysBC::MoveState)) && DrawOneIn(kTwoWays))
        RandomBehaviorSelector::Run(blackboard);
    return Act::kBehaviorSuccess;
}

bool COUNTER_ATTACK::Check(Act::Blackboard& blackboard) { return blackboard.FindUInt(KeysBC::OtherAttackerCount) == 0; }

int32_t COUNTER_ATTACK::Run(Act::Blackboard& blackboard)
{
    // The grapple warps join the counter-attack in the savage mode.
    const int32_t grapple = blackboard.GetInt(KeysBC::Mode) == KagomeMode::SAVAGE ? kSavageGrappleWeight : 0;
    Weigh({kBuiltWeight, kBuiltWeight, grapple, grapple});
    return RandomBehaviorSelector::Run(blackboard);
}

bool DAMAGE_REACTION_TRANSITION::Check(Act::Blackboard& blackboard)
{
    const int32_t state = blackboard.FindInt(KeysBC::MoveState);
    return state == KagomeState::MORROW_REACTION || state == KagomeState::DAMAGE_REACTION;
}

int32_t DAMAGE_REACTION_TRANSITION::Run(Act::Blackboard& blackboard)
{
    if (blackboard.GetInt(KeysBC::Mode) != KagomeMode::ANGRY)
        return RandomBehaviorSelector::Run(blackboard);
    RequestState(blackboard, KagomeState::WARP_FAST_RISE_BARRIER, kBarrierRiseTime);
    blackboard.GetFloat(KeysBC::MoveDistance) = kBarrierRiseDistance;
    blackboard.GetFloat(KeysBC::MoveHeight) = kBarrierRiseHeight;
    blackboard.GetFloat(KeysBC::MoveAngle) = Draw(kBarrierRiseBearing);
    return Act::kBehaviorSuccess;
}

int32_t DAMAGE_MOVE_LEFT::Run(Act::Blackboard& blackboard)
{
    RequestState(blackboard, KagomeState::MOVE_LEFT, Draw(kDamageMoveTime));
    return Act::kBehaviorSuccess;
}

int32_t DAMAGE_MOVE_RIGHT::Run(Act::Blackboard& blackboard)
{
    RequestState(blackboard, KagomeState::MOVE_RIGHT, Draw(kDamageMoveTime));
    return Act::kBehaviorSuccess;
}

bool WRITHE_TRANSITION::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindInt(KeysBC::MoveState) == KagomeState::WRITHE;
}

int32_t WARP_FAST_RISE::Run(Act::Blackboard& blackboard)
{
    RequestState(blackboard, KagomeState::WARP_FAST_RISE, kFastRiseTime);
    blackboard.GetFloat(KeysBC::MoveDistance) = Draw(kFarWarpDistance);
    blackboard.GetFloat(KeysBC::MoveHeight) = Draw(kFarWarpHeight);
    blackboard.GetFloat(KeysBC::MoveAngle) = Draw(kAnyBearing);
    blackboard.GetInt(KeysBC::ModeCounter) = 0;
    return Act::kBehaviorSuccess;
}

bool WARP_TRANSITION::Check(Act::Blackboard& blackboard)
{
    const int32_t state = blackboard.FindInt(KeysBC::MoveState);
    return state >= KagomeState::WARP_RANDOM && state <= KagomeState::WARP_DISTURB;
}

int32_t WARP_TRANSITION::Run(Act::Blackboard& blackboard)
{
    switch (blackboard.GetInt(KeysBC::MoveState)) {
    case KagomeState::WARP_RANDOM:
    case KagomeState::WARP_FAST_RISE:
    case KagomeState::WARP_FAKE:
        if (DrawOneIn(kFakeChainWays)) {
            RequestFakeWarp(blackboard);
        } else {
            RequestState(blackboard, KagomeState::STAND, StandTime(blackboard));
        }
        break;
    case KagomeState::WARP_FAST_RISE_BARRIER:
        RequestState(blackboard, KagomeState::STAND, StandTime(blackboard));
        break;
    case KagomeState::WARP_ATTACK:
        RequestState(blackboard, KagomeState::ATTACK, kLongTimeLimit);
        break;
    case KagomeState::WARP_DASH_ATTACK:
        RequestState(blackboard, KagomeState::DASH_ATTACK, kLongTimeLimit);
        break;
    case KagomeState::WARP_LIE_GRAPPLE:
        RequestState(blackboard, KagomeState::LIE_GRAPPLE, kLongTimeLimit);
        break;
    case KagomeState::WARP_UPSIDEDOWN_GRAPPLE:
        RequestState(blackboard, KagomeState::UPSIDEDOWN_GRAPPLE, kLongTimeLimit);
        break;
    default:  // WARP_DISTURB: one of the two grapple warps, never itself again
        RequestState(blackboard,
                     DrawOneIn(kTwoWays) ? KagomeState::WARP_LIE_GRAPPLE : KagomeState::WARP_UPSIDEDOWN_GRAPPLE,
                     kLongTimeLimit);
        break;
    }
    return Act::kBehaviorSuccess;
}

}  // namespace CharacterAct::KAGOME_ComBehavior
