// The steps KILLER's tree nodes are written in: the act in force, a pick
// of two acts, the warp parameters, the urges and the random counter of
// the lost-target search; and the helpers its builders add nodes with.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "character/act/behavior_node.h"
#include "character/act/blackboard.h"
#include "act/ghost_tree_helpers.h"
#include "act/group_e/group_e_family_steps.h"
#include "act/group_e/group_e_keys.h"

namespace CharacterAct::KILLER_ComBehavior {

using GroupE::kNoTimeLimit;
using GroupE::RequestAct;

// Distances and angles several nodes compare with: close (a move back
// rather than toward), the double attack's and the attack's reach, a
// target behind, the far look.
constexpr float kCloseRange = 200.0f;
constexpr float kDoubleReach = 250.0f;
constexpr float kAttackReach = 350.0f;
constexpr float kBehindAngle = 90.0f;
constexpr float kFarLookFrom = 1200.0f;
// Looking around lasts longer while the target is far.
constexpr float kFarLookTime = 15.0f;
constexpr float kNearLookTime = 6.0f;
// The warp attack needs the target within this angle and the hit points
// at most this.
constexpr float kWarpAttackFacing = 45.0f;
constexpr int32_t kWarpAttackHitPoints = 250;

// kAct (the act in force, or just ended) is `act`; read without creating.
inline bool IsAct(const Act::Blackboard& bb, int32_t act) { return bb.FindInt(KeysE::kAct) == act; }
inline int32_t ActOf(const Act::Blackboard& bb) { return bb.FindInt(KeysE::kAct); }
inline int32_t ModeOf(const Act::Blackboard& bb) { return bb.FindInt(KeysE::kMode); }
inline float DistanceOf(const Act::Blackboard& bb) { return bb.FindFloat(KeysE::kTargetDistance); }
inline bool NoAttackSlotWait(const Act::Blackboard& bb) { return bb.FindUInt(KeysE::kAttackSlotWait) == 0; }
inline bool TargetDown(const Act::Blackboard& bb) { return bb.FindBool(KeysE::kTargetDown); }

// A pick of `first` or `second`: the first when a fresh draw is at least
// one half (so a draw of 1 gives the first).
int32_t PickOf(int32_t first, int32_t second);
// A fresh value in [base, base + spread].
float Spread(float base, float spread);
// A span of act times (or warp values): base + spread x r (the group's).
using KillerSpan = GroupE::Span;
inline float Spread(const KillerSpan& span) { return GroupE::DrawSpan(span); }
// kWarpDistance and kWarpAngle.
void SetWarp(Act::Blackboard& bb, float distance, float angle);
// kAttackUrge, kApproachUrge and kWaitUrge := 0.
void ResetUrges(Act::Blackboard& bb);
// kKindCounter := a random integer in [200, 400].
void RestartLostCounter(Act::Blackboard& bb);

// "RUN_AWAY_TURN" while the target is less than 90 degrees off, else
// "RUN_AWAY" (also for an angle that is not a number); success.
int32_t RequestRunAway(Act::Blackboard& bb);

// A child of class T made in the behaviour arena with `weight` and
// appended; null (and counted as dropped) when it could not be had.
template <class T>
T* AddKillerNode(Act::CompositeBehaviorNode* parent, int32_t weight = 1)
{
    return AddRoleChild<T>(parent, weight);
}
// A node a maker built, appended; null when the maker could not make it
// (it counted that) or the parent could not take it (counted here).
template <class T>
T* AttachKillerNode(Act::CompositeBehaviorNode* parent, T* node)
{
    if (parent == nullptr) {
        Act::DeleteBehaviorNode(node);
        return nullptr;
    }
    if (node == nullptr)
        return nullptr;
    if (!parent->PushChild(node)) {
        CountDroppedNode();
        return nullptr;
    }
    return node;
}

}  // namespace CharacterAct::KILLER_ComBehavior
