// HAKOME_G's own combat-tree leaves (hakome_g_leaves.h).
#include "act/group_f/hakome_g/hakome_g_leaves.h"

#include "character/act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "act/group_f/group_f_numbers.h"
#include "qmx/math/random.h"

namespace CharacterAct::HAKOME_G_ComBehavior {
namespace {

namespace K = KeysF;
namespace A = GroupF::HakomeGAct;

// A long limit that only the movement root's end request cuts short.
constexpr float kLongTimer = 999.0f;
// The stand after a grasp.
constexpr float kGraspStandTimer = 0.01f;
// The down grapple reaches a lying target within this distance.
constexpr float kDownGrappleReach = 500.0f;
// The box lasts 10 s plus up to 5.
constexpr float kInboxTimer = 10.0f;
constexpr float kInboxSpread = 5.0f;
// The attack warp: 400 from the target, within 20 degrees of its facing,
// 50 to 100 above the re-emergence height.
constexpr float kAttackWarpTimer = 2.0f;
constexpr float kAttackWarpAngleSpread = 40.0f;
constexpr float kAttackWarpAngleLow = -20.0f;
constexpr float kAttackWarpDistance = 400.0f;
constexpr float kAttackWarpLiftSpread = 50.0f;
constexpr float kAttackWarpLiftLow = 50.0f;
// The grapple warp: 200 straight in front of the target.
constexpr float kGrappleWarpDistance = 200.0f;
// The sideways moves: 2 to 5 s of drifting plus the motions' own lengths.
constexpr float kSidewaysSpread = 3.0f;
constexpr float kSidewaysLeast = 2.0f;
constexpr float kLeftMotionTime = 3.167f;
constexpr float kRightMotionTime = 6.333f;
// The rise and the descent: 3 to 4 s; the descent only well clear of the
// ground.
constexpr float kUpDownLeast = 3.0f;
constexpr float kDescentClearance = 170.0f;
// Seconds per degree the timers grow with the ghost's angle off the
// target's facing, and their least.
constexpr float kGrappleWarpDegrees = 180.0f;
constexpr float kStandDegrees = 90.0f;
constexpr float kStandLeast = 1.2f;

void Choose(Act::Blackboard& bb, int32_t act, float timer)
{
    bb.GetInt(K::CurrentAct) = act;
    bb.GetFloat(K::ActTimer) = timer;
}

// An attack or grapple: a long limit, the attack pressure spent and one
// more attack since the last reset.
int32_t ChooseAttack(Act::Blackboard& bb, int32_t act)
{
    Choose(bb, act, kLongTimer);
    bb.GetInt(K::AttackPressure) = 0;
    bb.GetInt(K::ResetCounter) += 1;
    return Act::kBehaviorSuccess;
}

float Draw() { return qmx::math::RandomFloat(); }

}  // namespace

bool FreeAttackerLeaf::Check(Act::Blackboard& blackboard) { return blackboard.FindUInt(K::EngagingCount) == 0; }

bool INBOX::Check(Act::Blackboard& blackboard)
{
    const int32_t act = blackboard.FindInt(K::CurrentAct);
    return (blackboard.FindBool(K::DamageHit) && act == A::ANGUISH) ||
           (blackboard.FindBool(K::MorrowHit) && act == A::INBOX);
}

int32_t INBOX::Run(Act::Blackboard& blackboard)
{
    Choose(blackboard, A::INBOX, kInboxTimer + kInboxSpread * Draw());
    blackboard.GetInt(K::SecondaryPressure) = 0;
    blackboard.GetInt(K::ResetCounter) = 0;
    return Act::kBehaviorSuccess;
}

bool GRASP_TRANSITION::Check(Act::Blackboard& blackboard) { return blackboard.FindInt(K::CurrentAct) == A::GRASP; }

int32_t GRASP_TRANSITION::Run(Act::Blackboard& blackboard)
{
    Choose(blackboard, A::STAND, kGraspStandTimer);
    return Act::kBehaviorSuccess;
}

bool FLYING_DOWN_GRAPPLE::Check(Act::Blackboard& blackboard)
{
    return FreeAttackerLeaf::Check(blackboard) && blackboard.FindFloat(K::TargetDistance) < kDownGrappleReach &&
           blackboard.FindBool(K::TargetDown);
}

int32_t FLYING_DOWN_GRAPPLE::Run(Act::Blackboard& blackboard) { return ChooseAttack(blackboard, A::FLYING_DOWN_GRAPPLE); }

bool MOVE_DOWN::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindFloat(K::GroundClearance) > kDescentClearance;
}

