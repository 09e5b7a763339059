// What the decision nodes of group D's ghosts (the DOLL and the TALL_WOMAN)
// share: the act request they write, the tests for holding the current act,
// hits, the safe warp and a large height difference to the target, and the
// random spans of their parameters (a value is draw * scale + base, one
// draw each, in the order the caller writes them).
//
// Checks read keys without creating them; requests write through the
// creating accessors.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "act/act_time.h"
#include "act/ghost_tree_helpers.h"

namespace Act {
class Blackboard;
}

namespace CharacterAct::GroupD {

using GhostTree::Draw;
using GhostTree::DrawSpan;
using GhostTree::IsInMode;

using Act::kNoTimeLimit;

// Limits both kinds give: an act that ends itself (seizures, turns,
// reactions), a grasp (decided again at once), an event appearance.
constexpr float kLongActTime = 10.0f;
constexpr float kGraspTime = 0.0f;
constexpr float kAppearTime = 1.0f;
// A height difference to the target beyond this makes the ghost warp.
constexpr float kWarpHeight = 250.0f;
// Where an approach may start.
constexpr float kApproachRange = 200.0f;
// Pad 0's game action that keeps the current act.
constexpr int32_t kPadKeepAction = 6;

// The common event macros of a kind: their positions in its macro list,
// the acts they request and the mode an appearance sets (-1: none).
struct CommonMacros {
    int32_t stand, standTurn, warpAppear, warpBackAppear, warpSurpriseAppear;
    int32_t standAct, standTurnAct, warpAppearAct;
    int32_t appearMode;
};

// RequestedAct := act, ActTimeLimit := seconds.
void RequestAct(Act::Blackboard& blackboard, int32_t act, float seconds);
// RequestAct, then CounterA := 0 (a fresh attack, grapple or approach).
void RequestActResettingCounter(Act::Blackboard& blackboard, int32_t act, float seconds);
// The placement of the next warp: WarpAngle (degrees) and WarpDistance.
void SetWarp(Act::Blackboard& blackboard, float angleDegrees, float distance);
// A random warp: RequestAct(act, seconds) and the placement drawn over the
// spans, the distance first (a time drawn by the caller comes before both).
void RequestRandomWarp(Act::Blackboard& blackboard, int32_t act, float seconds, const DrawSpan& distance,
                       const DrawSpan& angleDegrees);
// Carries out `macro` when it is one of the common ones: the stands without
// a limit, the appearances for 1 s with the drawn placement in front of
// the target (the distance drawn first), behind it or face to face, the
// extra height cleared. False for any other macro.
bool RunCommonMacro(Act::Blackboard& blackboard, int32_t macro, const CommonMacros& common);

// The current act still has time (ActTimeLimit > 0).
bool HasTimeLeft(const Act::Blackboard& blackboard);
// The hold answers success (the act goes on) unless a shot hit this update.
int32_t HoldUnlessShot(const Act::Blackboard& blackboard);
// A macro is requested (RequestedMacro >= 0).
bool HasMacroRequest(const Act::Blackboard& blackboard);
// Another character holds this one in a joint act.
bool IsActLinked(const Act::Blackboard& blackboard);
bool IsDead(const Act::Blackboard& blackboard);
bool IsStrongHit(const Act::Blackboard& blackboard);
// Hit by a shot this update without a strong hit.
bool IsLightHit(const Act::Blackboard& blackboard);
// The requested act is `act` (Decide loads the current act into it).
bool IsRequested(const Act::Blackboard& blackboard, int32_t act);
// No other character is attacking the player.
bool IsFreeToAttack(const Act::Blackboard& blackboard);
float TargetDistance(const Act::Blackboard& blackboard);
// The target is more than `limit` above or below.
bool IsHeightBeyond(const Act::Blackboard& blackboard, float limit);
// Stranded: out of the player's sight for a while (sooner when the player
// is in another area and her area flag is set), or far above or below the
// target.
bool NeedsSafeWarp(const Act::Blackboard& blackboard);
// The safe warp: `act` with the wander parameters (two draws).
void RequestSafeWarp(Act::Blackboard& blackboard, int32_t act);

}  // namespace CharacterAct::GroupD
