// YUUKON_K's movement on the group's movement frame (shared/move_frame.h):
// its motions, sounds and the helpers of its own. The ghost has two sides,
// the front mode and the back mode, and turns about at once when a walk
// changes them. The acts live in four files by family: the stands, walks
// and turns (yuukon_k_move_walks.cpp), the attacks and grapples
// (yuukon_k_move_attacks.cpp), the hits, knock-downs and the death
// (yuukon_k_move_reactions.cpp), and the warps, the companion acts and the
// event acts (yuukon_k_move_events.cpp); the step itself, the playback rate
// and the hand-over between acts are in yuukon_k_move_root.cpp. The root
// itself is CharacterAct::YUUKON_K_MoveBehavior::Root (group_f_move_roots.h);
// types 58 and 59 run it alike.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "act/group_f/group_f_numbers.h"
#include "act/group_f/shared/move_frame.h"

namespace CharacterAct::YUUKON_K_MoveBehavior {

namespace Acts = GroupF::YuukonKAct;
namespace Modes = GroupF::YuukonKMode;
using GroupF::MoveFrame;

// Motions.
constexpr int32_t kStandMotion = 0;
constexpr int32_t kWalkMotion = 1;
constexpr int32_t kWalkAltMotion = 2;
constexpr int32_t kWalkCloseMotion = 3;
constexpr int32_t kWalk2Motion = 4;
constexpr int32_t kWalk2AltMotion = 5;
constexpr int32_t kWalk2CloseMotion = 6;
constexpr int32_t kBackWalkMotion = 7;
constexpr int32_t kBackWalkAltMotion = 8;
constexpr int32_t kBackWalkCloseMotion = 9;
constexpr int32_t kBackWalk2Motion = 10;
constexpr int32_t kBackWalk2AltMotion = 11;
constexpr int32_t kBackWalk2CloseMotion = 12;
constexpr int32_t kTurnLeftMotion = 13;
constexpr int32_t kTurnRightMotion = 14;
constexpr int32_t kFrontAttackMotion = 15;
constexpr int32_t kBackAttackMotion = 16;
constexpr int32_t kFrontGrappleMotion = 17;
constexpr int32_t kFrontDownGrappleMotion = 27;
constexpr int32_t kBackGrappleMotion = 37;
constexpr int32_t kMoveWarpMotion = 62;
constexpr int32_t kDownMotion = 71;
constexpr int32_t kDownLyingMotion = 72;
constexpr int32_t kDownCloseMotion = 73;
constexpr int32_t kBoxDownMotion = 74;
constexpr int32_t kBoxLyingMotion = 75;
constexpr int32_t kBoxCloseMotion = 76;
constexpr int32_t kHitMotion = 77;
constexpr int32_t kHit2Motion = 78;
constexpr int32_t kDeadMotion = 81;
constexpr int32_t kWarpMotion = 82;
constexpr int32_t kWalkWarpMotion = 83;
constexpr int32_t kBackWalkWarpMotion = 84;
constexpr int32_t kBossDirectionMotion = 85;
constexpr int32_t kBoxOutMotion = 87;

// Sounds.
constexpr int32_t kSeShotHit = 106240;
constexpr int32_t kSeDown = 106247;
constexpr int32_t kSeBoxDown = 106248;
constexpr int32_t kSeFrontAttack = 106249;
constexpr int32_t kSeBackAttack = 106250;
constexpr int32_t kSeFrontGrapple = 106251;
constexpr int32_t kSeBackGrapple = 106252;
constexpr int32_t kSeFrontDownGrapple = 106253;
constexpr int32_t kSeVanish = 25634;

// Target-set rows: plain, and lying down.
constexpr int32_t kPlainRow = 0;
constexpr int32_t kLyingRow = 1;

// The playback rate of `motion` at `hitPointRatio`: 1.75 - 0.75 x ratio
// (in double, rounded once) for the ghost's ordinary motions, 1.0 for any
// other.
float PlaybackRate(int32_t motion, float hitPointRatio);

// The target-set row, switched only for the types of this set (58, 59).
void SetRowYk(const MoveFrame& f, int32_t row);
// A direct start (blend mode 3), skipped while `motion` plays on.
void PlayDirect(const MoveFrame& f, int32_t motion);
// Turns the ghost where it stands to face the other way.
void HalfTurn(const MoveFrame& f);
// Re-placed at the ground point `angleDegrees` and `distance` around the
// target (raised by `lift`), facing it; nothing without a target or ground.
void Relocate(const MoveFrame& f, float angleDegrees, float distance, float lift);
// Vanish: shown flag cleared, a 0.4 s fall, the vanish sound and post effect.
void VanishYk(const MoveFrame& f);
// The end of a strike: once its motion has ended the act ends standing.
void StrikeEnd(const MoveFrame& f);
// The move target point on the target, or the stand without one.
void KeepOnTarget(const MoveFrame& f);

// One step of an act of the family; false for an act of another.
bool RunWalkAct(const MoveFrame& f);
bool RunAttackAct(const MoveFrame& f);
bool RunReactionAct(const MoveFrame& f);
bool RunWarpOrEventAct(const MoveFrame& f);

}  // namespace CharacterAct::YUUKON_K_MoveBehavior
