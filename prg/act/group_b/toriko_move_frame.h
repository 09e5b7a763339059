// What one frame of TORIKO's or TORIKO_EX's movement root works with, and
// the shorthands both roots use: move-record resets, motion plays, fades,
// sounds, facing and the two ways of placing around the target. The two
// kinds keep their own Root classes and state rows; only these bodies are
// shared.
//
// Fades: vanishing lowers the first fade timer's weight to 0 (StartFadeOut),
// reappearing raises it back to 1 (StartFadeIn).
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstddef>
#include <cstdint>

#include "character/act/act_context.h"
#include "character/collision/move_state.h"
#include "qmgl/core/math/math_types.h"

namespace Act {
class Blackboard;
}

namespace CharacterAct::TorikoMove {

using Character::MoveState;

// Character flags the states set and clear.
constexpr uint32_t kFlagActive = 0x1;
constexpr uint32_t kFlagCounted = 0x10;
constexpr uint32_t kFlagStunned = 0x40;
constexpr uint32_t kFlagMorrowShot = 0x80;
constexpr uint32_t kFlagDying = 0x100;
constexpr uint32_t kFlagClimbing = 0x8000;
constexpr uint32_t kFlagShown = 0x10000;
constexpr uint32_t kFlagInAction = 0x80000;
// Set by a defeating touch: that death leaves the character without its active flag.
constexpr uint32_t kFlagDefeatedByTouch = 0x100000;

// Post-effect requests: plain, hidden for a warp, dying.
constexpr int32_t kPostEffectPlain = 0;
constexpr int32_t kPostEffectVanished = static_cast<int32_t>(0x80000002u);
constexpr int32_t kPostEffectDying = static_cast<int32_t>(0x80000003u);
constexpr float kPostEffectValue = 10.0f;

// The move mode on the ground (MoveState::kFreeMoveMode is free of it).
constexpr int32_t kGroundMoveMode = 13;

// The motion's own blend, and none.
constexpr float kOwnBlend = -1.0f;
constexpr float kNoBlend = 0.0f;
constexpr int32_t kSoundJoint = 12;
constexpr int32_t kStandMotion = 0;
// The warp fade (seconds) and its sound.
constexpr float kWarpFade = 0.4f;
constexpr int32_t kSeWarp = 25634;
constexpr int32_t kSeShotHit = 139520;
// PlaceFacing refuses facing directions shorter than this.
constexpr float kFacingMinimum = 1.0f;
// Blackboard degrees to the radians of placements and transforms.
constexpr float kDegreesToRadians = 0.017453292f;

struct MoveFrame {
    Character::ActContext context;
    Act::Blackboard* blackboard = nullptr;
    int32_t state = -1;
    // The state is entered this frame (set by Decide, or once a stop motion
    // ended); `decided` is the blackboard's own flag alone.
    bool entered = false;
    bool decided = false;
    // Read once at the start of the frame.
    bool ended = false;

