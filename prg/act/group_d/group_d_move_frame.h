// What one pass of a group D ghost's movement root (the DOLL's, the
// TALL_WOMAN's) works with, and the steps both roots share besides every
// ghost's (act/ghost_move_frame.h): the glide mode, the end request,
// placements around the target, the grasp release, the safe warp and the
// event warp appearance.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "act/ghost_move_frame.h"

namespace Act {
class Blackboard;
}

namespace CharacterAct::GroupD {

// Character flags the roots set and clear besides the shared ones: in the
// world (cleared while a random warp hides the DOLL), hit hard, and hostile
// (one of the enemy flags a dying DOLL drops).
constexpr uint32_t kFlagPresent = 0x1;
constexpr uint32_t kFlagStrongHit = 0x40;
constexpr uint32_t kFlagHostile = 0x8000;

// Follow kinds (the move record's facing rule).
constexpr int32_t kFollowNone = 0;
constexpr int32_t kFollowTargetPoint = 1;
constexpr int32_t kFollowPlayer = 3;

// The stop motion both kinds share, and the sound of a warp out.
constexpr int32_t kStopMotion = 3;
constexpr int32_t kSeWarpOut = 25634;

using GhostMove::kFlagDying;
using GhostMove::kFlagShown;
using GhostMove::kPostEffectDying;
using GhostMove::kPostEffectPlain;
using GhostMove::kPostEffectVanished;
using GhostMove::kStandMotion;
using GhostMove::kWarpFade;

using GhostMove::FadeIn;
using GhostMove::FadeOut;
using GhostMove::IsClear;
using GhostMove::IsOpaque;
using GhostMove::OwnPosition;
using GhostMove::Passed;
using GhostMove::PlaceFacingTarget;
using GhostMove::Play;
using GhostMove::PlayForced;
using GhostMove::PlaySe;
using GhostMove::PostEffect;
using GhostMove::ResetSpeeds;
using GhostMove::TargetPosition;
using GhostMove::Vanish;

struct MoveFrame : GhostMove::GhostMoveFrame {
    int32_t act = -1;
    bool started = false;
};

// Fills the frame from the blackboard; false without an acting character.
bool BeginMoveFrame(MoveFrame* f, Act::Blackboard& blackboard);

// One more movement pass since the last safe warp (saturating: a ghost
// that never warps must not wrap to a negative count).
void CountPass(const MoveFrame& f);
// While the stop motion after an approach plays, the new act waits: true
// while it still plays; once it has ended the act starts now (speeds reset).
bool WaitForStopMotion(MoveFrame* f);

// The glide mode 13 with the follow kind and reset speeds; Glide keeps the
// follow kind.
void EnterGlide(const MoveFrame& f, int32_t follow);
void Glide(const MoveFrame& f);
void SetFollow(const MoveFrame& f, int32_t follow);
// The motion's clock stands at or past `t`.
bool AtOrPast(const MoveFrame& f, float t);
void EndAct(const MoveFrame& f);
// Once invisible: out of the behaviour pass (not counted) and the end request.
void EndWhenClear(const MoveFrame& f);

// The move target point is the target; the character turns to it where it
// stands. Nothing without a target.
void FaceTargetInPlace(const MoveFrame& f);
// At the warp angle and distance of the blackboard around the target, in
// the target's own frame (the reappearance after a random warp).
void PlaceAtWarpOffset(const MoveFrame& f);

// Released from a grasp (the grasp act's start pass): shown at once when
// hidden, still, the link's own motion and matrix, the link broken.
void ReleaseGrasp(const MoveFrame& f);
// Back after a safe or random warp: shown again over the warp fade, when it
// waits to reappear (WarpHidden) or is still hidden (Shown clear).
bool WaitsToReappear(const MoveFrame& f);
void ReappearAfterSafeWarp(const MoveFrame& f);
// The safe warp act: vanishing with `motion` on its start pass, then, once
// invisible and with a target, moved to a ground point around it.
void RunSafeWarp(const MoveFrame& f, int32_t motion);
// The event warp appearance: placed around the target (raised by the extra
// height) and faded in; over once opaque.
void RunEventWarpAppear(const MoveFrame& f);

// A shot's hit (ShotHit) is taken: the character's hit flag is cleared,
// and a hit that is not a strong one plays `seId` (kNoHitSound: none).
constexpr int32_t kNoHitSound = -1;
void TakeShotHit(const MoveFrame& f, int32_t seId);

}  // namespace CharacterAct::GroupD
