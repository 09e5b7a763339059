// What the decision trees of the paired kinds (MUSUBIME, type 48, and
// TADASUME, type 49) share: the move request a leaf writes, the random
// warp's and the placement's parameters, the safe-warp test, and the pair
// marker in shared mode slot 7.
//
// The pair marker: each kind's start-up stores "PAIR_MODE" (entry 5 of both
// kinds' mode lists) in shared mode slot 7 when a character of the partner
// type exists, and clears the slot otherwise; a character counts as paired
// while the slot reads back as its list's entry 5.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

namespace Act {
class Blackboard;
}

namespace CharacterAct::PairTree {

// The two kinds' types.
constexpr int32_t kMusubimeType = 48;
constexpr int32_t kTadasumeType = 49;
// The shared mode slot of the pair marker and its entry in both mode lists.
constexpr int32_t kPairSlot = 7;
constexpr int32_t kPairModeIndex = 5;
// The weight a built child draws with until its parent weighs it.
constexpr int32_t kBuiltWeight = 1;

// MoveState and MoveTime.
void RequestState(Act::Blackboard& blackboard, int32_t state, float time);
// RequestState, answered as a leaf's success.
int32_t RequestAndSucceed(Act::Blackboard& blackboard, int32_t state, float time);
// A truncated draw of [0, n), the last value taking the draw 1.0 too.
int32_t DrawBelow(int32_t n);
// The lock-on counter answers one decision in three.
bool LockedCounterAnswers();
// The mirror attack: MoveTime (2 r + 1) + 3.333; a leaf's success.
int32_t RequestMirrorAttack(Act::Blackboard& blackboard, int32_t state);
// MoveDistance and MoveAngle.
void RequestPlacement(Act::Blackboard& blackboard, float distance, float angle);
// The random warp: MoveTime r + 2, MoveDistance 200 r + 300, MoveAngle
// 360 r - 180, MoveHeight 0 (drawn in that order).
void RequestRandomWarp(Act::Blackboard& blackboard, int32_t state);
// The pad's warp placement: MoveDistance 200 r + 300, MoveAngle 90 r - 45.
void RequestPadWarpPlacement(Act::Blackboard& blackboard);
// The warp to a target that is down: MoveTime 1, 200 ahead, height 0.
void RequestDownWarp(Act::Blackboard& blackboard, int32_t state);

// Writes the pair marker from whether a character of `partnerType` exists
// (vanished ones and reserved ids left out, hit points or not).
void WritePairMarker(const Act::Blackboard& blackboard, int32_t partnerType);
// Shared mode slot 7 reads as entry 5 of the running mode list.
bool IsPaired(const Act::Blackboard& blackboard);

}  // namespace CharacterAct::PairTree