    Character::CharacterObject& Self() const { return *context.character; }
    int32_t Motion() const { return context.currentMotionId; }
    bool HasTarget() const { return context.target != nullptr; }
    // The motion plays and has not ended.
    bool PlaysUnfinished(int32_t a, int32_t b) const { return (Motion() == a || Motion() == b) && !ended; }
};

// Whether the list holds the value.
template <size_t N>
bool Contains(const int32_t (&list)[N], int32_t value)
{
    for (int32_t v : list)
        if (v == value)
            return true;
    return false;
}

// Motions that end a move; while one plays, the new state waits for it.
constexpr int32_t kStopMotions[] = {6, 9, 12, 15, 23};
// A moving state's two motions and the stop motion that ends it.
struct StopRow {
    int32_t state;
    int32_t motionA, motionB;
    int32_t stopMotion;
};
// Plays the stop motion of the row of the left state `left` when one of
// its two motions plays; true when it did.
bool PlayStopMotion(const MoveFrame& f, const StopRow* rows, size_t count, int32_t left);
template <size_t N>
bool PlayStopMotion(const MoveFrame& f, const StopRow (&rows)[N], int32_t left)
{
    return PlayStopMotion(f, rows, N, left);
}

// While a stop motion plays, a state that has not been entered yet waits
// for it: false while it still plays; once it has ended the move stops and
// the state counts as entered now. True at once for anything else.
bool StopMotionOver(MoveFrame& f);

// Fills the frame; false without an acting character.
bool BeginFrame(MoveFrame* f, Act::Blackboard& blackboard);
// A movement root's Run: the frame filled and, with an acting character,
// `step` run on it; always success.
int32_t RunMoveRoot(Act::Blackboard& blackboard, void (*step)(MoveFrame& f));
// A shot hit: the plain post effect, the hit flag cleared, and the hit
// sound unless stunned.
void AnswerShotHit(const MoveFrame& f);

// reset(m, f): move mode, facing rule, speeds 0 to 500, no acceleration;
// ResetKeepFacing leaves the facing rule; StopMove sets the speeds alone.
void ResetMove(const MoveFrame& f, int32_t mode, int32_t facing);
void ResetKeepFacing(const MoveFrame& f, int32_t mode);
void StopMove(const MoveFrame& f);
void SetFacing(const MoveFrame& f, int32_t facing);
void SetMoveMode(const MoveFrame& f, int32_t mode);
void SetTargetPoint(const MoveFrame& f, const Math::Vector4& point);

void Play(const MoveFrame& f, int32_t motion, float blend = kOwnBlend);
void PlayForced(const MoveFrame& f, int32_t motion, float blend = kOwnBlend);
void Stand(const MoveFrame& f);
bool At(const MoveFrame& f, float t);
void PlaySe(const MoveFrame& f, int32_t seId);
void Finish(const MoveFrame& f);
void FinishAndStand(const MoveFrame& f);

// The opacity is exactly 0; the own fade is over.
bool IsClear(const MoveFrame& f);
bool IsOpaque(const MoveFrame& f);
void Vanish(const MoveFrame& f, float seconds);
void Reappear(const MoveFrame& f, float seconds);
// hide: the warp's post effect, not shown, vanish(0.4), the warp sound.
void Hide(const MoveFrame& f);
// Shown again after a warp: the plain post effect, shown, reappear(t).
void ShowAgain(const MoveFrame& f, float seconds);
void SetPostEffect(const MoveFrame& f, int32_t id);
// SetTargetRow when the character's type is a TORIKO's (30-34).
void TypedFragment(const MoveFrame& f, int32_t row);
void SelectRow(const MoveFrame& f, int32_t row);

Math::Vector4 OwnPosition(const MoveFrame& f);
Math::Vector4 TargetPosition(const MoveFrame& f);
// Turns the character towards the target where it stands (no target: nothing).
void FaceTarget(const MoveFrame& f);
// A stun's entry: on the ground facing the target point (with a target:
// the target's position, or its own when not `aimAtTarget`, turned to at
// once), the motion forced, the flags cleared.
void EnterStun(const MoveFrame& f, int32_t motion, bool aimAtTarget, uint32_t clearedFlags);
// Places the character at `p` facing the target; false when refused.
bool PlaceFacingTarget(const MoveFrame& f, const Math::Vector4& p);
// TORIKO's placement: the player-sight search around the target, raised by
// `height` when that is not 0; false without a target or ground.
bool FindPointInSight(const MoveFrame& f, float angleDegrees, float distance, float height, Math::Vector4* out);
bool PlaceInSight(const MoveFrame& f, float angleDegrees, float distance, float height = 0.0f);
// TORIKO_EX's placement: the target's local point, dropped to the ground.
bool PlaceOnTargetGround(const MoveFrame& f, float angleDegrees, float distance);

// The grasp release: shown again at once when hidden, the link's motion and
// matrix, the link broken. `fragments` selects the target-set row first.
void ReleaseGrasp(const MoveFrame& f, bool fragments);

// State rows both kinds run alike.
// The appearing motions of the start-up and GROUND_APPEAR, and the end of
// the appearance.
constexpr int32_t kAppearMotionA = 21;
constexpr int32_t kAppearMotionB = 22;
constexpr int32_t kAppearEndMotion = 23;
// INIT: the appearance ends and the character counts as an enemy.
void RunInit(const MoveFrame& f);
// A state of one forced motion (turns, squeal reaction): finished when it ends.
void RunMotionOnce(const MoveFrame& f, int32_t motion);
// A side step or back step: its first motion again whenever neither plays.
void RunStep(const MoveFrame& f, int32_t motionA, int32_t motionB);
// Walks (or rushes) at the target until nearer than `near`; stands without one.
void RunApproach(const MoveFrame& f, float near, int32_t motionA, int32_t motionB);
// An attack or grapple of one motion: its sound at `soundAt`, the facing
// kept from `faceAt` on (never when negative), finished when it ends.
struct StrikeRow {
    int32_t motion;
    int32_t seId;
    float soundAt;
    float faceAt;
};
constexpr float kNoFaceStop = -1.0f;
constexpr StrikeRow kAttackRow{27, 139530, 1.5000001f, 1.0f};
constexpr StrikeRow kAttack2Row{28, 139531, 3.1666667f, 3.2f};
constexpr StrikeRow kStandGrappleRow{29, 139532, 0.33333334f, kNoFaceStop};
constexpr StrikeRow kDownGrappleRow{59, 139532, 3.3333335f, kNoFaceStop};
void RunAttack(const MoveFrame& f, const StrikeRow& row);
// The ordinary states both kinds play alike: the start-up, the turns, the
// side and back steps, the approach and the rush (its motion at
// `rushSpeed`), the reset stand, the squeal reaction, the appearance and
// the two attacks. False for another state.
constexpr float kOwnSpeed = 1.0f;
bool RunSharedPlayState(const MoveFrame& f, float rushSpeed);
// EV_JIDOU_STAND: stands facing the player, counted between 50 and 500
// from it, and posts the act-macro ids 0 (going on) or 1 (time up, then
// no longer counted) on every frame with a target.
void RunJidouStand(const MoveFrame& f);

}  // namespace CharacterAct::TorikoMove
