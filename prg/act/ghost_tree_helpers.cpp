#include "act/ghost_tree_helpers.h"

#include <atomic>

#include "act/blackboard.h"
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

}  // namespace

void RandomizeWanderParameters(Act::Blackboard& blackboard)
{
    blackboard.GetFloat(KeysBC::MoveTime) = kWanderTime;
    blackboard.GetFloat(KeysBC::MoveDistance) = Math::RandomRange(kWanderNearest, kWanderFarthest);
    blackboard.GetFloat(KeysBC::MoveAngle) = Math::RandomRange(kWanderAngleMin, kWanderAngleMax);
}

float Draw(const DrawSpan& span) { return qmx::math::RandomFloat() * span.scale + span.base; }

bool IsInMode(const Act::Blackboard& blackboard, int32_t mode) { return blackboard.FindInt(KeysBC::Mode) == mode; }

bool IsFadedClear(const Character::CharacterObject& character) { return character.GetOpacity() == 0.0f; }

bool IsFadedOpaque(const Character::CharacterObject& character) { return character.fade0.GetWeight() == 1.0f; }

void SetRoleWeight(Act::BehaviorNode* node, int32_t weight)
{
    if (node != nullptr)
        node->SetPriority(weight);
}

uint32_t GetDroppedNodeCount() { return g_droppedNodes.load(std::memory_order_relaxed); }
void CountDroppedNode() { g_droppedNodes.fetch_add(1, std::memory_order_relaxed); }

}  // namespace CharacterAct
