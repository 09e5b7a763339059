// What one pass of a group D ghost's movement root (the DOLL's, the
// TALL_WOMAN's) works with, and the steps both roots share: the glide mode
// and its speeds, motion plays, sounds, fades, the end request, placements
// around the target, the grasp release, the safe warp and the event warp
// appearance.
//
// Fades run on the character's first fade timer: Vanish lowers its weight
// from 1 to 0, Appear raises it back to 1 (0 s: at once). The finishing
// tests compare exactly: clear is opacity 0, opaque is the timer's weight 1
// (camera fades and script transparency cannot stall an act).
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "character/act_context.h"
#include "qmgl/core/math/math_types.h"

namespace Act {
class Blackboard;
}

namespace CharacterAct::GroupD {

// Character flags the roots set and clear: in the world (cleared while a
// random warp hides the DOLL), hit hard, dying, gone (out of the
// behaviour pass and not counted), hostile (one of the enemy flags a
// dying DOLL drops) and shown.
constexpr uint32_t kFlagPresent = 0x1;
constexpr uint32_t kFlagStrongHit = 0x40;
constexpr uint32_t kFlagDying = 0x100;
constexpr uint32_t kFlagGone = 0x200;
constexpr uint32_t kFlagHostile = 0x8000;
constexpr uint32_t kFlagShown = 0x10000;

// Post-effect requests, all with one value: plain, vanished for a warp, dying.
constexpr int32_t kPostEffectPlain = 0;
constexpr int32_t kPostEffectVanished = static_cast<int32_t>(0x80000002u);
constexpr int32_t kPostEffectDying = static_cast<int32_t>(0x80000003u);
constexpr float kPostEffectValue = 10.0f;

// Follow kinds (the move record's facing rule).
constexpr int32_t kFollowNone = 0;
constexpr int32_t kFollowTargetPoint = 1;
constexpr int32_t kFollowPlayer = 3;

// The warp fades (seconds) and the stand and stop motions both kinds share.
constexpr float kWarpFade = 0.4f;
constexpr int32_t kStandMotion = 0;
constexpr int32_t kStopMotion = 3;
// The sound of a warp out.
constexpr int32_t kSeWarpOut = 25634;

struct GhostMoveFrame {
    Character::ActContext context;
    Act::Blackboard* blackboard = nullptr;
    int32_t act = -1;
    bool started = false;
    // Read once at the start of the pass.
    bool ended = false;

    Character::CharacterObject& Self() const { return *context.character; }
    int32_t Motion() const { return context.currentMotionId; }
    bool HasTarget() const { return context.target != nullptr; }
};

// Fills the frame from the blackboard; false without an acting character.
bool BeginMoveFrame(GhostMoveFrame* f, Act::Blackboard& blackboard);

// One more movement pass since the last safe warp (saturating: a ghost
// that never warps must not wrap to a negative count).
void CountPass(const GhostMoveFrame& f);
// While the stop motion after an approach plays, the new act waits: true
// while it still plays; once it has ended the act starts now (speeds reset).
bool WaitForStopMotion(GhostMoveFrame* f);

// Speeds 0 to 500, no acceleration; the mode and follow kind kept.
void ResetSpeeds(const GhostMoveFrame& f);
// The glide mode 13 with the follow kind and reset speeds; Glide keeps the
// follow kind.
void EnterGlide(const GhostMoveFrame& f, int32_t follow);
void Glide(const GhostMoveFrame& f);
void SetFollow(const GhostMoveFrame& f, int32_t follow);
// A motion with its own blend; the forced form restarts a playing one.
void Play(const GhostMoveFrame& f, int32_t motion);
void PlayForced(const GhostMoveFrame& f, int32_t motion);
// The motion's clock crossed `t` in this update / stands at or past it.
bool Passed(const GhostMoveFrame& f, float t);
bool AtOrPast(const GhostMoveFrame& f, float t);
void PlaySe(const GhostMoveFrame& f, int32_t seId);
void PostEffect(const GhostMoveFrame& f, int32_t code);
void EndAct(const GhostMoveFrame& f);
void Vanish(const GhostMoveFrame& f, float seconds);
void Appear(const GhostMoveFrame& f, float seconds);
bool IsClear(const GhostMoveFrame& f);
bool IsOpaque(const GhostMoveFrame& f);
// Once invisible: flag 0x200 (gone) and the end request.
void EndWhenClear(const GhostMoveFrame& f);

Math::Vector4 OwnPosition(const GhostMoveFrame& f);
Math::Vector4 TargetPosition(const GhostMoveFrame& f);
// Places the character at `p` facing the target.
void PlaceFacingTarget(const GhostMoveFrame& f, const Math::Vector4& p);
// The move target point is the target; the character turns to it where it
// stands. Nothing without a target.
void FaceTargetInPlace(const GhostMoveFrame& f);
// At the warp angle and distance of the blackboard around the target, in
// the target's own frame (the reappearance after a random warp).
void PlaceAtWarpOffset(const GhostMoveFrame& f);

// Released from a grasp (the grasp act's start pass): shown at once when
// hidden, still, the link's own motion and matrix, the link broken.
void ReleaseGrasp(const GhostMoveFrame& f);
// Back after a safe or random warp: shown again over the warp fade, when it
// waits to reappear (WarpHidden) or is still hidden (Shown clear).
bool WaitsToReappear(const GhostMoveFrame& f);
void ReappearAfterSafeWarp(const GhostMoveFrame& f);
// The safe warp act: vanishing with `motion` on its start pass, then, once
// invisible and with a target, moved to a ground point around it.
void RunSafeWarp(const GhostMoveFrame& f, int32_t motion);
// The event warp appearance: placed around the target (raised by the extra
// height) and faded in; over once opaque.
void RunEventWarpAppear(const GhostMoveFrame& f);

}  // namespace CharacterAct::GroupD
