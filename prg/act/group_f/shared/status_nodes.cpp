// Group F's status and companion nodes and the start-up root: GRASP holds
// the paired motion while the act link is engaged, CHECK_STATUS keeps an
// act while its timer lasts, the companion nodes let go of the companion
// and grapple her, SAFE_WARP brings a ghost back that the player has not
// seen for long or that is far above or below its target.
#include <initializer_list>

#include "character/act/blackboard.h"
#include "act/ghost_tree_helpers.h"
#include "act/group_f/group_f_keys.h"
#include "act/group_f/shared/group_f_kind_table.h"
#include "act/group_f/shared/group_f_shared_nodes.h"
#include "act/group_f/shared/node_steps.h"
#include "act/sensor_pass.h"
#include "qmx/math/random.h"

namespace CharacterAct::GroupF {
namespace {

// The companion is let go of at once.
constexpr float kBuddyToSafeTime = 0.1f;
// Move steps out of the player's sight before a safe warp: with the player
// in a flagged area of another room, and anywhere.
constexpr int32_t kSafeWarpStepsFlaggedArea = 90;
constexpr int32_t kSafeWarpStepsAnywhere = 240;
// A target farther above or below than this calls for a safe warp.
constexpr float kSafeWarpHeight = 500.0f;
// Move steps the companion must have been waited for before a grapple.
constexpr int32_t kBuddyGrappleSteps = 900;
// The companion must be nearer than this share of the player's distance.
constexpr float kBuddyNearShare = 0.5f;
// HAKOME_K grapples a target this close while it stands, turns or moves.
constexpr float kHakomeKGrappleDistance = 45.0f;
constexpr float kHakomeKGrappleTime = 0.1f;
// TOBIORI_K's reach: a target nearer than this may be attacked from a move away.
constexpr float kTobioriKReach = 200.0f;
// TOBIORI_K grapples from behind beyond this angle.
constexpr float kTobioriKBackAngle = 120.0f;

// HAKOME_K's status: a relocated ghost holds; a close target is grappled
// out of a stand, a turn or a move.
void HakomeKStatus(Act::Blackboard& blackboard)
{
    using namespace HakomeKAct;
    if (blackboard.FindBool(KeysF::Relocated))
        return;
    const int32_t act = blackboard.FindInt(KeysF::CurrentAct);
    const bool closing = IsOneOf(act, {STAND, TURN_LEFT, TURN_RIGHT, MOVE_TO_TARGET, MOVE_BACK, MOVE_LEFT, MOVE_RIGHT,
                                       MOVE_UP, MOVE_DOWN, CRAWL_TO_FLYING});
    if (closing && blackboard.FindFloat(KeysF::TargetHorizontalDistance) < kHakomeKGrappleDistance)
        SetAct(blackboard, FLYING_GRAPPLE, kHakomeKGrappleTime);
}

// TOBIORI_K's status: a close target is attacked out of a move away.
void TobioriKStatus(Act::Blackboard& blackboard)
{
    using namespace TobioriKAct;
    if (blackboard.FindFloat(KeysF::TargetHorizontalDistance) >= kTobioriKReach)
        return;
    if (!ActIsOneOf(blackboard, {MOVE_AWAY, TURN_LEFT_AWAY, TURN_RIGHT_AWAY}))
        return;
    int32_t act = STAND_GRAPPLE_BACK;
    if (blackboard.FindFloat(KeysF::TargetAngle) <= kTobioriKBackAngle)
        act = DrawWay(2) == 0 ? STAND_GRAPPLE_FRONT : ATTACK;
    SetAct(blackboard, act, kLongActTime);
}

}  // namespace

template <GroupFKind K>
bool GraspLeaf<K>::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindBool(KeysF::ActLinkBusy);
}

template <GroupFKind K>
int32_t GraspLeaf<K>::Run(Act::Blackboard& blackboard)
{
    SetAct(blackboard, RowOf(K).grasp, 0.0f);
    return Act::kBehaviorSuccess;
}

template <GroupFKind K>
bool BuddyGraspTransitionSelector<K>::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindInt(KeysF::CurrentAct) == RowOf(K).buddyGraspAct &&
           blackboard.FindInt(KeysF::TargetChoice) == Act::kTargetBuddy;
}

