// TORIKO's own composites: the companion's grasp gate and the two range
// selectors. A range Run raises the counters and weighs its children
// from the old values: the longer nothing resets them, the likelier the
// approach, the attack, the water grapple warp and the squeal.
#include "character/act/blackboard.h"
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

// TORIKO's own parts of the weights.
constexpr int32_t kMiddleWaterWarp = -10;
constexpr int32_t kMiddleRush = -8;
constexpr int32_t kShortSideStepInZone = -4;
constexpr int32_t kShortAttack = 50;

// The water grapple warp is left out while another attacker is busy over water.
bool WaterWarpBlocked(const Bb& bb)
{
    return bb.FindUInt(KeysBC::OtherAttackerCount) >= 1 && bb.FindInt(KeysBC::TargetGroundKind) > 0;
}

}  // namespace

bool BUDDY_GRASP_TRANSITION::Check(Bb& bb)
{
    return IsMoveState(bb, TorikoState::GRASP) && bb.FindInt(KeysBC::TargetKind) == Act::kTargetBuddy;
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
