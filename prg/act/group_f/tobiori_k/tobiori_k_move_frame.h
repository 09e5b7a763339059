// TOBIORI_K's movement on the group's movement frame (shared/move_frame.h):
// its motions, sounds and the helpers of its own. The acts live in three
// files by family: the reactions (tobiori_k_move_reactions.cpp), the
// attacks, grapples and the attack from above (tobiori_k_move_attacks.cpp),
// and the stand, turn, posture, event, sneak, buddy and safe-warp acts
// (tobiori_k_move_events.cpp); the step itself and the hand-over between
// acts are in tobiori_k_move_root.cpp.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "act/group_f/group_f_numbers.h"
#include "act/group_f/shared/move_frame.h"
#include "act/group_f/shared/target_turns.h"

namespace CharacterAct::TOBIORI_K_MoveBehavior {

namespace Acts = GroupF::TobioriKAct;
using GroupF::MoveFrame;

// Motions.
constexpr int32_t kStandMotion = 0;
constexpr int32_t kWalkMotion = 1;
constexpr int32_t kWalkAltMotion = 2;
constexpr int32_t kWalkCloseMotion = 3;
constexpr int32_t kTurnLeftMotion = 4;
constexpr int32_t kTurnRightMotion = 5;
constexpr int32_t kAttackMotion = 6;
constexpr int32_t kCollapseMotion = 7;
constexpr int32_t kFallMotion = 9;
constexpr int32_t kCrouchMotion = 12;
constexpr int32_t kCrouchCloseMotion = 13;
constexpr int32_t kCrouchStartMotion = 14;
constexpr int32_t kFallLowMotion = 15;
constexpr int32_t kGrappleBackMotion = 25;
constexpr int32_t kGrappleFrontMotion = 35;
constexpr int32_t kGroundGrappleMotion = 36;
constexpr int32_t kHitInAirMotion = 76;
constexpr int32_t kHitFrontMotion = 77;
constexpr int32_t kHitBackMotion = 78;
constexpr int32_t kMorrowMotionA = 79;
constexpr int32_t kMorrowMotionB = 80;
constexpr int32_t kDeadMotionA = 81;
constexpr int32_t kDeadMotionB = 82;
constexpr int32_t kVanishMotion = 83;
constexpr int32_t kRiseVanishMotion = 85;
constexpr int32_t kLandMotion = 86;
constexpr int32_t kFinalLandMotion = 87;
constexpr int32_t kHoverMotion = 88;
constexpr int32_t kTranceMotion = 89;

// Sounds.
constexpr int32_t kSeHitInAir = 134407;
constexpr int32_t kSeDeadInAir = 131846;
constexpr int32_t kSeLandAir = 134411;
constexpr int32_t kSeFinalLand = 134412;
constexpr int32_t kSeAttack = 134413;
constexpr int32_t kSeKeepAbove = 134414;
constexpr int32_t kSeFall = 134415;

// Target-set rows: plain, and the row of the falls and the collapse.
constexpr int32_t kPlainRow = 0;
constexpr int32_t kFallRow = 1;
// Landing: GroundClearance below this.
constexpr float kLandingClearance = 30.0f;
// The attack from above hovers this high over the point this far ahead of
// the target.
constexpr float kAboveHeight = 800.0f;
constexpr float kAheadDistance = 80.0f;

// The point `distance` ahead of the target, at its height.
Math::Vector4 PointAheadOfTarget(const MoveFrame& f, float distance);
// The ghost set at `p`, its orientation kept.
void SetKeepingOrientation(const MoveFrame& f, const Math::Vector4& p);
// The tracking step: the move target point 80 ahead of the target and the
// ghost moved horizontally onto it at its own height, facing the target.
void TrackAboveTarget(const MoveFrame& f);
// The motion's carried translation scaled by TargetHorizontalDistance / q
// when the target is farther than q (for this motion only).
void StretchMotion(const MoveFrame& f, float q);
// Starts `motion` at once (blend 1, frame 0, rate 1, its own blend time).
void PlayAtOnce(const MoveFrame& f, int32_t motion);
// One of two by a draw: int(r x 2), capped at 1.
int32_t DrawOneOfTwo();

// One step of an act of the family; false for an act of another.
bool RunReactionAct(const MoveFrame& f);
bool RunAttackAct(const MoveFrame& f);
bool RunStandOrEventAct(const MoveFrame& f);

}  // namespace CharacterAct::TOBIORI_K_MoveBehavior