int32_t MOVE_DOWN::Run(Act::Blackboard& blackboard)
{
    Choose(blackboard, A::MOVE_DOWN, Draw() + kUpDownLeast);
    return Act::kBehaviorSuccess;
}

bool CHECKED_STAND::Check(Act::Blackboard& blackboard) { return blackboard.FindInt(K::CurrentAct) != A::STAND; }

int32_t CHECKED_STAND::Run(Act::Blackboard& blackboard)
{
    Choose(blackboard, A::STAND, blackboard.FindFloat(K::AngleFromTarget) / kStandDegrees + kStandLeast);
    return Act::kBehaviorSuccess;
}

int32_t FLYING_ATTACK::Run(Act::Blackboard& blackboard) { return ChooseAttack(blackboard, A::FLYING_ATTACK); }

int32_t STAND_GRAPPLE::Run(Act::Blackboard& blackboard) { return ChooseAttack(blackboard, A::STAND_GRAPPLE); }

int32_t CRAWL_GRAPPLE::Run(Act::Blackboard& blackboard) { return ChooseAttack(blackboard, A::CRAWL_GRAPPLE); }

int32_t FLYING_ATTACK_BACK::Run(Act::Blackboard& blackboard) { return ChooseAttack(blackboard, A::FLYING_ATTACK_BACK); }

int32_t FLYING_ATTACK_WARP::Run(Act::Blackboard& blackboard)
{
    Choose(blackboard, A::FLYING_ATTACK_WARP, kAttackWarpTimer);
    blackboard.GetFloat(K::ActAngle) = kAttackWarpAngleSpread * Draw() + kAttackWarpAngleLow;
    blackboard.GetFloat(K::ActDistance) = kAttackWarpDistance;
    blackboard.GetFloat(K::ActHeight) = kAttackWarpLiftSpread * Draw() + kAttackWarpLiftLow;
    return Act::kBehaviorSuccess;
}

int32_t CRAWL_GRAPPLE_WARP::Run(Act::Blackboard& blackboard)
{
    Choose(blackboard, A::CRAWL_GRAPPLE_WARP, blackboard.FindFloat(K::AngleFromTarget) / kGrappleWarpDegrees + 1.0f);
    blackboard.GetFloat(K::ActAngle) = 0.0f;
    blackboard.GetFloat(K::ActDistance) = kGrappleWarpDistance;
    blackboard.GetFloat(K::ActHeight) = 0.0f;
    return Act::kBehaviorSuccess;
}

int32_t CRAWL_TO_FLYING::Run(Act::Blackboard& blackboard)
{
    Choose(blackboard, A::CRAWL_TO_FLYING, kLongTimer);
    blackboard.GetInt(K::SecondaryPressure) = 0;
    blackboard.GetInt(K::ResetCounter) = 0;
    return Act::kBehaviorSuccess;
}

int32_t MOVE_LEFT::Run(Act::Blackboard& blackboard)
{
    Choose(blackboard, A::MOVE_LEFT, kSidewaysSpread * Draw() + kSidewaysLeast + kLeftMotionTime);
    return Act::kBehaviorSuccess;
}

int32_t MOVE_RIGHT::Run(Act::Blackboard& blackboard)
{
    Choose(blackboard, A::MOVE_RIGHT, kSidewaysSpread * Draw() + kSidewaysLeast + kRightMotionTime);
    return Act::kBehaviorSuccess;
}

int32_t MOVE_UP::Run(Act::Blackboard& blackboard)
{
    Choose(blackboard, A::MOVE_UP, Draw() + kUpDownLeast);
    return Act::kBehaviorSuccess;
}

}  // namespace CharacterAct::HAKOME_G_ComBehavior
