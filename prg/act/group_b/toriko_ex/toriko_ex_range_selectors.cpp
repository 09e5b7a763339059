// TORIKO_EX's two range selectors. A range Run raises the counters and weighs its
// children from the old values: the longer nothing resets them, the
// likelier the middle-range approach and the squeal.
#include "character/act/blackboard.h"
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

}  // namespace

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
