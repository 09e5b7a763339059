// What one pass of a paired kind's movement root (MUSUBIME's, TADASUME's)
// works with, and the steps both roots share besides every ghost's
// (act/ghost_move_frame.h): move-record resets and ramps, hides and
// reappearances, the side and away points of slides, shots at the player,
// double-precision time windows, placements around and ahead of the target.
//
// Every step that needs the target does nothing without one: the target
// may be gone (the player removed) while a state runs, and its motions,
// fades and counters go on until MoveTime ends the state.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "act/ghost_move_frame.h"
#include "qmgl/core/math/math_types.h"

namespace Act {
class Blackboard;
}

namespace CharacterAct::PairMove {

using GhostMove::kFlagDying;
using GhostMove::kFlagShown;
using GhostMove::kPostEffectDying;
using GhostMove::kPostEffectPlain;
using GhostMove::kPostEffectVanished;
using GhostMove::kStandMotion;
using GhostMove::kWarpFade;

using GhostMove::IsClear;
using GhostMove::IsOpaque;
using GhostMove::OwnPosition;
using GhostMove::Passed;
using GhostMove::Play;
using GhostMove::PlayForced;
using GhostMove::PlaySe;
using GhostMove::PostEffect;
using GhostMove::ResetSpeeds;
using GhostMove::TargetPosition;

// Move-record modes: chase the target point on the ground, and without
// ground contact.
constexpr int32_t kGroundChase = 13;
constexpr int32_t kAirChase = 14;
// Character flags the states set and clear besides the shared ones.
constexpr uint32_t kFlagStunned = 0x40;
constexpr uint32_t kFlagMorrowShot = 0x80;
constexpr uint32_t kFlagPartLocked = 0x800;
constexpr uint32_t kFlagCircleOff = 0x4000;
constexpr uint32_t kFlagMirrorShot = 0x20000;
constexpr uint32_t kFlagActive = 0x80000;
// Set by a defeating touch: that death leaves the character without its active flag.
constexpr uint32_t kFlagDefeatedByTouch = 0x100000;
// The slide's post-effect request.
constexpr int32_t kPostEffectSlide = 2;
// The sound of a warp out.
constexpr int32_t kSeWarpOut = 25634;
// The vanish motion of the warps.
constexpr int32_t kWarpOutMotion = 85;
// The part of the target set whose lock the mirror attacks test.
constexpr int32_t kMirrorPart = 2;
// The box motion; the mirror's opening (also the pair call's), its hit and
// miss (also the call's vanish), and its closing (also the hiding trick's hide).
constexpr int32_t kBoxMotion = 16;
constexpr int32_t kMirrorMotion = 18;
constexpr int32_t kMirrorHitMotion = 19;
constexpr int32_t kMirrorMissMotion = 20;
constexpr int32_t kMirrorCloseMotion = 21;
// The side run's speed, the speed below which it brakes, and the brake.
constexpr float kSideRunSpeed = 300.0f;
constexpr float kSideRunBrakeSpeed = 100.0f;
constexpr float kSideRunBrake = -150.0f;
// An approach ends this near the target.
constexpr float kArrivalDistance = 180.0f;

struct PairMoveFrame : GhostMove::GhostMoveFrame {
    int32_t state = -1;
    bool entered = false;
};

// Fills the frame from the blackboard; false without an acting character.
bool BeginPairMoveFrame(PairMoveFrame* f, Act::Blackboard& blackboard);
// A movement root's Run: the frame filled and, with an acting character,
// `pass` run on it; always success.
int32_t RunPairMoveRoot(Act::Blackboard& blackboard, void (*pass)(PairMoveFrame& f));

// reset(m, face): the move mode, the facing rule, speeds 0 to 500 at rest.
void Reset(const PairMoveFrame& f, int32_t moveMode, int32_t face);
// The speed range and acceleration (the speed itself kept).
void Ramp(const PairMoveFrame& f, float minimum, float maximum, float acceleration);
void SetFacing(const PairMoveFrame& f, int32_t face);
void SetSpeed(const PairMoveFrame& f, float speed);
void Finish(const PairMoveFrame& f);
void SetResistance(const PairMoveFrame& f, int32_t percent);

// Hidden over the warp fade (not shown); HideForWarp adds the warp sound
// and the vanished post effect.
void Hide(const PairMoveFrame& f);
void HideForWarp(const PairMoveFrame& f);
// Shown again over the warp fade with the post effect `postEffect`.
void Reappear(const PairMoveFrame& f, int32_t postEffect = kPostEffectPlain);

// The stop timer runs and the slow timer does not.
bool IsStopped(const PairMoveFrame& f);
// The motion time, widened to double, lies in [low, high] units of
// `unit` (products in double precision) / is at least `low` units.
bool IsTimeWithin(const PairMoveFrame& f, double low, double high, float unit);
bool IsTimeAtLeast(const PairMoveFrame& f, double low, float unit);

// Needs a target: the point 1000 from the target along the own offset
// from it turned by `theta` about the vertical axis; the point 1000 from
// the character straight away from the target.
Math::Vector4 SidePoint(const PairMoveFrame& f, float theta);
Math::Vector4 AwayPoint(const PairMoveFrame& f);
// The side moves' turn: 40 degrees within 200 of the target horizontally,
// else 90 (radians).
float SideAngle(const PairMoveFrame& f);
// The move target point (nothing without a target).
void AimSide(const PairMoveFrame& f, float theta);
void AimAway(const PairMoveFrame& f);
void AimAtTarget(const PairMoveFrame& f);

// A projectile of `kind` from the own joint 12 at the player's joint 12,
// launched with `pattern`.
void ShootAtPlayer(const PairMoveFrame& f, int32_t kind, int32_t pattern);

// Stands at `p` facing the target; nothing without one.
void FaceTargetFrom(const PairMoveFrame& f, const Math::Vector4& p);
// Turns to the target where it stands; nothing without one.
void FaceTargetInPlace(const PairMoveFrame& f);
// The placement search around the target (bearing in degrees, the
// fallbacks on), on the ground below the point found when `grounded`;
// the character there facing the target. Nothing without a target.
void PlaceAroundTarget(const PairMoveFrame& f, float bearingDegrees, float distance, bool grounded);
// The point `distance` ahead of the target turned by `bearing` (radians),
// on the ground below it when `grounded`, facing the target.
void PlaceAheadOfTarget(const PairMoveFrame& f, float bearing, float distance, bool grounded);

}  // namespace CharacterAct::PairMove
