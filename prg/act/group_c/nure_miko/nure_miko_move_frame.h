// What one frame of NURE_MIKO's movement root works with, and the helpers
// its states share: the entry setup and speed reset, motion plays, fades,
// the hide and show of a warp, the warp placement around the target and
// the finish request. The states live in three files: the stands, turns,
// moves, slides and attacks (nure_miko_move_states.cpp), the warps and
// reactions (nure_miko_warp_states.cpp), and the dances, the show-eye act,
// the sneak acts and the companion acts (nure_miko_act_states.cpp).
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "act/group_c/nure_miko/nure_miko_names.h"
#include "character/act/act_context.h"
#include "qmgl/core/math/math_types.h"

namespace Act {
class Blackboard;
}

namespace CharacterAct::NURE_MIKO_MoveBehavior {

// NURE_MIKO's move states (both lists alike).
namespace State = NURE_MIKO_ComBehavior::NureState;

// Movement-side mode indices.
constexpr int32_t kCombatMode = NURE_MIKO_ComBehavior::NureMode::COMBAT;

// Move modes: chase the target point on the ground, and without ground contact.
constexpr int32_t kGroundChaseMode = 13;
constexpr int32_t kAirChaseMode = 14;

// Character flags the states set and clear.
constexpr uint32_t kFlagStunned = 0x40;
constexpr uint32_t kFlagMorrowShot = 0x80;
constexpr uint32_t kFlagDying = 0x100;
constexpr uint32_t kFlagNotCounted = 0x200;
constexpr uint32_t kFlagEyeLocked = 0x800;
constexpr uint32_t kFlagCircleOff = 0x4000;
constexpr uint32_t kFlagShown = 0x10000;
constexpr uint32_t kFlagEyeShot = 0x20000;
constexpr uint32_t kFlagActive = 0x80000;
// Set by a defeating touch: that death leaves the character without its active flag.
constexpr uint32_t kFlagDefeatedByTouch = 0x100000;

// Post-effect requests: plain, dashing, hidden for a warp, dying.
constexpr int32_t kPostEffectPlain = 0;
constexpr int32_t kPostEffectDash = 2;
constexpr int32_t kPostEffectVanished = static_cast<int32_t>(0x80000002u);
constexpr int32_t kPostEffectDying = static_cast<int32_t>(0x80000003u);
constexpr float kPostEffectValue = 10.0f;

// The joint sounds play at.
constexpr int32_t kSoundJoint = 12;
// The sound of every vanish.
constexpr int32_t kSeVanish = 25634;
// Motions several states share.
constexpr int32_t kStandMotion = 0;
constexpr int32_t kIdleMotion = 1;
constexpr int32_t kWalkMotionA = 5;
constexpr int32_t kWalkMotionB = 6;
constexpr int32_t kWalkStopMotion = 7;
constexpr int32_t kBackMotionA = 8;
constexpr int32_t kBackMotionB = 9;
constexpr int32_t kBackStopMotion = 10;
constexpr int32_t kTurnLeftMotion = 11;
constexpr int32_t kTurnRightMotion = 12;
constexpr int32_t kVanishMotion = 85;
// PlaceFacing refuses facing directions shorter than this.
constexpr float kFacingMinimum = 1.0f;
// Blackboard degrees to the radians of placements.
constexpr float kDegreesToRadians = 0.017453292f;

struct MoveFrame {
    Character::ActContext context;
    Act::Blackboard* blackboard = nullptr;
    int32_t state = -1;
    bool entered = false;
    // Read once at the start of the frame.
    bool ended = false;

    Character::CharacterObject& Self() const { return *context.character; }
    int32_t Motion() const { return context.currentMotionId; }
    bool HasTarget() const { return context.target != nullptr; }
};

// The speed reset: speeds from 0 to 500, no acceleration; the mode and the
// facing rule stay.
void SpeedReset(const MoveFrame& f);
// Move mode `mode`, facing rule `face`, then the speed reset.
void SetUpMove(const MoveFrame& f, int32_t mode, int32_t face);
// The entry setup: the ground chase with the facing rule.
void EntrySetup(const MoveFrame& f, int32_t face);
// Requests a motion with its own blend; the forced form restarts a motion
// that is already playing. Idle is the idle motion, not forced.
void Play(const MoveFrame& f, int32_t motion);
void PlayForced(const MoveFrame& f, int32_t motion);
void Idle(const MoveFrame& f);
// The animation passed motion time t in this update.
bool At(const MoveFrame& f, float t);
void PlaySe(const MoveFrame& f, int32_t seId);
void Finish(const MoveFrame& f);
void PostEffect(const MoveFrame& f, int32_t id);
// The opacity is exactly 0; the own fade is over (ghost_tree_helpers).
bool IsClear(const MoveFrame& f);
bool IsOpaque(const MoveFrame& f);
// The opacity falls to 0, or returns to 1, within the warp fade.
void FadeAway(const MoveFrame& f);
void FadeBack(const MoveFrame& f);
// A vanish: the warp's post effect, the fade away, its sound, hidden.
void Vanish(const MoveFrame& f);
// Shown again: the plain post effect, the fade back, shown.
void ShowAgain(const MoveFrame& f);
// The character's world position and the target's.
Math::Vector4 OwnPosition(const MoveFrame& f);
Math::Vector4 TargetPosition(const MoveFrame& f);
// Turns the character at `p` to face the target.
void PlaceFacingTarget(const MoveFrame& f, const Math::Vector4& p);
// The warp placement: the ground point around the target at
// `angleDegrees` and `distance` (the fallback on), raised by `height` when
// that is not 0, the character there facing the target. Nothing (false)
// without a target or when the search found no ground.
bool PlaceAroundTarget(const MoveFrame& f, float angleDegrees, float distance, float height);
// The same with the blackboard's MoveAngle and MoveDistance.
void WarpPlacement(const MoveFrame& f, float height);
// The character type is one of NURE_MIKO's (42-44).
bool IsNureMikoType(const MoveFrame& f);
// The Finder's target set shows the row (NURE_MIKO's types only).
void SelectOwnTargetRow(const MoveFrame& f, int32_t row);

// Runs one frame of a state; false for a state that is not the file's.
bool RunMoveOrAttackState(const MoveFrame& f);
bool RunWarpOrReactionState(const MoveFrame& f);
bool RunActState(const MoveFrame& f);

}  // namespace CharacterAct::NURE_MIKO_MoveBehavior
