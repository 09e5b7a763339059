// The steps group E's common node families share: the act request every
// leaf ends with, the damage, companion, safe-warp and event tests, the
// range bands, and the pad's row-and-action choice. Checks read keys
// without creating them; requests write through the creating accessors.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "act/act_time.h"

namespace Act {
class Blackboard;
template <class T>
struct BlackboardKey;
}

namespace CharacterAct::GroupE {

using Act::kNoTimeLimit;
// The companion hand-over's time limit.
constexpr float kBuddyToSafeTime = 0.1f;

// The urge under `key` (created at 0) raised by `step`, clamped to int32.
void RaiseUrge(Act::Blackboard& blackboard, const Act::BlackboardKey<int32_t>& key, int32_t step);
// kAct := act, kActTimer := time.
void RequestAct(Act::Blackboard& blackboard, int32_t act, float time);
// The kind's first act with its time limit; the urges are the kind's.
void RequestFirstAct(Act::Blackboard& blackboard, float time, int32_t attackUrge);

// kHitPoints is 0 (its default: a character the sensor never saw is dead).
bool IsDead(const Act::Blackboard& blackboard);
bool HasMorrowHit(const Act::Blackboard& blackboard);
bool HasLargeHit(const Act::Blackboard& blackboard);
// A small hit that is not also a large one.
bool HasSmallHitOnly(const Act::Blackboard& blackboard);
bool HasGraspRequest(const Act::Blackboard& blackboard);

// The companion grapple: no link held, more than 900 steps since the last
// one, the companion nearer than half the player's distance.
bool PassesBuddyGrapple(const Act::Blackboard& blackboard);
// The act in force is the kind's grasp and the companion link is held.
bool IsBuddyGraspHandOver(const Act::Blackboard& blackboard, int32_t graspAct);

// The target cannot be reached where it stands: hidden for long (sooner
// when the player's room asks for it), or too far above or below.
bool PassesSafeWarp(const Act::Blackboard& blackboard);
// The kind's safe-warp act with the wander parameters.
void RequestSafeWarp(Act::Blackboard& blackboard, int32_t act);

// A macro is posted, or the kind's event mode is in force (eventMode -1:
// the kind has none).
bool IsEventPending(const Act::Blackboard& blackboard, int32_t eventMode);
// CHECK_EVENT_END: 1 while the event act's time runs; then the normal mode
// (0) and 0.
int32_t EndEventWhenTimeIsUp(Act::Blackboard& blackboard);

// CHECK_EVENT_BEGIN's start: the posted macro index, consumed (kMacroRequest
// becomes -1); -1 for an index outside 0 .. count - 1.
int32_t TakeMacroIndex(Act::Blackboard& blackboard, int32_t count);
// An event's warp: kWarpDistance and kWarpAngle, each spread x draw + base
// (the distance's draw first; a zero spread draws nothing), kWarpHeight 0.
void WriteEventWarp(Act::Blackboard& blackboard, float distanceSpread, float distanceBase, float angleSpread,
                    float angleBase);

// kTargetAngleSigned, read without creating it.
float TargetAngleSigned(const Act::Blackboard& blackboard);

// The range bands by kTargetDistance: short below 300 (no target, -1,
// included), middle from 300 below 500, long from 500.
bool IsShortRange(const Act::Blackboard& blackboard);
bool IsMiddleRange(const Act::Blackboard& blackboard);
bool IsLongRange(const Act::Blackboard& blackboard);

// The pad's choice: the first held row action (9, 10, 11, 12) and, in it,
// the first held action of the kind's list; -1 where none is held.
struct PadChoice {
    int32_t row = -1;
    int32_t pick = -1;
};
PadChoice ChoosePadRow(const int32_t* pickActions, int32_t pickCount);

// A value the leaves draw (act times, warp distances and angles):
// base + spread x r, one draw of the global generator.
struct Span {
    float base;
    float spread;
};
float DrawSpan(const Span& span);

}  // namespace CharacterAct::GroupE
