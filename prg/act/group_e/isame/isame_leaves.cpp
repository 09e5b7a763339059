// ISAME's act-request leaves: the act, its time limit and the urges and
// warp parameters each one writes. r draws are taken in the order the
// values are written.
#include <cmath>

#include "character/act/blackboard.h"
#include "act/group_e/group_e_family_steps.h"
#include "act/group_e/group_e_keys.h"
#include "act/group_e/isame/isame_nodes.h"
#include "qmx/math/random.h"

namespace CharacterAct::ISAME_ComBehavior {
namespace {

using GroupE::RequestAct;

// Acts the move controller ends: a long bound.
constexpr float kUntilEnded = 999.0f;
// Three or more hit hard together go down for 10 + 5 r.
constexpr uint32_t kDownTogether = 3;
constexpr float kDownBase = 10.0f;
constexpr float kDownSpread = 5.0f;
// Stands last |kAngleFromTargetSigned| / 90 + 1.5.
constexpr float kStandDegrees = 90.0f;
constexpr float kStandBase = 1.5f;
// The random warp: 1.5 + 1.5 r, 450 + 150 r away, 270 r - 135 around,
// 100 r up.
constexpr float kWarpTimeBase = 1.5f;
constexpr float kWarpTimeSpread = 1.5f;
constexpr float kWarpDistanceBase = 450.0f;
constexpr float kWarpDistanceSpread = 150.0f;
constexpr float kWarpAngleSpread = 270.0f;
constexpr float kWarpAngleBase = -135.0f;
constexpr float kWarpHeightSpread = 100.0f;
// The walks' limits.
constexpr float kMoveBackTime = 7.833f;
constexpr float kMoveToTargetTime = 7.833f;
constexpr float kMoveLeftTime = 5.667f;
constexpr float kMoveRightTime = 5.0f;
// The down grapple's reach.
constexpr float kDownGrappleReach = 500.0f;
// The rises: offset / 100 + 2; the descents: 1 - offset / 150, taken when
// the target lies steeper below than 1.5 : 1.
constexpr float kRiseDivisor = 100.0f;
constexpr float kRiseBase = 2.0f;
constexpr float kSinkDivisor = 150.0f;
constexpr float kSinkBase = 1.0f;
constexpr float kSinkSlope = -1.5f;
// Overlap: another counted character nearer than this.
constexpr float kOverlapReach = 30.0f;
constexpr float kFrontWithin = 45.0f;
constexpr float kSideWithin = 135.0f;
constexpr float kBackOffBase = 2.0f;
constexpr float kSideStepBase = 3.0f;
constexpr float kOverlapSpread = 2.0f;

bool NoOtherAttacker(const Act::Blackboard& bb) { return bb.FindUInt(KeysE::kAttackSlotWait) == 0; }

}  // namespace

template <int32_t AttackAct>
bool AttackLeaf<AttackAct>::Check(Act::Blackboard& bb)
{
    return NoOtherAttacker(bb);
}

template <int32_t AttackAct>
int32_t AttackLeaf<AttackAct>::Run(Act::Blackboard& bb)
{
    RequestAct(bb, AttackAct, kUntilEnded);
    bb.GetInt(KeysE::kAttackUrge) = 0;
    GroupE::RaiseUrge(bb, KeysE::kKindState, 1);
    return Act::kBehaviorSuccess;
}

template class AttackLeaf<IsameAct::ATTACK>;
template class AttackLeaf<IsameAct::FLY_ATTACK1>;
template class AttackLeaf<IsameAct::FLY_ATTACK2>;
template class AttackLeaf<IsameAct::FLY_ATTACK3>;
template class AttackLeaf<IsameAct::HAND_GRAPPLE>;
template class AttackLeaf<IsameAct::WATER_GRAPPLE>;

bool DAMAGE_REACTION_X3::Check(Act::Blackboard& bb)
{
    return bb.FindBool(KeysE::kLargeDamage) && bb.FindInt(KeysE::kHitPoints) >= 1 &&
           bb.FindUInt(KeysE::kSameTypeLargeDamageCount) >= kDownTogether;
}

int32_t DAMAGE_REACTION_X3::Run(Act::Blackboard& bb)
{
    RequestAct(bb, IsameAct::DOWN, kDownBase + kDownSpread * qmx::math::RandomFloat());
    return Act::kBehaviorSuccess;
}

int32_t MORROW_REACTION::Run(Act::Blackboard& bb)
{
    RequestAct(bb, IsameAct::MORROW_REACTION, kUntilEnded);
    return Act::kBehaviorSuccess;
}

int32_t DAMAGE_REACTION_L::Run(Act::Blackboard& bb)
{
    // The draw is made even when the grasp decides.
    const bool second = static_cast<int32_t>(2.0f * qmx::math::RandomFloat()) != 0;
    const bool l2 = second || bb.FindInt(KeysE::kAct) == IsameAct::GRASP;
    RequestAct(bb, l2 ? IsameAct::DAMAGE_REACTION_L2 : IsameAct::DAMAGE_REACTION_L, kUntilEnded);
    return Act::kBehaviorSuccess;
}

int32_t DEAD_REACTION::Run(Act::Blackboard& bb)
{
    RequestAct(bb, IsameAct::DEAD_REACTION, kUntilEnded);
    return Act::kBehaviorSuccess;
}

bool DAMAGE_REACTION_S::Check(Act::Blackboard& bb) { return GroupE::HasSmallHitOnly(bb); }

int32_t DAMAGE_REACTION_S::Run(Act::Blackboard&) { return Act::kBehaviorSuccess; }

int32_t STAND::Run(Act::Blackboard& bb)
{
    RequestAct(bb, IsameAct::STAND, std::fabs(bb.FindFloat(KeysE::kAngleFromTargetSigned)) / kStandDegrees + kStandBase);
    return Act::kBehaviorSuccess;
}

int32_t WATER_APPEAR::Run(Act::Blackboard& bb)
{
    RequestAct(bb, IsameAct::WATER_APPEAR, kUntilEnded);
    return Act::kBehaviorSuccess;
}

int32_t WATER_DIVE::Run(Act::Blackboard& bb)
{
    RequestAct(bb, IsameAct::WATER_DIVE, kUntilEnded);
    return Act::kBehaviorSuccess;
}

int32_t WARP_RANDOM::Run(Act::Blackboard& bb)
{
    RequestAct(bb, IsameAct::WARP_RANDOM, kWarpTimeBase + kWarpTimeSpread * qmx::math::RandomFloat());
    const float distance = kWarpDistanceBase + kWarpDistanceSpread * qmx::math::RandomFloat();
    const float angle = kWarpAngleSpread * qmx::math::RandomFloat() + kWarpAngleBase;
    const float height = kWarpHeightSpread * qmx::math::RandomFloat();
    bb.GetFloat(KeysE::kWarpDistance) = distance;
    bb.GetFloat(KeysE::kWarpAngle) = angle;
    bb.GetFloat(KeysE::kWarpHeight) = height;
    bb.GetInt(KeysE::kKindState) = 0;
    return Act::kBehaviorSuccess;
}

int32_t MOVE_BACK::Run(Act::Blackboard& bb)
{
    RequestAct(bb, IsameAct::MOVE_BACK, kMoveBackTime);
    return Act::kBehaviorSuccess;
}

int32_t MOVE_TO_TARGET::Run(Act::Blackboard& bb)
{
    RequestAct(bb, IsameAct::MOVE_TO_TARGET, kMoveToTargetTime);
    return Act::kBehaviorSuccess;
}

int32_t MOVE_LEFT::Run(Act::Blackboard& bb)
{
    RequestAct(bb, IsameAct::MOVE_LEFT, kMoveLeftTime);
    return Act::kBehaviorSuccess;
}

int32_t MOVE_RIGHT::Run(Act::Blackboard& bb)
{
    RequestAct(bb, IsameAct::MOVE_RIGHT, kMoveRightTime);
    return Act::kBehaviorSuccess;
}

bool OVERLAP_CHECK::Check(Act::Blackboard& bb)
{
    return bb.FindUInt(KeysE::kCountedCount) > 1 && bb.FindFloat(KeysE::kNearestOtherDistance) < kOverlapReach;
}

int32_t OVERLAP_CHECK::Run(Act::Blackboard& bb)
{
    const float a = bb.FindFloat(KeysE::kNearestOtherAngle);
    if (a > -kFrontWithin && a < kFrontWithin) {
        RequestAct(bb, IsameAct::MOVE_BACK, kBackOffBase + kOverlapSpread * qmx::math::RandomFloat());
        return Act::kBehaviorSuccess;
    }
    int32_t act = IsameAct::MOVE_TO_TARGET;
    if (a >= kFrontWithin && a < kSideWithin)
        act = IsameAct::MOVE_LEFT;
    else if (a > -kSideWithin && a <= -kFrontWithin)
        act = IsameAct::MOVE_RIGHT;
    RequestAct(bb, act, kSideStepBase + kOverlapSpread * qmx::math::RandomFloat());
    return Act::kBehaviorSuccess;
}

bool DOWN_GRAPPLE::Check(Act::Blackboard& bb)
{
    return NoOtherAttacker(bb) && bb.FindFloat(KeysE::kTargetDistance) < kDownGrappleReach &&
           bb.FindBool(KeysE::kTargetDown);
}

int32_t DOWN_GRAPPLE::Run(Act::Blackboard& bb)
{
    RequestAct(bb, IsameAct::DOWN_GRAPPLE, kUntilEnded);
    bb.GetInt(KeysE::kAttackUrge) = 0;
    GroupE::RaiseUrge(bb, KeysE::kKindState, 1);
    return Act::kBehaviorSuccess;
}

bool BUDDY_GRAPPLE::Check(Act::Blackboard& bb)
{
    const int32_t mode = bb.FindInt(KeysE::kMode);
    return mode != IsameMode::HAND_CALL && mode != IsameMode::HAND_READY && GroupE::PassesBuddyGrapple(bb);
}

bool MOVE_UP::Check(Act::Blackboard& bb) { return bb.FindFloat(KeysE::kTargetHeightOffset) > 0.0f; }

int32_t MOVE_UP::Run(Act::Blackboard& bb)
{
    RequestAct(bb, IsameAct::MOVE_UP, bb.FindFloat(KeysE::kTargetHeightOffset) / kRiseDivisor + kRiseBase);
    return Act::kBehaviorSuccess;
}

bool MOVE_DOWN::Check(Act::Blackboard& bb)
{
    return bb.FindFloat(KeysE::kTargetFlatDistance) < kSinkSlope * bb.FindFloat(KeysE::kTargetHeightOffset);
}

int32_t MOVE_DOWN::Run(Act::Blackboard& bb)
{
    RequestAct(bb, IsameAct::MOVE_DOWN, kSinkBase - bb.FindFloat(KeysE::kTargetHeightOffset) / kSinkDivisor);
    return Act::kBehaviorSuccess;
}

}  // namespace CharacterAct::ISAME_ComBehavior
