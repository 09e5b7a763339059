// The rules of spirit-fragment releases that need no live fragment: stay
// times, release chances, bonus counts and the random picks of patterns and
// joints. Every random number is one step of the global generator
// (qmx::math::RandomFloat), drawn in the order the comments give.
//
// Thread rules: update thread (the generator is shared).
#pragma once
#include <cstdint>

namespace Game::Battle {

// Fragment types.
constexpr int32_t kFragmentHit = 0;
constexpr int32_t kFragmentBound = 1;
constexpr int32_t kFragmentBarrier = 2;
constexpr int32_t kFragmentForced = 3;
constexpr int32_t kFragmentPreset = 4;

// Seconds a fragment may stay gathered; -1 for barrier fragments (no limit).
// Type 1 draws once: 29 + 2r. The others read the story's difficulty.
float GetStayTime(int32_t type, int32_t kind, bool forced);
// The stay of a bound release: 29 + 2r.
float DrawBoundStayTime();
// 1 for kinds 49, 58 and 59, else 0.
int32_t GetBonusFragmentCount(int32_t kind);
// The chance of an extra release for a character with `life` of `maxLife`
// that has spent `modeSeconds` in act mode 2, scaled by the difficulty. 0
// for a maximum of 0 or less.
float GetReleaseChance(float life, float maxLife, float modeSeconds);
// One draw: an entry of (0, 1, 2, 3, 0).
int32_t PickRandomPattern();
// The pattern of a hit release for a character kind and fragment type,
// before a template overrides it (draws for kinds 57 and 30..34 and the
// default range).
int32_t PickReleasePattern(int32_t kind, int32_t type);
// One draw: a joint of the fixed list (3, 4, 5, 6, 7, 8, 10, 12, 15..20)
// other than `excluded` that the joint map holds (below its size, entry not
// -1); -1 when none does. Nothing is drawn for an empty choice.
int32_t PickRandomJoint(const int16_t* jointMap, int32_t jointMapSize, int32_t excluded);

// The fragment type a hit on a character of `kind` releases, or -1 for
// none: nothing when suppressed, for kind 69, for kind 57 while its
// blackboard holds 94, or (unless forced) for kinds 41, 65, 66, 72, 74 and
// 75. A preset type other than -1 replaces the mode (3 forced, else 0).
int32_t ResolveHitReleaseType(int32_t kind, bool forced, bool suppressed, int32_t presetType, bool kind57Holds94);
// Pattern 1 releases one more than asked.
int32_t ReleaseCountOf(int32_t pattern, int32_t count);

// The extra release after a hit: the number of fragments for chance c (one
// or two draws), 0 for none.
int32_t DrawChanceCount(float chance, bool flagBit17);
// The same for fragments moved to another ghost: half the chance without bit 17.
int32_t DrawTransferCount(float chance, bool flagBit17);

}  // namespace Game::Battle
