#include "act/group_c/pair/pair_tree_steps.h"

#include "act/blackboard.h"
#include "act/group_bc_keys.h"
#include "character/act/act_command_queue.h"
#include "character/act_context.h"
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
// The safe warp: frames since the last one (out of the zone, and out of
// sight), and the height off the target either way.
constexpr int32_t kSafeFramesOutOfZone = 90;
constexpr int32_t kSafeFramesOutOfSight = 240;
constexpr float kSafeHeight = 500.0f;

}  // namespace

void RequestState(Act::Blackboard& blackboard, int32_t state, float time)
{
    blackboard.GetInt(KeysBC::MoveState) = state;
    blackboard.GetFloat(KeysBC::MoveTime) = time;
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

bool IsSafeWarpDue(const Act::Blackboard& blackboard)
{
    const bool blocked = blackboard.FindBool(KeysBC::PlayerViewBlocked);
    const int32_t frames = blackboard.FindInt(KeysBC::FramesSinceWarp);
    if (blackboard.FindBool(KeysBC::PlayerZoneFlag) && !blackboard.FindBool(KeysBC::SameZoneAsPlayer) && blocked &&
        frames > kSafeFramesOutOfZone)
        return true;
    if (blocked && frames > kSafeFramesOutOfSight)
        return true;
    const float height = blackboard.FindFloat(KeysBC::HeightToTarget);
    return height > kSafeHeight || height < -kSafeHeight;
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
