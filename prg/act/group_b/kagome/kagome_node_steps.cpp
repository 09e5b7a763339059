#include "act/group_b/kagome/kagome_node_steps.h"

#include <cmath>

#include "character/act/blackboard.h"
#include "act/group_b/kagome/kagome_names.h"
#include "act/group_bc_keys.h"
#include "qmx/math/random.h"

namespace CharacterAct::KAGOME_ComBehavior {
namespace {

// T / 180 + 0.7: a warp's limit.
constexpr float kWarpTimePerDegree = 180.0f;
constexpr float kWarpTimeBase = 0.7f;
// T / 90 + 1: a stand's limit.
constexpr float kStandTimePerDegree = 90.0f;
constexpr float kStandTimeBase = 1.0f;
// A fake warp's limit.
constexpr float kFakeWarpTime = 4.5f;

}  // namespace

bool DrawOneIn(int32_t ways)
{
    return static_cast<int32_t>(qmx::math::RandomFloat() * static_cast<float>(ways)) == 0;
}

void RequestState(Act::Blackboard& blackboard, int32_t state, float time)
{
    blackboard.GetInt(KeysBC::MoveState) = state;
    blackboard.GetFloat(KeysBC::MoveTime) = time;
}

float AngleFromTargetView(Act::Blackboard& blackboard)
{
    return std::fabs(blackboard.GetFloat(KeysBC::TargetSignedAngleToSelf));
}

float WarpTime(Act::Blackboard& blackboard)
{
    return AngleFromTargetView(blackboard) / kWarpTimePerDegree + kWarpTimeBase;
}

float StandTime(Act::Blackboard& blackboard)
{
    return AngleFromTargetView(blackboard) / kStandTimePerDegree + kStandTimeBase;
}

void RequestFakeWarp(Act::Blackboard& blackboard)
{
    blackboard.GetFloat(KeysBC::MoveAngle) = Draw(kAnyBearing);
    blackboard.GetFloat(KeysBC::MoveDistance) = Draw(kNearWarpDistance);
    blackboard.GetFloat(KeysBC::MoveHeight) = Draw(kNearWarpHeight);
    RequestState(blackboard, KagomeState::WARP_FAKE, kFakeWarpTime);
}

}  // namespace CharacterAct::KAGOME_ComBehavior
