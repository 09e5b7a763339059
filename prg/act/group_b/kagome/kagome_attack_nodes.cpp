// KAGOME's attacks, grapples and warps: the attack leaves start only while
// no other enemy attacks the player and reset the attack urge; the warp
// leaves choose where around the target KAGOME reappears and reset the
// warp pressure.
#include "character/act/blackboard.h"
#include "act/group_b/kagome/kagome_leaves.h"
#include "act/group_b/kagome/kagome_names.h"
#include "act/group_b/kagome/kagome_node_steps.h"
#include "act/group_bc_keys.h"

namespace CharacterAct::KAGOME_ComBehavior {
namespace {

// Writhing lasts 7-10 s.
constexpr DrawSpan kWritheTime{3.0f, 7.0f};
// A downed target within this distance is grappled.
constexpr float kDownGrappleDistance = 600.0f;
// Below this horizontal distance an attack is followed by a warp away.
constexpr float kAttackRetreatDistance = 400.0f;
// The bearing of the warp away after an attack: +-30 degrees.
constexpr DrawSpan kRetreatBearing{60.0f, -30.0f};

// An attack or grapple that ends itself: the urge is spent.
int32_t StartAttack(Act::Blackboard& blackboard, int32_t state)
{
    RequestState(blackboard, state, kLongTimeLimit);
    blackboard.GetInt(KeysBC::ActionCounter) = 0;
    return Act::kBehaviorSuccess;
}

// A warp to a point around the target at a drawn distance and height (the
// movement root picks the bearing); `resetsPressure` spends the warp
// pressure.
int32_t StartWarp(Act::Blackboard& blackboard, int32_t state, const DrawSpan& distance, const DrawSpan& height,
                  bool resetsPressure)
{
    RequestState(blackboard, state, WarpTime(blackboard));
    blackboard.GetFloat(KeysBC::MoveDistance) = Draw(distance);
    blackboard.GetFloat(KeysBC::MoveHeight) = Draw(height);
    if (resetsPressure)
        blackboard.GetInt(KeysBC::ModeCounter) = 0;
    return Act::kBehaviorSuccess;
}

}  // namespace

bool FreeAttackerLeaf::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindUInt(KeysBC::OtherAttackerCount) == 0;
}

int32_t CHASE_ATTACK::Run(Act::Blackboard& blackboard) { return StartAttack(blackboard, KagomeState::ATTACK); }
int32_t DASH_ATTACK::Run(Act::Blackboard& blackboard) { return StartAttack(blackboard, KagomeState::DASH_ATTACK); }
int32_t HAIR_ATTACK::Run(Act::Blackboard& blackboard) { return StartAttack(blackboard, KagomeState::HAIR_ATTACK); }
int32_t WARP_LIE_GRAPPLE::Run(Act::Blackboard& blackboard)
{
    return StartAttack(blackboard, KagomeState::WARP_LIE_GRAPPLE);
}
int32_t WARP_UPSIDEDOWN_GRAPPLE::Run(Act::Blackboard& blackboard)
{
    return StartAttack(blackboard, KagomeState::WARP_UPSIDEDOWN_GRAPPLE);
}

int32_t WARP_CHASE_ATTACK::Run(Act::Blackboard& blackboard)
{
    return StartWarp(blackboard, KagomeState::WARP_ATTACK, kNearWarpDistance, kNearWarpHeight, false);
}

int32_t WARP_DASH_ATTACK::Run(Act::Blackboard& blackboard)
{
    return StartWarp(blackboard, KagomeState::WARP_DASH_ATTACK, kFarWarpDistance, kFarWarpHeight, false);
}

int32_t WARP_RANDOM_S::Run(Act::Blackboard& blackboard)
{
    return StartWarp(blackboard, KagomeState::WARP_RANDOM, kCloseWarpDistance, kCloseWarpHeight, true);
}

int32_t WARP_RANDOM_M::Run(Act::Blackboard& blackboard)
{
    return StartWarp(blackboard, KagomeState::WARP_RANDOM, kNearWarpDistance, kNearWarpHeight, true);
}

int32_t WARP_RANDOM_L::Run(Act::Blackboard& blackboard)
{
    return StartWarp(blackboard, KagomeState::WARP_RANDOM, kFarWarpDistance, kFarWarpHeight, true);
}

int32_t WARP_DISTURB::Run(Act::Blackboard& blackboard)
{
    RequestState(blackboard, KagomeState::WARP_DISTURB, kLongTimeLimit);
    return Act::kBehaviorSuccess;
}

int32_t WARP_FAKE::Run(Act::Blackboard& blackboard)
{
    RequestFakeWarp(blackboard);
    blackboard.GetInt(KeysBC::ModeCounter) = 0;
    return Act::kBehaviorSuccess;
}

int32_t WRITHE::Run(Act::Blackboard& blackboard)
{
    RequestState(blackboard, KagomeState::WRITHE, Draw(kWritheTime));
    return Act::kBehaviorSuccess;
}

bool DOWN_GRAPPLE::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindUInt(KeysBC::OtherAttackerCount) == 0 &&
           blackboard.FindFloat(KeysBC::DistanceToTarget) < kDownGrappleDistance &&
           blackboard.FindBool(KeysBC::TargetDown);
}

int32_t DOWN_GRAPPLE::Run(Act::Blackboard& blackboard) { return StartAttack(blackboard, KagomeState::DOWN_GRAPPLE); }

bool ATTACK_TRANSITION::Check(Act::Blackboard& blackboard)
{
    const int32_t state = blackboard.FindInt(KeysBC::MoveState);
    return state >= KagomeState::ATTACK && state <= KagomeState::HAIR_ATTACK;
}

int32_t ATTACK_TRANSITION::Run(Act::Blackboard& blackboard)
{
    if (blackboard.GetFloat(KeysBC::HorizontalDistanceToTarget) >= kAttackRetreatDistance)
        return Act::kBehaviorFailure;
    RequestState(blackboard, KagomeState::WARP_RANDOM, WarpTime(blackboard));
    blackboard.GetFloat(KeysBC::MoveDistance) = Draw(kFarWarpDistance);
    blackboard.GetFloat(KeysBC::MoveHeight) = Draw(kFarWarpHeight);
    blackboard.GetFloat(KeysBC::MoveAngle) = Draw(kRetreatBearing);
    return Act::kBehaviorSuccess;
}

}  // namespace CharacterAct::KAGOME_ComBehavior
