// What one step of HAKOME_K's movement root works with: HAKOME_G's step
// frame and helpers (the two kinds move alike), HAKOME_K's act numbers and
// the motions several of its act families play. The acts live in three
// files by family: the reactions (hakome_k_move_reactions.cpp), the warps
// and the box (hakome_k_move_warps.cpp) and the moves, attacks, sneak and
// companion acts (hakome_k_move_acts.cpp); the step itself, the hand-over
// between acts and the stand and event acts are in hakome_k_move_root.cpp.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "act/group_f/group_f_numbers.h"
#include "act/group_f/hakome_g_move_frame.h"

namespace CharacterAct::HAKOME_K_MoveBehavior {

namespace Acts = GroupF::HakomeKAct;
namespace Mode = GroupF::HakomeKMode;

// The step frame, its helpers and the move and facing modes are HAKOME_G's.
using namespace HAKOME_G_MoveBehavior;  // NOLINT(google-build-using-namespace)

// Target-set rows: none on the ghost, and the row a reaction lies on it.
constexpr int32_t kRowFree = 0;
constexpr int32_t kRowReacting = 1;

// Motions several families play: the flying and crawling stands, the
// approach (whose loop is 2 and 3), the plain vanish and the appearance
// after a warp.
constexpr int32_t kStandMotion = 0;
constexpr int32_t kCrawlMotion = 1;
constexpr int32_t kApproachMotion = 2;
constexpr int32_t kApproachMotionB = 3;
constexpr int32_t kVanishMotion = 94;
constexpr int32_t kAppearMotion = 96;
// Warps re-place the ghost this far above the found ground.
constexpr float kLift = 130.0f;

// One step of an act of the family; false for an act of another.
// (Named apart from HAKOME_G's, which argument lookup would also find.)
bool RunReactions(const MoveFrame& f);
bool RunWarps(const MoveFrame& f);
bool RunMovesAndAttacks(const MoveFrame& f);

// The wait of the warps for a clear ghost: claims Relocated, plays the
// warp sound and answers true (false while not clear or placed already).
bool ClaimWarp(const MoveFrame& f);
// The placements next to the target (nothing without one): keyed by the
// act's angle, distance and height + 130; random (three draws, distance,
// angle, lift); safe (the act's angle and distance, 130 up).
void PlaceKeyed(const MoveFrame& f);
void PlaceRandom(const MoveFrame& f);
void PlaceSafe(const MoveFrame& f);
// Point raised by `lift` unless that is exactly 0 (then kept as it is,
// fourth component included; otherwise the fourth component becomes 0),
// then the ghost placed there facing the target.
void PlaceLifted(const MoveFrame& f, Math::Vector4 point, float lift);

}  // namespace CharacterAct::HAKOME_K_MoveBehavior
