// TORIKO_EX's composites with their own Check, the shot reaction and the
// two range selectors. A range Run raises the counters and weighs its
// children from the old values: the longer nothing resets them, the
// likelier the middle-range approach and the squeal.
#include "act/blackboard.h"
#include "act/group_b/toriko_ex/toriko_ex_names.h"
#include "act/group_b/toriko_node_steps.h"
#include "act/group_b/toriko_ex/toriko_ex_selectors.h"
#include "act/group_bc_keys.h"
#include "act/sensor_pass.h"
#include "qmgl/core/math/saturate_int.h"

namespace CharacterAct::TORIKO_EX_ComBehavior {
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
constexpr int32_t kSquealWeight = -8;
constexpr int32_t kShortSideStep = 8;
constexpr int32_t kShortApproach = 5;
constexpr int32_t kShortReset = -30;


}  // namespace

bool EV_TORIKO_EX_TUTO_LOCKON::Check(Bb& bb) { return IsInMode(bb, TorikoExMode::TORIKO_EX_TUTO_LOCKON_MODE); }
bool EV_TORIKO_EX_TUTO_MORROW::Check(Bb& bb) { return IsInMode(bb, TorikoExMode::TORIKO_EX_TUTO_MORROW_MODE); }
bool EV_TORIKO_EX_TUTO_CHANCE::Check(Bb& bb) { return IsInMode(bb, TorikoExMode::TORIKO_EX_TUTO_CHANCE_MODE); }

bool DAMAGE_REACTION_TRANSITION::Check(Bb& bb) { return FollowsStunReaction(bb); }
bool WATER_GRAPPLE_WARP_TRANSITION::Check(Bb& bb) { return IsMoveState(bb, TorikoExState::WATER_GRAPPLE_WARP); }
bool WARP_TRANSITION::Check(Bb& bb) { return IsMoveState(bb, TorikoExState::WARP_RANDOM); }
bool RESET_TRANSITION::Check(Bb& bb) { return IsMoveState(bb, TorikoExState::RESET_ACTION); }
bool LOCKED_ACTION::Check(Bb& bb) { return IsLockedOnInCombat(bb); }
bool LOCKED_MOVE::Check(Bb& bb) { return LockedMoveApplies(bb); }
bool ATTACK_TRANSITION::Check(Bb& bb) { return FollowsAttack(bb); }
bool PROWL_MODE::Check(Bb& bb) { return IsInMode(bb, TorikoExMode::TORIKO_PROWL_MODE); }
bool COMBAT_MODE::Check(Bb& bb) { return IsInMode(bb, TorikoExMode::TORIKO_COMBAT_MODE); }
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
    const int32_t side = AddClamped(c.repeat, kMiddleSideStep);
    Weigh({side, side, AddClamped(c.action, kMiddleApproach), AddClamped(c.mode, kSquealWeight)});
    return RandomBehaviorSelector::Run(bb);
}

bool SHORT_RANGE_ACTION::Check(Bb& bb) { return IsShortRange(bb); }

int32_t SHORT_RANGE_ACTION::Run(Bb& bb)
{
    const RangeCounters c = StepRangeCounters(bb, kShortActionStep);
    const int32_t side = AddClamped(c.repeat, kShortSideStep);
    Weigh({AddClamped(c.repeat, kShortApproach), AddClamped(c.mode, kShortReset), c.repeat, side, side,
           AddClamped(c.mode, kSquealWeight)});
    return RandomBehaviorSelector::Run(bb);
}

}  // namespace CharacterAct::TORIKO_EX_ComBehavior
