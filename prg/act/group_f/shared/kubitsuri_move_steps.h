// The steps the two hanged ghosts' movement roots (KUBITSURI_K and
// KUBITSURI_G) share: the step's frame, move resets, falls and their
// landing, placements around the target, the circle offset, vanishes and
// appearances of a given length, the death fade and the grasp entry.
//
// Every placement needs the target and does nothing without one.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstddef>
#include <cstdint>

#include "act/ghost_move_frame.h"
#include "qmgl/core/math/math_types.h"

namespace CharacterAct::GroupF::Kubitsuri {

// One step of a movement root: the act, and whether this is its entry step.
struct MoveFrame : GhostMove::GhostMoveFrame {
    int32_t act = -1;
    bool entering = false;
};

// Fills the frame from the blackboard; false (nothing to move) when the
// context lacks the character, its animation or its move record.
bool BeginFrame(MoveFrame* f, Act::Blackboard& blackboard);

// Move modes: steered and kept on the ground, steered freely (hanging,
// falling, warping), not steered.
constexpr int32_t kGroundSteer = 13;
constexpr int32_t kFreeSteer = 14;
constexpr int32_t kNoSteer = 0;
// Facing modes: none, toward the move target point, toward the player.
constexpr int32_t kFaceNothing = 0;
constexpr int32_t kFaceMoveTarget = 1;
constexpr int32_t kFacePlayer = 3;

// Mode, facing and the speed reset (0, floor 0, ceiling 500, no acceleration).
void MoveReset(const MoveFrame& f, int32_t mode, int32_t facing);
void SetMoveMode(const MoveFrame& f, int32_t mode);
void SetFacing(const MoveFrame& f, int32_t facing);
// Floor, ceiling and acceleration; the speed kept.
void SetSpeeds(const MoveFrame& f, float floor, float ceiling, float acceleration);
void SetAcceleration(const MoveFrame& f, float acceleration);
// The fall: ceiling 500 and free-fall acceleration.
void FallSetting(const MoveFrame& f);
void SetTargetPoint(const MoveFrame& f, const Math::Vector4& point);
// The move target at the target's position (nothing without one).
void AimAtTarget(const MoveFrame& f);
// The move target 1000 straight below the ghost, where its falls aim.
void AimBelow(const MoveFrame& f);

// The motion's carried translation scaled (kept across the motion, or
// reset at the next motion change); the rate motion time advances at.
void ScaleTranslation(const MoveFrame& f, float scale, bool keep = true);
void SetPlaybackRate(const MoveFrame& f, float rate);
float MotionTime(const MoveFrame& f);
float MotionLength(const MoveFrame& f);
// The walk handed over to its follow-on motion, or a looping one wrapped.
bool HandedOver(const MoveFrame& f);
bool Looped(const MoveFrame& f);

void SetRow(const MoveFrame& f, int32_t row);
void EndAct(const MoveFrame& f);
void EndOnMotionEnd(const MoveFrame& f);
// The chance light: set, unless it is blocked (then cleared).
void ChanceLight(const MoveFrame& f);
void SetMode(const MoveFrame& f, int32_t mode);

// Faces the target from the own position, or from joint 2 to its joint 2.
void FaceTarget(const MoveFrame& f);
void FaceTargetFromJoint(const MoveFrame& f);
// Faces along `direction` where the ghost stands.
void FaceAlong(const MoveFrame& f, const Math::Vector4& direction);
// The ghost placed around the target at `angleDegrees` from its facing and
// `distance`, raised by `lift`, facing the target; false without a target
// or when the search found no ground (a lifted miss would pass for ground
// far below the stage, so nothing is placed).
bool Relocate(const MoveFrame& f, float angleDegrees, float distance, float lift);
// (ghost - target) turned about the vertical axis by `radians`, w kept.
Math::Vector4 CircleOffset(const MoveFrame& f, float radians);

// Joint 2's height above the ground below it.
float JointHeightAboveGround(const MoveFrame& f);
// Over no ground (GroundClearance not a valid height) a fall is over once
// the target is more than 500 below, or once the ghost has reached its
// move target (1000 below where it started, within 1 unit).
bool FallOverNoGroundEnds(const MoveFrame& f);

// The death fade: from a second before the motion's end a 1 s vanish
// (with the vanishing post effect), then the vanished check.
void DeathFade(const MoveFrame& f);
// Invisible: the act ends and the ghost is finished (not counted).
void VanishedCheck(const MoveFrame& f);
// A vanish fade of `seconds` with the vanishing post effect, the shown
// flag untouched.
void FadeAway(const MoveFrame& f, float seconds);

// The grasp's entry: shown at once when hidden, no steering (the facing
// mode kept), the act link's motion and matrix taken and the link broken.
void EnterGrasp(const MoveFrame& f);

// A closing motion: the act it closes, the motions it follows, the time it
// adds to the next act's timer.
struct ClosingMotion {
    int32_t act;
    int32_t loopA, loopB;
    int32_t closing;
    float seconds;
};
// Plays the closing motion of the act `previous` left when one of its two
// motions plays; true when it did.
bool PlayClosingMotion(const MoveFrame& f, const ClosingMotion* rows, size_t count, int32_t previous);
// While one of the closing motions plays the new act waits; true while it
// does. The step in which it ends is the entry step.
bool WaitForClosingMotion(MoveFrame& f, const ClosingMotion* rows, size_t count);
template <size_t N>
bool PlayClosingMotion(const MoveFrame& f, const ClosingMotion (&rows)[N], int32_t previous)
{
    return PlayClosingMotion(f, rows, N, previous);
}
template <size_t N>
bool WaitForClosingMotion(MoveFrame& f, const ClosingMotion (&rows)[N])
{
    return WaitForClosingMotion(f, rows, N);
}

// The safe warp: on its entry the vanish (`vanish`) in the mode's motion
// (on the ground in `groundMode`, else hanging); once clear, re-placed at
// ActAngle/ActDistance around the target and landed in `landMoveMode`,
// `landMode` and `landRow`. The steps since a safe warp restart.
struct SafeWarp {
    int32_t groundMode;
    int32_t groundVanishMotion;
    int32_t hangVanishMotion;
    void (*vanish)(const MoveFrame& f);
    int32_t landMoveMode;
    int32_t landMode;
    int32_t landRow;
};
void RunSafeWarp(const MoveFrame& f, const SafeWarp& warp);

// What a kind's step begins with: the sound of a shot hit that did not
// damage, its grasp act and the grasp's step, the leaving of the act
// before on an entry (true when a closing motion now plays), the wait for
// a closing motion (true while it waits), the number of its acts, and its
// safe warp.
struct StepStart {
    int32_t shotSe;
    int32_t graspAct;
    void (*grasp)(const MoveFrame& f);
    bool (*leave)(const MoveFrame& f);
    bool (*wait)(MoveFrame& f);
    int32_t actCount;
    int32_t safeWarpAct;
    SafeWarp safeWarp;
};
// The start of a step: a shot hit's flag and sound, the grasp, the count
// of steps since a safe warp, on an entry the chance cleared and the act
// before left, otherwise the wait for a closing motion; an act out of the
// kind's range does nothing, the safe warp runs. True when the act's own
// step is to run.
bool BeginStep(MoveFrame& f, const StepStart& start);

// The two event stands, on the ground in `standMotion`: EVENT_CMN_STAND
// facing nothing, EVENT_CMN_STAND_TURN the player (`turns`).
void RunEventStand(const MoveFrame& f, bool turns, int32_t standMotion);

}  // namespace CharacterAct::GroupF::Kubitsuri
