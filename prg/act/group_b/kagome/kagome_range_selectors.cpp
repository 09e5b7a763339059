// KAGOME's mode subtrees and their range selectors. Every range decision
// raises the warp pressure (ModeCounter) and, in the normal and angry
// modes, the attack urge (ActionCounter); the weights follow both, so a
// long stretch without an attack or a warp makes one ever likelier.
#include "character/act/blackboard.h"
#include "act/group_b/kagome/kagome_names.h"
#include "act/group_b/kagome/kagome_node_steps.h"
#include "act/group_b/kagome/kagome_selectors.h"
#include "act/group_bc_keys.h"
#include "qmgl/core/math/saturate_int.h"

namespace CharacterAct::KAGOME_ComBehavior {
namespace {

// At this distance to the target or more a range decision is long range.
constexpr float kLongRange = 400.0f;
// The urge each normal or angry range decision adds.
constexpr int32_t kUrgeStep = 5;
// The pressure each long and short range decision adds.
constexpr int32_t kLongPressureStep = 10;
constexpr int32_t kShortPressureStep = 20;
// The pressure above which warps join the draw (angry, savage).
constexpr int32_t kAngryWarpPressure = 50;
constexpr int32_t kSavageWarpPressure = 60;

// The counters before and after a decision's steps.
struct Counters {
    int32_t oldUrge;
    int32_t urge;
    int32_t oldPressure;
};

Counters StepCounters(Act::Blackboard& blackboard, int32_t urgeStep, int32_t pressureStep)
{
    int32_t& urge = blackboard.GetInt(KeysBC::ActionCounter);
    int32_t& pressure = blackboard.GetInt(KeysBC::ModeCounter);
    // Nothing may reset the counters for a long time: they stop at the top
    // of the range instead of wrapping to negative weights.
    const Counters c{urge, Math::AddClamped(urge, urgeStep), pressure};
    urge = c.urge;
    pressure = Math::AddClamped(pressure, pressureStep);
    return c;
}

bool IsLongRange(const Act::Blackboard& blackboard)
{
    return blackboard.FindFloat(KeysBC::DistanceToTarget) >= kLongRange;
}

}  // namespace

bool NORMAL_ACTION::Check(Act::Blackboard& blackboard) { return IsInMode(blackboard, KagomeMode::NORMAL); }
bool ANGRY_ACTION::Check(Act::Blackboard& blackboard) { return IsInMode(blackboard, KagomeMode::ANGRY); }
bool SAVEGE_ACTION::Check(Act::Blackboard& blackboard) { return IsInMode(blackboard, KagomeMode::SAVAGE); }

bool NORMAL_LONG_RANGE_ACTION::Check(Act::Blackboard& blackboard) { return IsLongRange(blackboard); }
bool NORMAL_SHORT_RANGE_ACTION::Check(Act::Blackboard& blackboard) { return !IsLongRange(blackboard); }
bool ANGRY_LONG_RANGE_ACTION::Check(Act::Blackboard& blackboard) { return IsLongRange(blackboard); }
bool ANGRY_SHORT_RANGE_ACTION::Check(Act::Blackboard& blackboard) { return !IsLongRange(blackboard); }
bool SAVAGE_LONG_RANGE_ACTION::Check(Act::Blackboard& blackboard) { return IsLongRange(blackboard); }
bool SAVAGE_SHORT_RANGE_ACTION::Check(Act::Blackboard& blackboard) { return !IsLongRange(blackboard); }

// Weights in role order; the numbers are the selectors' fixed weights.
int32_t NORMAL_LONG_RANGE_ACTION::Run(Act::Blackboard& blackboard)
{
    const Counters c = StepCounters(blackboard, kUrgeStep, kLongPressureStep);
    Weigh({Math::AddClamped(c.oldUrge, 30), 60, 10});
    return RandomBehaviorSelector::Run(blackboard);
}

int32_t NORMAL_SHORT_RANGE_ACTION::Run(Act::Blackboard& blackboard)
{
    const Counters c = StepCounters(blackboard, kUrgeStep, kShortPressureStep);
    Weigh({c.oldUrge, 20, 30});
    return RandomBehaviorSelector::Run(blackboard);
}

int32_t ANGRY_LONG_RANGE_ACTION::Run(Act::Blackboard& blackboard)
{
    const Counters c = StepCounters(blackboard, kUrgeStep, kLongPressureStep);
    const int32_t warp = c.oldPressure - kAngryWarpPressure;
    Weigh({c.urge, 0, c.urge, c.urge, 20, 60, 5, warp, warp});
    return RandomBehaviorSelector::Run(blackboard);
}

int32_t ANGRY_SHORT_RANGE_ACTION::Run(Act::Blackboard& blackboard)
{
    const Counters c = StepCounters(blackboard, 0, kShortPressureStep);
    const int32_t warp = c.oldPressure - kAngryWarpPressure;
    const int32_t urged = Math::AddClamped(c.urge, kUrgeStep);
    Weigh({urged, urged, 0, c.urge, urged, 20, 20, warp});
    return RandomBehaviorSelector::Run(blackboard);
}

int32_t SAVAGE_LONG_RANGE_ACTION::Run(Act::Blackboard& blackboard)
{
    const Counters c = StepCounters(blackboard, 0, kLongPressureStep);
    const int32_t warp = c.oldPressure - kSavageWarpPressure;
    Weigh({25, 0, 15, 20, 15, 15, 10, 5, 10, warp, warp, 10});
    return RandomBehaviorSelector::Run(blackboard);
}

int32_t SAVAGE_SHORT_RANGE_ACTION::Run(Act::Blackboard& blackboard)
{
    const Counters c = StepCounters(blackboard, 0, kShortPressureStep);
    const int32_t warp = c.oldPressure - kSavageWarpPressure;
    Weigh({5, 5, 0, 10, 10, 20, 20, 30, warp, warp});
    return RandomBehaviorSelector::Run(blackboard);
}

}  // namespace CharacterAct::KAGOME_ComBehavior
