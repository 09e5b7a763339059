// Helpers the ghost groups' behaviour trees share: the wander parameters,
// the random spans of decision parameters, the mode test, the two fade
// states the movement roots wait for, and the weighting of composite
// children by role.
//
// Weighting composites rewrite their children's weights before they run.
// A child that could not be allocated is left out of the tree, so a
// composite must not address its children by position: it keeps the node
// it built for each role (null when dropped) and weighs through that.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>
#include <utility>

#include "character/act/behavior_node.h"

namespace Character {
class CharacterObject;
}

namespace CharacterAct {

// MoveTime 2, MoveDistance 350 + 100 r, MoveAngle 90 r - 45, with two
// draws (the distance's first).
void RandomizeWanderParameters(Act::Blackboard& blackboard);

// The decision steps each group takes in with using-declarations (kept out
// of CharacterAct itself, where a group's own steps of the same names,
// brought in by a using-directive, would make calls ambiguous).
namespace GhostTree {

// A random span of a decision parameter: draw * scale + base.
struct DrawSpan {
    float scale;
    float base;
};
// One draw over the span.
float Draw(const DrawSpan& span);

// Mode (an index into the decision list) is `mode`, read without creating.
bool IsInMode(const Act::Blackboard& blackboard, int32_t mode);

// The safe warp is due: the player is out of sight and in another zone
// for more than 90 passes since the last warp, or out of sight for more
// than 240, or the height to the target is beyond 500 either way.
bool IsSafeWarpDue(const Act::Blackboard& blackboard);

}  // namespace GhostTree

// The placements around the target that the story events' warp macros ask
// for, as MoveDistance, MoveAngle and MoveHeight 0: the appearance
// (350-400 units, -20 to 20 degrees), behind the target (150, 180), before
// it (150, 0) and the watch-move warp (400-450, -45 to 45). The drawn ones
// take two draws, the distance's first.
enum class EventWarp : int32_t { kAppear, kBackAppear, kSurpriseAppear, kWatchMove };
void RequestEventWarp(Act::Blackboard& blackboard, EventWarp warp);

// The character is hidden: its opacity is exactly 0.
bool IsFadedClear(const Character::CharacterObject& character);
// The fade the trees start (the first fade timer) is over: its weight is
// exactly 1. Camera fades and script transparency do not count, so they
// cannot stall a tree that waits for its own fade.
bool IsFadedOpaque(const Character::CharacterObject& character);

// Gives a role's node its weight; a dropped (null) node is skipped.
void SetRoleWeight(Act::BehaviorNode* node, int32_t weight);

// Children that could not be made and were left out of a tree, since
// start-up (any group's builders).
uint32_t GetDroppedNodeCount();
void CountDroppedNode();

// AddBehaviorChild for a child a composite keeps by role: a child that
// could not be made is counted as dropped.
template <class T, class... Args>
T* AddRoleChild(Act::CompositeBehaviorNode* parent, Args&&... args)
{
    T* child = Act::AddBehaviorChild<T>(parent, std::forward<Args>(args)...);
    if (child == nullptr)
        CountDroppedNode();
    return child;
}

// A weighting composite that keeps its children by role (an index below
// N): the builder records the node it made for each role, and the Run
// weighs them through Weigh before the framework's selection.
template <class Selector, int32_t N>
class RoleSelector : public Selector {
public:
    using Selector::Selector;

    // Records the node built for a role (null: dropped).
    void SetRole(int32_t role, Act::BehaviorNode* node) { m_roles[role] = node; }
    // The node recorded for a role.
    Act::BehaviorNode* RoleNode(int32_t role) const { return m_roles[role]; }

protected:
    // Gives each role its weight; dropped roles are skipped.
    void Weigh(const int32_t (&weights)[N])
    {
        for (int32_t role = 0; role < N; ++role)
            SetRoleWeight(m_roles[role], weights[role]);
    }

private:
    Act::BehaviorNode* m_roles[N] = {};
};

}  // namespace CharacterAct
