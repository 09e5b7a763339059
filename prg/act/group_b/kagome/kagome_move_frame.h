// What one frame of KAGOME's movement root works with, and the helpers
// its states share: the move-record resets, motion plays, fades,
// placements around the target and the finish request. The states live in
// two files: the reactions and warps (kagome_move_root.cpp) and the moves,
// attacks, grapples and act-macro states (kagome_move_states.cpp).
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "act/group_b/kagome/kagome_names.h"
#include "act/ghost_move_frame.h"
#include "character/character_manager.h"

namespace Act {
class Blackboard;
}

namespace CharacterAct::KAGOME_MoveBehavior {

// KAGOME's move states (act list and move-state list alike).
namespace State = KAGOME_ComBehavior::KagomeState;

// Movement-side mode indices; the event mode arrives negative.
constexpr int32_t kNormalMode = KAGOME_ComBehavior::KagomeMode::NORMAL;
constexpr int32_t kAngryMode = KAGOME_ComBehavior::KagomeMode::ANGRY;
constexpr int32_t kSavageMode = KAGOME_ComBehavior::KagomeMode::SAVAGE;

// Character flags the states set and clear besides the shared ones.
constexpr uint32_t kFlagStunned = 0x40;
constexpr uint32_t kFlagMorrowShot = 0x80;
constexpr uint32_t kFlagNotCounted = Character::kCharacterFlagVanished;
constexpr uint32_t kFlagActive = 0x80000;
// Set by a defeating touch: that death leaves the character without its active flag.
constexpr uint32_t kFlagDefeatedByTouch = 0x100000;

// The post effect of showing again in the normal mode.
constexpr int32_t kPostEffectBarrier = static_cast<int32_t>(0x80000001u);

// The joint projectiles leave from.
constexpr int32_t kThrowJoint = 11;
// Joint 2: where a character is, for facing and distances.
constexpr int32_t kBodyJoint = 2;
// Motions that both the state steps and the closings between states know:
// each drifting move plays one of two, the stun one of two, and warps
// vanish with the plain vanish motion.
constexpr int32_t kWalkMotionA = 1;
constexpr int32_t kWalkMotionB = 2;
constexpr int32_t kBackMotionA = 4;
constexpr int32_t kBackMotionB = 5;
constexpr int32_t kDriftLeftMotion = 7;
constexpr int32_t kDriftLeftThrowMotion = 8;
constexpr int32_t kDriftRightMotion = 10;
constexpr int32_t kDriftRightThrowMotion = 11;
constexpr int32_t kDownMotionA = 13;
constexpr int32_t kDownMotionB = 14;
constexpr int32_t kStunMotionA = 25;
constexpr int32_t kStunMotionB = 26;
constexpr int32_t kVanishMotion = 60;
// A warp's placement rises this far above the found ground.
constexpr float kWarpRise = 110.0f;

// Every ghost's flags, post effects, constants and steps, under the names
// KAGOME's states use.
using GhostMove::kDegreesToRadians;
using GhostMove::kFacingMinimum;
using GhostMove::kFlagDying;
using GhostMove::kFlagShown;
using GhostMove::kOwnBlend;
using GhostMove::kPostEffectDying;
using GhostMove::kPostEffectPlain;
using GhostMove::kPostEffectValue;
using GhostMove::kPostEffectVanished;
using GhostMove::kSoundJoint;
using GhostMove::kStandMotion;
using GhostMove::kWarpFade;

using GhostMove::IsClear;
using GhostMove::IsOpaque;
using GhostMove::OwnPosition;
using GhostMove::Play;
using GhostMove::PlayForced;
using GhostMove::PlaySe;
using GhostMove::TargetPosition;
using GhostMove::Vanish;

struct MoveFrame : GhostMove::GhostMoveFrame {
    int32_t state = -1;
    bool entered = false;
};

// Fills the frame from the blackboard's owner record and keys (the state,
// the entry flag, the motion's end read once); false without an acting
// character, when the root does nothing.
bool BeginMoveFrame(MoveFrame* f, Act::Blackboard& blackboard);

// ResetMove puts the move record in the free move mode with the given
// facing rule, speeds from 0 to 500 and no acceleration; StopMove sets the
// same speeds but keeps the mode and the facing rule.
void ResetMove(const MoveFrame& f, int32_t facing);
inline void StopMove(const MoveFrame& f) { GhostMove::ResetSpeeds(f); }
// The animation passed motion time t in this update.
inline bool At(const MoveFrame& f, float t) { return GhostMove::Passed(f, t); }
void Finish(const MoveFrame& f);
// Vanish (shared) hides the character for a warp over `seconds`; Reappear
// fades it back in over `seconds` and asks for the post effect of the
// current mode.
void Reappear(const MoveFrame& f, float seconds);
// The post effect of showing again: the barrier's in the normal mode.
void RequestShownPostEffect(const MoveFrame& f);
// Moves the character to a free ground point at `distance` from the target
// and at `angleDegrees` around it (found by the player-sight search with its
// fallbacks), raised by `height`, and turns it to face the target. False
// when nothing was placed (no target, or the search found no ground).
bool PlaceAroundTarget(const MoveFrame& f, float angleDegrees, float distance, float height);
// The search's point, or false for no target or no ground.
bool FindPointAroundTarget(const MoveFrame& f, float angleRadians, float distance, Math::Vector4* out);
// Turns the character towards the target's body joint, seen from its own.
void FaceTarget(const MoveFrame& f);
// A joint's position (OwnPosition and TargetPosition are shared).
Math::Vector4 JointOf(const Character::CharacterObject& c, int32_t joint);

// Runs one frame of a move, attack, grapple or act-macro state (14-27,
// 30-41); false for a state that is not one of them.
bool RunMoveOrAttackState(MoveFrame& f);

}  // namespace CharacterAct::KAGOME_MoveBehavior