template <GroupFKind K>
int32_t BuddyToSafeLeaf<K>::Run(Act::Blackboard& blackboard)
{
    SetAct(blackboard, RowOf(K).buddyToSafe, kBuddyToSafeTime);
    return Act::kBehaviorSuccess;
}

template <GroupFKind K>
bool CheckStatusLeaf<K>::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindFloat(KeysF::ActTimer) > 0.0f;
}

template <GroupFKind K>
int32_t CheckStatusLeaf<K>::Run(Act::Blackboard& blackboard)
{
    if (blackboard.FindBool(KeysF::ShotHit))
        return Act::kBehaviorFailure;
    if constexpr (K == kHakomeK)
        HakomeKStatus(blackboard);
    else if constexpr (K == kTobioriK)
        TobioriKStatus(blackboard);
    return Act::kBehaviorSuccess;
}

template <GroupFKind K>
bool SafeWarpLeaf<K>::Check(Act::Blackboard& blackboard)
{
    const bool blocked = blackboard.FindBool(KeysF::PlayerSightBlocked);
    const int32_t steps = blackboard.FindInt(KeysF::StepsSinceSafeWarp);
    if (blackboard.FindBool(KeysF::PlayerAreaFlag) && !blackboard.FindBool(KeysF::SameRoomAsPlayer) && blocked &&
        steps > kSafeWarpStepsFlaggedArea)
        return true;
    if (blocked && steps > kSafeWarpStepsAnywhere)
        return true;
    const float height = blackboard.FindFloat(KeysF::TargetHeightOffset);
    return height > kSafeWarpHeight || height < -kSafeWarpHeight;
}

template <GroupFKind K>
int32_t SafeWarpLeaf<K>::Run(Act::Blackboard& blackboard)
{
    blackboard.GetInt(KeysF::CurrentAct) = RowOf(K).safeWarp;
    RandomizeWanderParameters(blackboard);
    return Act::kBehaviorSuccess;
}

template <GroupFKind K>
bool BuddyGrappleLeaf<K>::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindInt(KeysF::TargetChoice) == Act::kTargetPlayer &&
           blackboard.FindInt(KeysF::BuddyGrappleWait) > kBuddyGrappleSteps &&
           blackboard.FindFloat(KeysF::BuddyDistance) < kBuddyNearShare * blackboard.FindFloat(KeysF::PlayerDistance);
}

template <GroupFKind K>
int32_t BuddyGrappleLeaf<K>::Run(Act::Blackboard& blackboard)
{
    SetAct(blackboard, RowOf(K).buddyGrapple, kNoTimeLimit);
    return Act::kBehaviorSuccess;
}

template <GroupFKind K>
int32_t InitializeLeaf<K>::Run(Act::Blackboard& blackboard)
{
    constexpr const GroupFKindRow& row = RowOf(K);
    SetAct(blackboard, row.startAct, row.startTime);
    if (row.startMode != kKeepMode)
        SetMode(blackboard, row.startMode);
    blackboard.GetInt(KeysF::AttackPressure) = row.startAttackPressure;
    blackboard.GetInt(KeysF::SecondaryPressure) = row.startSecondaryPressure;
    blackboard.GetInt(KeysF::WarpPressure) = 0;
    if constexpr (K == kYuukonK)
        blackboard.GetInt(KeysF::StepsSinceSafeWarp) = 0;
    return row.startMoves ? Act::kBehaviorSuccess : Act::kBehaviorFailure;
}

#define GROUP_F_STATUS_NODES(K)                    \
    template class GraspLeaf<K>;                   \
    template class BuddyGraspTransitionSelector<K>; \
    template class BuddyToSafeLeaf<K>;             \
    template class CheckStatusLeaf<K>;             \
    template class SafeWarpLeaf<K>;                \
    template class BuddyGrappleLeaf<K>;            \
    template class InitializeLeaf<K>;
GROUP_F_STATUS_NODES(kHakomeK)
GROUP_F_STATUS_NODES(kHakomeG)
GROUP_F_STATUS_NODES(kKubitsuriK)
GROUP_F_STATUS_NODES(kKubitsuriG)
GROUP_F_STATUS_NODES(kTobioriK)
GROUP_F_STATUS_NODES(kTobioriG)
GROUP_F_STATUS_NODES(kJishouK)
GROUP_F_STATUS_NODES(kJishouG)
GROUP_F_STATUS_NODES(kYuukonK)
#undef GROUP_F_STATUS_NODES

}  // namespace CharacterAct::GroupF
