// The terms every group E move controller is written in: one step's run
// context, the standard move-record setups, plays and forced plays,
// motion times passed, finishing an act, placements facing the target
// from a ground point around it, effect modes, and the vanish and
// reappear fades of the character's first fade controller.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>
#include <initializer_list>

#include "act/ghost_move_frame.h"
#include "character/act/act_context.h"
#include "qmgl/core/math/math_types.h"

namespace Act {
class Blackboard;
}

namespace CharacterAct::GroupE {

// Effect modes: normal, warp, death.
constexpr int32_t kEffectNormal = 0;
constexpr int32_t kEffectWarp = static_cast<int32_t>(0x80000002u);
constexpr int32_t kEffectDeath = static_cast<int32_t>(0x80000003u);
// Facing kinds of the move record.
constexpr int32_t kFaceNone = 0;
constexpr int32_t kFaceMovePoint = 1;
constexpr int32_t kFacePlayer = 3;
// The character flag of being shown.
constexpr uint32_t kFlagShown = 0x10000;
// The fade of vanishing and reappearing (seconds).
constexpr float kWarpFade = 0.4f;
// The sounds' joint.
constexpr int32_t kSoundJoint = 12;

// One step of a move controller.
struct MoveStep {
    Character::ActContext context;
    Act::Blackboard* blackboard = nullptr;
    int32_t act = -1;
    // The act was committed or restarted in this step's decide step, or a
    // closing motion just ended.
    bool changed = false;
    // The current motion had ended when the step began.
    bool ended = false;

