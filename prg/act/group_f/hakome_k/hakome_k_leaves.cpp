// HAKOME_K's own leaves: the attacks and the down grapple raise the
// attacks-since-reset count (ResetCounter) and clear the attack pressure;
// the attack warp, the rise and the box clear the warp pressure.
#include <cmath>

#include "character/act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "act/group_f/group_f_numbers.h"
#include "act/group_f/hakome_k/hakome_k_leaves.h"
#include "act/group_f/shared/group_f_kind_table.h"
#include "act/group_f/shared/node_steps.h"
#include "qmgl/core/math/saturate_int.h"
#include "qmx/math/random.h"

namespace CharacterAct::HAKOME_K_ComBehavior {
namespace {

namespace K = KeysF;
namespace A = GroupF::HakomeKAct;
using GroupF::kLongActTime;

// The down grapple reaches a lying target nearer than this.
constexpr float kDownGrappleReach = 600.0f;
// MOVE_DOWN only with this much air below.
constexpr float kDescentClearance = 170.0f;
// The attack warp: 400 away, within 20 degrees of the target's facing,
// 50 to 100 up; it stays away 1 s plus 1 s per 180 degrees behind her.
constexpr float kAttackWarpDistance = 400.0f;
constexpr float kAttackWarpSpread = 40.0f;
constexpr float kAttackWarpOffset = -20.0f;
constexpr float kAttackWarpLiftSpread = 50.0f;
constexpr float kAttackWarpLift = 50.0f;
constexpr float kAttackWarpPerDegree = 180.0f;
constexpr float kAttackWarpBase = 1.0f;
// The box lasts 10 to 15 s.
constexpr float kInboxTimeSpread = 5.0f;
constexpr float kInboxTime = 10.0f;
// The sideways moves last 3 to 6 s plus their stop motions; up and down 3 to 4 s.
constexpr float kSidewaysSpread = 3.0f;
constexpr float kSidewaysBase = 3.0f;
constexpr float kLeftStop = 3.167f;
constexpr float kRightStop = 6.333f;
constexpr float kUpDownBase = 3.0f;

float Draw() { return qmx::math::RandomFloat(); }

// An attack: the pressure starts over and the attack is counted.
void CountAttack(Act::Blackboard& bb)
{
    bb.GetInt(K::AttackPressure) = 0;
    int32_t& attacks = bb.GetInt(K::ResetCounter);
    attacks = Math::AddClamped(attacks, 1);
}

bool NoOtherAttacker(const Act::Blackboard& bb) { return bb.FindUInt(K::EngagingCount) == 0; }

}  // namespace

bool INBOX::Check(Act::Blackboard& blackboard)
{
    const int32_t act = blackboard.FindInt(K::CurrentAct);
    return (blackboard.FindBool(K::DamageHit) && act == A::FLYING_ATTACK_BACK) ||
           (blackboard.FindBool(K::MorrowHit) && act == A::INBOX);
}

int32_t INBOX::Run(Act::Blackboard& blackboard)
{
    GroupF::SetAct(blackboard, A::INBOX, kInboxTimeSpread * Draw() + kInboxTime);
    blackboard.GetInt(K::SecondaryPressure) = 0;
    blackboard.GetInt(K::ResetCounter) = 0;
    return Act::kBehaviorSuccess;
}

bool FLYING_ATTACK::Check(Act::Blackboard& blackboard) { return NoOtherAttacker(blackboard); }

int32_t FLYING_ATTACK::Run(Act::Blackboard& blackboard)
{
    GroupF::SetAct(blackboard, A::FLYING_ATTACK, kLongActTime);
    CountAttack(blackboard);
    return Act::kBehaviorSuccess;
}

bool FLYING_DOWN_GRAPPLE::Check(Act::Blackboard& blackboard)
{
    return NoOtherAttacker(blackboard) && blackboard.FindFloat(K::TargetDistance) < kDownGrappleReach &&
           blackboard.FindBool(K::TargetDown);
}

int32_t FLYING_DOWN_GRAPPLE::Run(Act::Blackboard& blackboard)
{
    GroupF::SetAct(blackboard, A::FLYING_DOWN_GRAPPLE, kLongActTime);
    CountAttack(blackboard);
    return Act::kBehaviorSuccess;
}

bool MOVE_DOWN::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindFloat(K::GroundClearance) > kDescentClearance;
}

int32_t MOVE_DOWN::Run(Act::Blackboard& blackboard)
{
    GroupF::SetAct(blackboard, A::MOVE_DOWN, Draw() + kUpDownBase);
    return Act::kBehaviorSuccess;
}

int32_t ATTACK_WARP::Run(Act::Blackboard& blackboard)
{
    GroupF::SetAct(blackboard, A::ATTACK_WARP,
                   GroupF::AngleBehindTime(blackboard, kAttackWarpPerDegree, kAttackWarpBase));
    blackboard.GetFloat(K::ActAngle) = kAttackWarpSpread * Draw() + kAttackWarpOffset;
    blackboard.GetFloat(K::ActDistance) = kAttackWarpDistance;
    blackboard.GetFloat(K::ActHeight) = kAttackWarpLiftSpread * Draw() + kAttackWarpLift;
    blackboard.GetInt(K::SecondaryPressure) = 0;
    blackboard.GetInt(K::ResetCounter) = 0;
    return Act::kBehaviorSuccess;
}

int32_t CRAWL_TO_FLYING::Run(Act::Blackboard& blackboard)
{
    GroupF::SetAct(blackboard, A::CRAWL_TO_FLYING, kLongActTime);
    blackboard.GetInt(K::SecondaryPressure) = 0;
    return Act::kBehaviorSuccess;
}

int32_t FLYING_ATTACK_BACK::Run(Act::Blackboard& blackboard)
{
    GroupF::SetAct(blackboard, A::FLYING_ATTACK_BACK, kLongActTime);
    CountAttack(blackboard);
    return Act::kBehaviorSuccess;
}

int32_t MOVE_LEFT::Run(Act::Blackboard& blackboard)
{
    GroupF::SetAct(blackboard, A::MOVE_LEFT, kSidewaysSpread * Draw() + kSidewaysBase + kLeftStop);
    return Act::kBehaviorSuccess;
}

int32_t MOVE_RIGHT::Run(Act::Blackboard& blackboard)
{
    GroupF::SetAct(blackboard, A::MOVE_RIGHT, kSidewaysSpread * Draw() + kSidewaysBase + kRightStop);
    return Act::kBehaviorSuccess;
}

int32_t MOVE_UP::Run(Act::Blackboard& blackboard)
{
    GroupF::SetAct(blackboard, A::MOVE_UP, Draw() + kUpDownBase);
    return Act::kBehaviorSuccess;
}

}  // namespace CharacterAct::HAKOME_K_ComBehavior
