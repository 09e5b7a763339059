#include "act/group_c/pair/pair_tree_steps.h"

#include "character/act/behavior_node.h"
#include "character/act/blackboard.h"
#include "act/group_bc_keys.h"
#include "character/act/act_command_queue.h"
#include "character/act/act_context.h"
#include "character/character_manager.h"
#include "qmx/math/random.h"

namespace CharacterAct::PairTree {
namespace {

// The random warp: time r + 2, distance 200 r + 300, bearing 360 r - 180.
constexpr float kWarpTimeBase = 2.0f;
constexpr float kWarpDistanceScale = 200.0f;
constexpr float kWarpDistanceBase = 300.0f;
constexpr float kWarpBearingScale = 360.0f;
constexpr float kWarpBearingBase = -180.0f;
// The pad's warp: 300-500 away, -45 to 45 degrees.
constexpr float kPadWarpBearingScale = 90.0f;
constexpr float kPadWarpBearingBase = -45.0f;
// The warp to a target that is down.
constexpr float kDownWarpTime = 1.0f;
constexpr float kDownWarpDistance = 200.0f;
// The lock-on counter's chances; the mirror attack's time.
constexpr int32_t kLockedCounterChances = 3;
constexpr float kMirrorTimeScale = 2.0f;
constexpr float kMirrorTimeBase = 1.0f;
constexpr float kMirrorTimeExtra = 3.333f;

}  // namespace

void RequestState(Act::Blackboard& blackboard, int32_t state, float time)
{
    blackboard.GetInt(KeysBC::MoveState) = state;
    blackboard.GetFloat(KeysBC::MoveTime) = time;
}

int32_t RequestAndSucceed(Act::Blackboard& blackboard, int32_t state, float time)
{
    RequestState(blackboard, state, time);
    return Act::kBehaviorSuccess;
}

int32_t DrawBelow(int32_t n)
{
    const int32_t v = static_cast<int32_t>(qmx::math::RandomFloat() * static_cast<float>(n));
    return v < n ? v : n - 1;
}

bool LockedCounterAnswers() { return DrawBelow(kLockedCounterChances) == 0; }

int32_t RequestMirrorAttack(Act::Blackboard& blackboard, int32_t state)
{
    const float time = (qmx::math::RandomFloat() * kMirrorTimeScale + kMirrorTimeBase) + kMirrorTimeExtra;
    return RequestAndSucceed(blackboard, state, time);
}

void RequestPlacement(Act::Blackboard& blackboard, float distance, float angle)
{
    blackboard.GetFloat(KeysBC::MoveDistance) = distance;
    blackboard.GetFloat(KeysBC::MoveAngle) = angle;
}

void RequestRandomWarp(Act::Blackboard& blackboard, int32_t state)
{
    const float time = qmx::math::RandomFloat() + kWarpTimeBase;
    RequestState(blackboard, state, time);
    const float distance = qmx::math::RandomFloat() * kWarpDistanceScale + kWarpDistanceBase;
    RequestPlacement(blackboard, distance, qmx::math::RandomFloat() * kWarpBearingScale + kWarpBearingBase);
    blackboard.GetFloat(KeysBC::MoveHeight) = 0.0f;
}

void RequestPadWarpPlacement(Act::Blackboard& blackboard)
{
    const float distance = qmx::math::RandomFloat() * kWarpDistanceScale + kWarpDistanceBase;
    RequestPlacement(blackboard, distance, qmx::math::RandomFloat() * kPadWarpBearingScale + kPadWarpBearingBase);
}

void RequestDownWarp(Act::Blackboard& blackboard, int32_t state)
{
    RequestState(blackboard, state, kDownWarpTime);
    RequestPlacement(blackboard, kDownWarpDistance, 0.0f);
    blackboard.GetFloat(KeysBC::MoveHeight) = 0.0f;
}

void WritePairMarker(const Act::Blackboard& blackboard, int32_t partnerType)
{
    if (Character::CharacterManager::CountOfType(partnerType, false) != 0)
        Act::SetSharedMode(blackboard, kPairSlot, kPairModeIndex);
    else
        Character::ActCommandQueue::ClearModeSlot(kPairSlot);
}

bool IsPaired(const Act::Blackboard& blackboard)
{
    return Act::FindSharedModeIndex(blackboard, kPairSlot) == kPairModeIndex;
}

}  // namespace CharacterAct::PairTree