    Character::CharacterObject& Self() const { return *context.character; }
    int32_t Motion() const { return context.currentMotionId; }
    bool HasTarget() const { return context.target != nullptr; }
};

// Fills the step from the blackboard (kAct, kActChanged, the motion's end);
// false without an acting character.
bool BeginMoveStep(MoveStep& step, Act::Blackboard& blackboard);

// Standard speeds: 0, 0, 500, 0. Standard setup: move mode 13 with the
// facing kind and the standard speeds (the motions carry the character).
void StandardSpeeds(const MoveStep& step);
void StandardSetup(const MoveStep& step, int32_t facing);
// Move mode and facing kind, standard speeds.
void SetupMove(const MoveStep& step, int32_t mode, int32_t facing);
void SetFacing(const MoveStep& step, int32_t facing);

// Play starts the motion unless it already plays and has not ended; Force
// restarts it. Both with the motion's own blend.
void Play(const MoveStep& step, int32_t motion);
void Force(const MoveStep& step, int32_t motion);
bool Passes(const MoveStep& step, float t);
void Finish(const MoveStep& step);
void PlaySound(const MoveStep& step, int32_t seId);
void AddActTime(const MoveStep& step, float seconds);

// The target's position, and the character's own.
Math::Vector4 TargetPosition(const MoveStep& step);
Math::Vector4 OwnPosition(const MoveStep& step);
// The warp point search around the target for an angle (degrees) and a
// distance; false without a target or when the search found no ground.
bool GroundPoint(const MoveStep& step, float angleDegrees, float distance, Math::Vector4* point);
// Adds kWarpHeight to the point when it is not 0 (fourth component 0).
void AddWarpHeight(const MoveStep& step, Math::Vector4* point);
// Puts the character at p turned toward the target.
void FaceTargetFrom(const MoveStep& step, const Math::Vector4& p);
// The ground point, optionally plus height, then FaceTargetFrom; false when
// nothing was placed.
bool PlaceAroundTarget(const MoveStep& step, float angleDegrees, float distance, bool plusHeight);
// Turns the character toward the target where it stands, and makes the
// target's position the move target point (nothing without a target).
void TurnToTarget(const MoveStep& step);

void SetEffectMode(const MoveStep& step, int32_t mode);
// Vanish: not shown, a fade-out, the warp effect. Reappear: a fade-in, the
// normal effect, shown.
void Vanish(const MoveStep& step, float seconds = kWarpFade);
void Reappear(const MoveStep& step, float seconds = kWarpFade);
// Opacity exactly 0; the first fade controller's rise is over.
bool IsInvisible(const MoveStep& step);
bool IsFullyVisible(const MoveStep& step);

// The grasp is over: shown again at once when hidden, move mode 0 without
// facing, the link's release motion and matrix, the link broken (a link
// that holds nothing releases nothing).
void ReleaseGrasp(const MoveStep& step);
// The event warp appearance: placed around the target at kWarpAngle and
// kWarpDistance (plus kWarpHeight), kWarpPlaced cleared, a fade-in and
// the normal effect.
void AppearAtWarpPoint(const MoveStep& step);

// The sneak wandering walk: along the route home while shown (stopped by a
// small hit: the stand motion, `hitMode` into kMode unless -1, the act
// done); at home it vanishes with `warpMotion`, then shows again at a
// ground point around home within the wander radius.
void RunWanderingWalk(const MoveStep& step, int32_t walkMotion, int32_t warpMotion, int32_t hitMode);

// Creeping setup: move mode 13 with the facing kind, speed 0, minimum 0,
// maximum 30, acceleration 30 (the character creeps on its own).
void CreepingSetup(const MoveStep& step, int32_t facing);
// The offset point: the world point kWarpDistance from the target at
// kWarpAngle (degrees) from its facing; false without a target.
bool OffsetPoint(const MoveStep& step, Math::Vector4* point);
// The companion grapple, run every step: a small hit or the grapple's end
// lets go (behaviour state bit 0 off, the stand, kBuddyGrappleSteps 0,
// finished); without the link it asks for it; a new act or link walks
// (the kind's facing and motion), a walk within reach grapples; the move
// target point follows the target.
struct BuddyGrappleMotions {
    int32_t facing;
    int32_t walk, walkOn;
    int32_t grapple;
    float reach;  // kTargetFlatDistance below this grapples
};
void RunBuddyGrapple(const MoveStep& step, const BuddyGrappleMotions& motions);
// The hand-over to safety: the standard setup with the facing, the stand,
// the link let go, kBuddyGrappleSteps 0.
void RunBuddyToSafe(const MoveStep& step, int32_t facing);

// The terms several kinds' controllers share.
// Blackboard degrees to the radians of placements and turns.
using GhostMove::kDegreesToRadians;
// The sound of vanishing for a warp.
constexpr int32_t kSeVanish = 25634;
// Whether `value` is one of `values`.
bool IsOneOf(int32_t value, std::initializer_list<int32_t> values);
// A closing motion between acts: played, and the new act's time extended by
// `seconds` (the new act starts once the closing motion has ended); true,
// the step ends there. The second form also sets the move record's
// acceleration (a negative one slows the character down).
bool CloseWith(const MoveStep& step, int32_t motion, float seconds);
bool CloseWith(const MoveStep& step, int32_t motion, float seconds, float acceleration);
// Leaving a warp: when it placed the character or left it hidden,
// kWarpPlaced cleared and Reappear.
void ReappearIfPlaced(const MoveStep& step);
// Vanish with the vanish sound.
void VanishWithSound(const MoveStep& step);
// The companion grapple's end: behaviour state bit 0 off, the stand
// forced, kBuddyGrappleSteps 0.
void EndBuddyGrapple(const MoveStep& step);
// Every step of a safe warp after its entry: once hidden, placed around the
// target at kWarpAngle and kWarpDistance (no warp height), kWarpPlaced set
// and the act finished; kSafeWarpSteps 0 throughout.
void PlaceSafeWarp(const MoveStep& step);
// The plain safe warp: on entry the standard setup without facing, the
// vanish with its sound and `warpMotion` forced; then PlaceSafeWarp.
void RunSafeWarp(const MoveStep& step, int32_t warpMotion);
// The sneak watch moves, each with the standard setup on entry. The turn:
// `leftMotion` toward a target on the left (a negative signed angle), else
// `rightMotion`; the stand once the head aims within 5 degrees or the turn
// has ended. The walk: `walkMotion` toward kActTargetPosition. The warp:
// facing the player, `warpMotion` forced, hidden and faded out; once clear
// while it plays, placed around the target (plus kWarpHeight) once, and the
// stand.
void RunWatchTurn(const MoveStep& step, int32_t leftMotion, int32_t rightMotion);
void RunWatchWalk(const MoveStep& step, int32_t walkMotion);
void RunWatchWarp(const MoveStep& step, int32_t warpMotion);
// The wandering look, with the setup without facing on entry: a look to
// one side, `leftMotion` when a draw of two gives 1, on entry and whenever
// one of the two looks has ended.
void RunWanderingLook(const MoveStep& step, int32_t leftMotion, int32_t rightMotion);
// The event warp appearance: on entry the standard setup facing the
// player, the stand forced, placed around the target (plus kWarpHeight),
// kWarpPlaced cleared and a fade-in (the effect mode kept); later steps
// finish once fully visible.
void RunEventWarpAppear(const MoveStep& step);
// Move mode 13 and the standard speeds, the facing kind left as it is.
void StandardSpeedsKeepingFacing(const MoveStep& step);
// A warp that vanishes where the character stands: on entry
// StandardSpeedsKeepingFacing, the vanish with its sound and `motion`
// played (the leaving of the act shows the character again).
void RunVanishingWarp(const MoveStep& step, int32_t motion);
// A move root's pass: the step begun from the blackboard and, with an
// acting character, run by `run`; success either way.
int32_t RunMoveRoot(Act::Blackboard& blackboard, void (*run)(MoveStep& step));
// Between acts, while a closing motion plays: false, the step waits, until
// it has ended; then the standard speeds, and the new act starts in this
// step (changed set); true.
bool EndClosingMotion(MoveStep& step);
// The move target point := the target's position (nothing without one).
void AimAtTarget(const MoveStep& step);

}  // namespace CharacterAct::GroupE
