// What one pass of a group D ghost's movement root (the DOLL's, the
// TALL_WOMAN's) works with, and the steps both roots share besides every
// ghost's (act/ghost_move_frame.h): the glide mode, the end request,
// placements around the target, the grasp release, the safe warp and the
// event warp appearance.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>
#include <initializer_list>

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
// The OUSE kinds' flags: hit by a morrow shot, sliding or backing away,
// and changing mode (OUSE into OUSE2, OUSE2's return).
constexpr uint32_t kFlagMorrowHit = 0x80;
constexpr uint32_t kFlagSliding = 0x4000;
constexpr uint32_t kFlagModeChange = 0x80000;

// The ISAME kinds the OUSE kinds summon and count (ISAME, ISAME_LOW), and
// the fragment kind of OUSE's barrier.
constexpr int32_t kIsameType = 40;
constexpr int32_t kIsameLowType = 41;
constexpr int32_t kBarrierFragmentKind = 2;

// Move modes: the glide chases the move target point on the ground; a
// root passing kKeepMoveMode leaves the mode as it is.
constexpr int32_t kGlideMode = 13;
constexpr int32_t kKeepMoveMode = -1;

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
    // The ISAME present, for the roots that count them at the pass start
    // (-1: not counted).
    int32_t isamePresent = -1;
};

// Fills the frame from the blackboard; false without an acting character.
bool BeginMoveFrame(MoveFrame* f, Act::Blackboard& blackboard);

// One more movement pass since the last safe warp (saturating: a ghost
// that never warps must not wrap to a negative count).
void CountPass(const MoveFrame& f);
// While one of the stop motions `stops` plays (negative entries stand for
// none), the new act waits: true while it still plays; once it has ended
// the act starts now (speeds reset).
bool WaitForStopMotion(MoveFrame* f, std::initializer_list<int32_t> stops = {kStopMotion});

// The glide mode 13 with the follow kind and reset speeds; Glide keeps the
// follow kind.
void EnterGlide(const MoveFrame& f, int32_t follow);
void Glide(const MoveFrame& f);
// `mode` (kKeepMoveMode: unchanged) with the follow kind and reset speeds.
void EnterMode(const MoveFrame& f, int32_t mode, int32_t follow);
// The free move (turning and gliding towards the move target point without
// the ground handling) with the follow kind and reset speeds.
void EnterFree(const MoveFrame& f, int32_t follow);
void SetFollow(const MoveFrame& f, int32_t follow);
// The motion's clock stands at or past `t`.
bool AtOrPast(const MoveFrame& f, float t);
void EndAct(const MoveFrame& f);
// Once invisible: out of the behaviour pass (not counted) and the end request.
void EndWhenClear(const MoveFrame& f);
// The fade near a motion's end: `motion` plays within `fade` of its end and
// the fall of the first fade timer starts now.
bool FadesNearEnd(const MoveFrame& f, int32_t motion, float fade);

// The move target point is the target; the character turns to it where it
// stands. Nothing without a target.
void FaceTargetInPlace(const MoveFrame& f);
// At the warp angle and distance of the blackboard around the target, in
// the target's own frame (the reappearance after a random warp).
void PlaceAtWarpOffset(const MoveFrame& f);
// At the player-sight ground point (angle, distance) around the target,
// facing it, raised by `raise` over a found ground (a missed search stays
// unraised). Nothing without a target.
void PlaceAtSightPoint(const MoveFrame& f, float angleDegrees, float distance, float raise);
// The same at the blackboard's warp angle and distance.
void PlaceAtWarpSightPoint(const MoveFrame& f, float raise);
// Faces the target and sets the move target point to the target plus the
// own offset from it turned about the vertical by `degrees`. Nothing
// without a target.
void CircleTarget(const MoveFrame& f, float degrees);
// The straight distance to the target (the target must be there).
float DistanceToTarget(const MoveFrame& f);

// Released from a grasp (the grasp act's start pass): shown at once when
// hidden, still, the link's own motion and matrix, the link broken.
void ReleaseGrasp(const MoveFrame& f);
// Back after a safe or random warp: shown again over the warp fade, when it
// waits to reappear (WarpHidden) or is still hidden (Shown clear).
bool WaitsToReappear(const MoveFrame& f);
void ReappearAfterSafeWarp(const MoveFrame& f);
// The safe warp act: vanishing with `motion` in `mode` on its start pass,
// then, once invisible and with a target, moved to a ground point around
// it, raised by `raise`.
void RunSafeWarp(const MoveFrame& f, int32_t motion, int32_t mode = kGlideMode, float raise = 0.0f);
// The event warp appearance in `mode`: placed around the target (raised by
// the extra height plus `raise`) and faded in; over once opaque.
void RunEventWarpAppear(const MoveFrame& f, int32_t mode = kGlideMode, float raise = 0.0f);

// A shot's hit (ShotHit) is taken: the character's hit flag is cleared,
// and a hit that is not a strong one plays `seId` (kNoHitSound: none).
constexpr int32_t kNoHitSound = -1;
void TakeShotHit(const MoveFrame& f, int32_t seId);

}  // namespace CharacterAct::GroupD
