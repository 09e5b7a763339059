// TOBIORI_G's movement on the group's movement frame (shared/move_frame.h):
// its motions, sounds and the helpers of its own. The acts live in three
// files by family: the reactions (tobiori_g_move_reactions.cpp), the warps,
// drops and grapples (tobiori_g_move_attacks.cpp), and the stand, turn,
// event, buddy and safe-warp acts (tobiori_g_move_events.cpp); the step
// itself and the hand-over between acts are in tobiori_g_move_root.cpp.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "act/group_f/group_f_numbers.h"
#include "act/group_f/shared/move_frame.h"
#include "act/group_f/shared/target_turns.h"

namespace CharacterAct::TOBIORI_G_MoveBehavior {

namespace Acts = GroupF::TobioriGAct;
using GroupF::MoveFrame;

// Motions.
constexpr int32_t kStandMotion = 0;
constexpr int32_t kWalkMotion = 1;
constexpr int32_t kWalkAltMotion = 2;
constexpr int32_t kWalkCloseMotion = 3;
constexpr int32_t kPushedMotion = 4;
constexpr int32_t kPushedAltMotion = 5;
constexpr int32_t kPushedCloseMotion = 6;
constexpr int32_t kTurnLeftMotion = 9;
constexpr int32_t kTurnRightMotion = 10;
constexpr int32_t kCollapseMotion = 11;
constexpr int32_t kFallMotion = 13;
constexpr int32_t kLandMotion = 14;
constexpr int32_t kStandUpMotion = 15;
constexpr int32_t kGroundGrappleMotion = 16;
constexpr int32_t kRushEndMotion = 26;
constexpr int32_t kBuddyGrappleMotion = 31;
constexpr int32_t kHitInAirMotion = 54;
constexpr int32_t kHitFrontMotion = 55;
constexpr int32_t kHitBackMotion = 56;
constexpr int32_t kMorrowMotionA = 57;
constexpr int32_t kMorrowMotionB = 58;
constexpr int32_t kVanishMotion = 61;
constexpr int32_t kCliffFallMotion = 63;
constexpr int32_t kAirLandMotion = 64;
constexpr int32_t kFinalLandMotion = 65;
constexpr int32_t kRushMotion = 66;
constexpr int32_t kVanishAfterRushMotion = 67;
constexpr int32_t kVanishAfterFrontMotion = 68;
constexpr int32_t kVanishAfterBackMotion = 69;
constexpr int32_t kHoverMotion = 70;

// Sounds.
constexpr int32_t kSeHitInAir = 131843;
constexpr int32_t kSeDeadInAir = 131846;
constexpr int32_t kSePushed = 131847;
constexpr int32_t kSePushedTurn = 131848;
constexpr int32_t kSeCollapse = 131849;
constexpr int32_t kSeFall = 131853;
constexpr int32_t kSeRush = 131854;

// Landing: GroundClearance below this.
constexpr float kLandingClearance = 30.0f;
// Above ground: the drop from above is this much higher than the point.
constexpr float kAboveHeight = 800.0f;
// A drop falls accelerating this much up to this speed.
constexpr float kDropAcceleration = 200.0f;
constexpr float kDropCeiling = 980.0f;
// The moves end this close to the target.
constexpr float kMoveEndDistance = 300.0f;
// A move heads for a point this far ahead.
constexpr float kMoveReach = 1000.0f;

// The hand part shown or hidden, with the Finder target row it goes with.
void ShowHand(const MoveFrame& f);
void HideHand(const MoveFrame& f);
bool IsHandShown(const MoveFrame& f);
// A draw of r x 2w - w degrees, in radians.
float RandomYaw(float degrees);
// Places the ghost at `from` facing along the horizontal line from there
// to the target turned by `yaw` radians; nothing without a target.
void PlaceFacingTargetTurned(const MoveFrame& f, const Math::Vector4& from, float yaw);
// The turns toward or away from the target, the ground below and the
// landing are the group's.
using GroupF::FaceAwayFromTarget;
using GroupF::FaceTarget;
using GroupF::GroundBelow;
using GroupF::Land;

// One step of an act of the family; false for an act of another.
bool RunReactionAct(const MoveFrame& f);
bool RunAttackAct(const MoveFrame& f);
bool RunStandOrEventAct(const MoveFrame& f);

}  // namespace CharacterAct::TOBIORI_G_MoveBehavior
