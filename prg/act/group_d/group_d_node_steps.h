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

namespace Act {
class Blackboard;
}

namespace CharacterAct::GroupD {

using Act::kNoTimeLimit;

// draw * scale + base.
struct DrawSpan {
    float scale;
    float base;
};
float Draw(const DrawSpan& span);

// RequestedAct := act, ActTimeLimit := seconds.
void RequestAct(Act::Blackboard& blackboard, int32_t act, float seconds);
// The placement of the next warp: WarpAngle (degrees) and WarpDistance.
void SetWarp(Act::Blackboard& blackboard, float angleDegrees, float distance);
// The event appearances of the common macros: the drawn one in front of the
// target (the distance drawn first), behind it, and face to face; each
// clears the extra height. The caller requests the act.
void SetWarpAppear(Act::Blackboard& blackboard);
void SetWarpBackAppear(Act::Blackboard& blackboard);
void SetWarpSurpriseAppear(Act::Blackboard& blackboard);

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
