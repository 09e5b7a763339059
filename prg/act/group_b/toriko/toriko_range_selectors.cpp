// TORIKO's composites with their own Check, the shot reaction and the two
// range selectors. A range Run raises the counters and weighs its children
// from the old values: the longer nothing resets them, the likelier the
// approach, the attack, the water grapple warp and the squeal.
#include "act/blackboard.h"
#include "act/group_b/toriko/toriko_names.h"
#include "act/group_b/toriko_node_steps.h"
#include "act/group_b/toriko/toriko_selectors.h"
#include "act/group_bc_keys.h"
#include "act/sensor_pass.h"
#include "qmgl/core/math/saturate_int.h"

namespace CharacterAct::TORIKO_ComBehavior {
namespace {

using namespace TorikoNodes;
using Bb = Act::Blackboard;
using Math::AddClamped;

// The counter steps of the middle and the short range.
constexpr int32_t kMiddleActionStep = 16;
constexpr int32_t kShortActionStep = 18;
// The fixed parts of the weights.
constexpr int32_t kMiddleSideStep = 12;
constexpr int32_t kMiddleApproach = 2;
constexpr int32_t kMiddleWaterWarp = -10;
constexpr int32_t kSquealWeight = -8;
constexpr int32_t kMiddleRush = -8;
constexpr int32_t kShortSideStep = 8;
constexpr int32_t kShortSideStepInZone = -4;
constexpr int32_t kShortApproach = 5;
constexpr int32_t kShortReset = -30;
constexpr int32_t kShortAttack = 50;

// The water grapple warp is left out while another attacker is busy over water.
bool WaterWarpBlocked(const Bb& bb)
{
    return bb.FindUInt(KeysBC::OtherAttackerCount) >= 1 && bb.FindInt(KeysBC::TargetGroundKind) > 0;
}

}  // namespace

bool EV_TUTO_LOCKON::Check(Bb& bb) { return IsInMode(bb, TorikoMode::TORIKO_TUTO_LOCKON_MODE); }

bool BUDDY_GRASP_TRANSITION::Check(Bb& bb)
{
    return IsMoveState(bb, TorikoState::GRASP) && bb.FindInt(KeysBC::TargetKind) == Act::kTargetBuddy;
}

bool DAMAGE_REACTION_TRANSITION::Check(Bb& bb) { return FollowsStunReaction(bb); }
bool WATER_GRAPPLE_WARP_TRANSITION::Check(Bb& bb) { return IsMoveState(bb, TorikoState::WATER_GRAPPLE_WARP); }
bool WARP_TRANSITION::Check(Bb& bb) { return IsMoveState(bb, TorikoState::WARP_RANDOM); }
bool RESET_TRANSITION::Check(Bb& bb) { return IsMoveState(bb, TorikoState::RESET_ACTION); }
bool LOCKED_ACTION::Check(Bb& bb) { return IsLockedOnInCombat(bb); }
bool LOCKED_MOVE::Check(Bb& bb) { return LockedMoveApplies(bb); }
bool ATTACK_TRANSITION::Check(Bb& bb) { return FollowsAttack(bb); }
bool PROWL_MODE::Check(Bb& bb) { return IsInMode(bb, TorikoMode::TORIKO_PROWL_MODE); }
bool COMBAT_MODE::Check(Bb& bb) { return IsInMode(bb, TorikoMode::TORIKO_COMBAT_MODE); }
bool RESET_RANGE_ACTION::Check(Bb& bb) { return IsTargetOffLevel(bb); }
bool LONG_RANGE_ACTION::Check(Bb& bb) { return IsLongRange(bb); }
bool TURN_ACTION::Check(Bb& bb) { return IsTargetBehind(bb); }

bool DAMAGE_REACTION_S::Check(Bb& bb) { return IsPlainShotHit(bb); }

int32_t DAMAGE_REACTION_S::Run(Bb& bb)
{
    if (!ShotReactionApproaches(bb))
        return Act::kBehaviorSuccess;  // the current move state goes on
    return PriorityBehaviorSelector::Run(bb);
}

bool MIDDLE_RANGE_ACTION::Check(Bb& bb) { return IsMiddleRange(bb); }

int32_t MIDDLE_RANGE_ACTION::Run(Bb& bb)
{
    const RangeCounters c = StepRangeCounters(bb, kMiddleActionStep);
    const int32_t side = bb.GetBool(KeysBC::PlayerZoneFlag) ? c.repeat : AddClamped(c.repeat, kMiddleSideStep);
    const int32_t waterWarp = WaterWarpBlocked(bb) ? 0 : AddClamped(c.action, kMiddleWaterWarp);
    const int32_t rush = bb.GetBool(KeysBC::PlayerViewBlocked) ? 0 : AddClamped(c.action, kMiddleRush);
    Weigh({side, side, AddClamped(c.action, kMiddleApproach), waterWarp, AddClamped(c.mode, kSquealWeight), rush});
    return RandomBehaviorSelector::Run(bb);
}

bool SHORT_RANGE_ACTION::Check(Bb& bb) { return IsShortRange(bb); }

int32_t SHORT_RANGE_ACTION::Run(Bb& bb)
{
    const RangeCounters c = StepRangeCounters(bb, kShortActionStep);
    const int32_t side = AddClamped(c.repeat, bb.GetBool(KeysBC::PlayerZoneFlag) ? kShortSideStepInZone : kShortSideStep);
    const int32_t waterWarp = WaterWarpBlocked(bb) ? 0 : c.action;
    Weigh({AddClamped(c.repeat, kShortApproach), AddClamped(c.mode, kShortReset), AddClamped(c.action, kShortAttack),
           c.repeat, side, side, waterWarp, AddClamped(c.mode, kSquealWeight)});
    return RandomBehaviorSelector::Run(bb);
}

}  // namespace CharacterAct::TORIKO_ComBehavior
