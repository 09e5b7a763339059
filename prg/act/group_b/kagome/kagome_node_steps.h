// What KAGOME's decision nodes share: the move request they write, the
// time limits that follow the target's view of KAGOME, and the random
// spans of their parameters (DrawSpan of ghost_tree_helpers: one draw
// each).
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "act/act_time.h"
#include "act/ghost_tree_helpers.h"

namespace Act {
class Blackboard;
}

namespace CharacterAct::KAGOME_ComBehavior {

using GhostTree::Draw;
using GhostTree::DrawSpan;
using GhostTree::IsInMode;

using Act::kNoTimeLimit;
// The ordinary long time limit of an action that ends itself.
constexpr float kLongTimeLimit = 999.0f;
// The weight a built child draws with until its parent weighs it.
constexpr int32_t kBuiltWeight = 1;

// Warp distances and heights around the target: close, near and far.
constexpr DrawSpan kCloseWarpDistance{100.0f, 250.0f};
constexpr DrawSpan kCloseWarpHeight{40.0f, 10.0f};
constexpr DrawSpan kNearWarpDistance{150.0f, 350.0f};
constexpr DrawSpan kNearWarpHeight{40.0f, 50.0f};
constexpr DrawSpan kFarWarpDistance{200.0f, 500.0f};
constexpr DrawSpan kFarWarpHeight{90.0f, 90.0f};
// Any bearing around the target, in degrees.
constexpr DrawSpan kAnyBearing{360.0f, -180.0f};

// One draw picks one way of `ways`: int(draw * ways) == 0.
bool DrawOneIn(int32_t ways);

// MoveState and MoveTime.
void RequestState(Act::Blackboard& blackboard, int32_t state, float time);
// The absolute angle between the target's facing and its direction to
// KAGOME, in degrees.
float AngleFromTargetView(Act::Blackboard& blackboard);
// The limit of a warp: longer the farther KAGOME is out of the target's
// view (T / 180 + 0.7).
float WarpTime(Act::Blackboard& blackboard);
// The limit of a stand: T / 90 + 1.
float StandTime(Act::Blackboard& blackboard);
// A fake warp (WARP_FAKE for 4.5 s) at a drawn bearing, distance and
// height, drawn in that order.
void RequestFakeWarp(Act::Blackboard& blackboard);

}  // namespace CharacterAct::KAGOME_ComBehavior
