// What the two halves of SHIRAGIKU's movement root share: the flags, the
// notation's steps (reset, warps, retreat and side points, the face cover,
// speeding up and slowing down), and the act runners of each half.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "act/group_d/group_d_move_frame.h"

namespace CharacterAct::SHIRAGIKU_MoveBehavior {

using namespace GroupD;

// Character flags besides the shared ones: the hit notice, the heaviest hit
// and the doll creation's reappearance.
constexpr uint32_t kFlagHitNotice = 0x20;
constexpr uint32_t kFlagMorrowHit = 0x80;
constexpr uint32_t kFlagDollsMade = 0x8000;
// The face-down act's facing kinds beyond GroupD's: away from the target
// point.
constexpr int32_t kFollowAway = 2;
// The stand motion of the hidden face.
constexpr int32_t kHideStandMotion = 1;
// Sounds: the appearance of fakes and dolls, the attack and the grapple.
constexpr int32_t kSeSummon = 126738;
constexpr int32_t kSeAttack = 126739;
constexpr int32_t kSeGrapple = 126740;
// Motions both halves play: the walks of the shown and the hidden face,
// backing off, the warp's start and end, uncovering, gliding and striking.
constexpr int32_t kShowWalkMotion = 5;
constexpr int32_t kShowWalkMotionB = 6;
constexpr int32_t kHideWalkMotion = 14;
constexpr int32_t kHideWalkMotionB = 15;
constexpr int32_t kBackOffMotion = 2;
constexpr int32_t kWarpStartMotion = 3;
constexpr int32_t kWarpEndMotion = 4;
constexpr int32_t kUncoverMotion = 10;
constexpr int32_t kGlideMotion = 9;
constexpr int32_t kAttackMotion = 25;
// Motion times (seconds): the attack and grapple sounds, the face shown
// while uncovering, the strike's turn to face ahead.
constexpr float kStrikeSoundAt = 0.33333334f;
constexpr float kUncoveredAt = 0.5f;
constexpr float kStrikeFaceAt = 1.0f;
// The face cover's fades.
constexpr float kCoverFade = 0.5f;

void SetShown(const MoveFrame& f, bool on);
// reset(F): the glide with facing kind F and the speeds reset.
void Reset(const MoveFrame& f, int32_t facing);
// Hidden for a warp over 0.4 s with its sound and post effect; the shown
// flag as it was.
void WarpOut(const MoveFrame& f);
// Back over 0.4 s with the plain post effect; the shown flag as it was.
void Appear(const MoveFrame& f);
// At the warp angle and distance around the target, facing it; the joint
// warp takes a ground point in the player's sight; MoveToWarpPoint keeps
// the rotation. Nothing without a target.
void Warp(const MoveFrame& f);
void JointWarp(const MoveFrame& f, float angleDegrees, float distance);
void MoveToWarpPoint(const MoveFrame& f);
// The warp point around the target dropped to the ground.
Math::Vector4 GroundedPointAround(const MoveFrame& f, float angleDegrees, float distance);
Math::Vector4 GroundedWarpPoint(const MoveFrame& f);
// Own position + 1000 x normalised (own - target); the target + 1000 x the
// same direction turned by `radians` about the vertical.
Math::Vector4 RetreatPoint(const MoveFrame& f);
Math::Vector4 SidePoint(const MoveFrame& f, float radians);
void SetTargetPoint(const MoveFrame& f, const Math::Vector4& p);
// The move target point at the target; nothing without one.
void Tail(const MoveFrame& f);
void Accelerate(const MoveFrame& f);
void Decelerate(const MoveFrame& f);
void SetAnimSpeed(const MoveFrame& f, float speed);
// The face cover fades back (in) or away (out) over `seconds`; OutIfShown
// only while it is visible.
void CoverIn(const MoveFrame& f, float seconds);
void CoverOut(const MoveFrame& f, float seconds);
void CoverOutIfShown(const MoveFrame& f, float seconds);
// The face cover at bone 22, unrotated, made when missing.
void AttachCover(const MoveFrame& f);
// A spawn where the ghost stands, in the movement list's mode; visible or
// hidden at once.
void Spawn(const MoveFrame& f, int32_t type, int32_t mode, bool visible);

// The act runners: false for an act the half does not handle.
bool RunStandingAndWalking(const MoveFrame& f);
bool RunTurnsAndWarps(const MoveFrame& f);
bool RunAttacks(const MoveFrame& f);
bool RunSummonsAndFakes(const MoveFrame& f);
bool RunReactionsAndEvents(const MoveFrame& f);

}  // namespace CharacterAct::SHIRAGIKU_MoveBehavior
