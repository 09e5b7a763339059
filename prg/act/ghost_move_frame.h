// What one pass of a ghost's movement root works with, and the steps every
// ghost's states share: the speed reset, motion plays, sounds, post
// effects, fades, and placements facing the target.
//
// Fades run on the character's first fade timer: FadeOut lowers its weight
// from 1 to 0, FadeIn raises it back to 1 (0 s: at once). The finishing
// tests compare exactly: clear is opacity 0, opaque is the timer's weight 1
// (camera fades and script transparency cannot stall an act).
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "character/act/act_context.h"
#include "qmgl/core/math/math_types.h"

namespace Act {
class Blackboard;
}

namespace CharacterAct::GhostMove {

// Character flags every ghost sets and clears: dying, shown (drawn).
constexpr uint32_t kFlagDying = 0x100;
constexpr uint32_t kFlagShown = 0x10000;

// Post-effect requests, all with one value: plain, vanished for a warp, dying.
constexpr int32_t kPostEffectPlain = 0;
constexpr int32_t kPostEffectVanished = static_cast<int32_t>(0x80000002u);
constexpr int32_t kPostEffectDying = static_cast<int32_t>(0x80000003u);
constexpr float kPostEffectValue = 10.0f;

// The blend every play asks for: the motion's own.
constexpr float kOwnBlend = -1.0f;
// The joint sounds play at.
constexpr int32_t kSoundJoint = 12;
// The stand motion.
constexpr int32_t kStandMotion = 0;
// The fade of a warp (seconds).
constexpr float kWarpFade = 0.4f;
// PlaceFacing refuses facing directions shorter than this.
constexpr float kFacingMinimum = 1.0f;
// Blackboard degrees to the radians of placements and turns.
constexpr float kDegreesToRadians = 0.017453292f;

// The character side of a pass; each ghost's frame adds its act and
// whether the act starts in this pass.
struct GhostMoveFrame {
    Character::ActContext context;
    Act::Blackboard* blackboard = nullptr;
    // Read once at the start of the pass.
    bool ended = false;

    Character::CharacterObject& Self() const { return *context.character; }
    int32_t Motion() const { return context.currentMotionId; }
    bool HasTarget() const { return context.target != nullptr; }
};

// Speeds 0 to 500, no acceleration; the mode and facing rule kept.
void ResetSpeeds(const GhostMoveFrame& f);
// A motion with its own blend; the forced form restarts a playing one.
void Play(const GhostMoveFrame& f, int32_t motion);
void PlayForced(const GhostMoveFrame& f, int32_t motion);
// The motion's clock crossed `t` in this update.
bool Passed(const GhostMoveFrame& f, float t);
void PlaySe(const GhostMoveFrame& f, int32_t seId);
void PostEffect(const GhostMoveFrame& f, int32_t code);
// Plain fades of the first fade timer over `seconds`.
void FadeOut(const GhostMoveFrame& f, float seconds);
void FadeIn(const GhostMoveFrame& f, float seconds);
// Hidden for a warp: no longer shown, faded out over `seconds`, with the
// vanished post effect.
void Vanish(const GhostMoveFrame& f, float seconds);
// Back from a warp: the plain post effect, faded in over `seconds`, shown.
void Appear(const GhostMoveFrame& f, float seconds);
// The opacity is exactly 0; the own fade is over (ghost_tree_helpers).
bool IsClear(const GhostMoveFrame& f);
bool IsOpaque(const GhostMoveFrame& f);

Math::Vector4 OwnPosition(const GhostMoveFrame& f);
Math::Vector4 TargetPosition(const GhostMoveFrame& f);
// Places the character at `p` facing the target; false when PlaceFacing
// refused (a direction too short).
bool PlaceFacingTarget(const GhostMoveFrame& f, const Math::Vector4& p);

}  // namespace CharacterAct::GhostMove
