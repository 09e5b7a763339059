#include "act/ghost_tree_helpers.h"

#include <atomic>

#include "character/act/blackboard.h"
#include "act/group_bc_keys.h"
#include "character/character_manager.h"
#include "qmgl/core/math/random_index.h"
#include "qmx/math/random.h"

namespace CharacterAct {
namespace {

// The wander leaves' parameters: time limit, distance range, angle range.
constexpr float kWanderTime = 2.0f;
constexpr float kWanderNearest = 350.0f;
constexpr float kWanderFarthest = 450.0f;
constexpr float kWanderAngleMin = -45.0f;
constexpr float kWanderAngleMax = 45.0f;

std::atomic<uint32_t> g_droppedNodes{0};

// The event warps' placements: draw * scale + base for the drawn ones.
constexpr float kAppearDistanceScale = 50.0f;
constexpr float kAppearDistanceBase = 350.0f;
constexpr float kAppearBearingScale = 40.0f;
constexpr float kAppearBearingBase = -20.0f;
constexpr float kWatchWarpDistanceScale = 50.0f;
constexpr float kWatchWarpDistanceBase = 400.0f;
constexpr float kWatchWarpBearingScale = 90.0f;
constexpr float kWatchWarpBearingBase = -45.0f;
constexpr float kNearAppearDistance = 150.0f;
constexpr float kBackAppearBearing = 180.0f;

void PlaceEventWarp(Act::Blackboard& blackboard, float distance, float bearing)
{
    blackboard.GetFloat(KeysBC::MoveDistance) = distance;
    blackboard.GetFloat(KeysBC::MoveAngle) = bearing;
    blackboard.GetFloat(KeysBC::MoveHeight) = 0.0f;
}

// Draws the distance first, then the bearing.
void DrawEventWarp(Act::Blackboard& blackboard, float distanceScale, float distanceBase, float bearingScale,
                   float bearingBase)
{
    const float d = qmx::math::RandomFloat() * distanceScale + distanceBase;
    PlaceEventWarp(blackboard, d, qmx::math::RandomFloat() * bearingScale + bearingBase);
}

}  // namespace

void RandomizeWanderParameters(Act::Blackboard& blackboard)
{
    blackboard.GetFloat(KeysBC::MoveTime) = kWanderTime;
    blackboard.GetFloat(KeysBC::MoveDistance) = Math::RandomRange(kWanderNearest, kWanderFarthest);
    blackboard.GetFloat(KeysBC::MoveAngle) = Math::RandomRange(kWanderAngleMin, kWanderAngleMax);
}

float GhostTree::Draw(const DrawSpan& span) { return qmx::math::RandomFloat() * span.scale + span.base; }

bool GhostTree::IsInMode(const Act::Blackboard& blackboard, int32_t mode)
{
    return blackboard.FindInt(KeysBC::Mode) == mode;
}

void RequestEventWarp(Act::Blackboard& blackboard, EventWarp warp)
{
    switch (warp) {
    case EventWarp::kAppear:
        DrawEventWarp(blackboard, kAppearDistanceScale, kAppearDistanceBase, kAppearBearingScale, kAppearBearingBase);
        break;
    case EventWarp::kBackAppear: PlaceEventWarp(blackboard, kNearAppearDistance, kBackAppearBearing); break;
    case EventWarp::kSurpriseAppear: PlaceEventWarp(blackboard, kNearAppearDistance, 0.0f); break;
    case EventWarp::kWatchMove:
        DrawEventWarp(blackboard, kWatchWarpDistanceScale, kWatchWarpDistanceBase, kWatchWarpBearingScale,
                      kWatchWarpBearingBase);
        break;
    }
}

bool IsFadedClear(const Character::CharacterObject& character) { return character.GetOpacity() == 0.0f; }

bool IsFadedOpaque(const Character::CharacterObject& character) { return character.fade0.GetWeight() == 1.0f; }

void SetRoleWeight(Act::BehaviorNode* node, int32_t weight)
{
    if (node != nullptr)
        node->SetPriority(weight);
}

uint32_t GetDroppedNodeCount() { return g_droppedNodes.load(std::memory_order_relaxed); }
void CountDroppedNode() { g_droppedNodes.fetch_add(1, std::memory_order_relaxed); }

namespace {

// The safe warp: passes since the last one (out of sight in another zone,
// out of sight), and the height off the target either way.
constexpr int32_t kSafeWarpPassesOutOfZone = 90;
constexpr int32_t kSafeWarpPassesOutOfSight = 240;
constexpr float kSafeWarpHeight = 500.0f;

}  // namespace

bool GhostTree::IsSafeWarpDue(const Act::Blackboard& blackboard)
{
    const bool blocked = blackboard.FindBool(KeysBC::PlayerViewBlocked);
    const int32_t passes = blackboard.FindInt(KeysBC::FramesSinceWarp);
    if (blackboard.FindBool(KeysBC::PlayerZoneFlag) && !blackboard.FindBool(KeysBC::SameZoneAsPlayer) && blocked &&
        passes > kSafeWarpPassesOutOfZone)
        return true;
    if (blocked && passes > kSafeWarpPassesOutOfSight)
        return true;
    const float height = blackboard.FindFloat(KeysBC::HeightToTarget);
    return height > kSafeWarpHeight || height < -kSafeWarpHeight;
}

}  // namespace CharacterAct
