// What one frame of KORO_MIKO's movement root works with, and the helpers
// its states share. The frame itself and its plain steps (motion plays,
// passed times, sounds at the head joint, the finish request, the fade
// tests) are the ghosts' movement frame of the KAGOME root; KORO_MIKO adds
// its own move-record resets, fades with and without the warp's post
// effect, placements around the target, the hit rule and the side points
// of its slides. The states live in three files: the frame steps and
// leaving step (koro_miko_move_root.cpp), the combat states
// (koro_miko_move_states.cpp) and the free-mode, event and companion
// states (koro_miko_move_event_states.cpp).
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "act/group_b/kagome/kagome_move_frame.h"
#include "act/group_c/koro_miko/koro_miko_names.h"
#include "qmgl/core/math/math_types.h"

namespace CharacterAct::KORO_MIKO_MoveBehavior {

using KAGOME_MoveBehavior::At;
using KAGOME_MoveBehavior::BeginMoveFrame;
using KAGOME_MoveBehavior::Finish;
using KAGOME_MoveBehavior::IsClear;
using KAGOME_MoveBehavior::IsOpaque;
using KAGOME_MoveBehavior::MoveFrame;
using KAGOME_MoveBehavior::OwnPosition;
using KAGOME_MoveBehavior::Play;
using KAGOME_MoveBehavior::PlayForced;
using KAGOME_MoveBehavior::PlaySe;
using KAGOME_MoveBehavior::StopMove;
using KAGOME_MoveBehavior::TargetPosition;

// KORO_MIKO's act-list numbers: the move-state numbers but for the six
// event stands, turns and the warp grapple.
namespace State {
using namespace KORO_MIKO_ComBehavior::KoroState;
// Declared here, these hide the decision numbers of the same names.
constexpr int32_t EV_STAND = KORO_MIKO_ComBehavior::KoroAct::EV_STAND;
constexpr int32_t EV_TURN_LEFT = KORO_MIKO_ComBehavior::KoroAct::EV_TURN_LEFT;
constexpr int32_t EV_TURN_RIGHT = KORO_MIKO_ComBehavior::KoroAct::EV_TURN_RIGHT;
constexpr int32_t CMN_ENEMY_STAND = KORO_MIKO_ComBehavior::KoroAct::CMN_ENEMY_STAND;
constexpr int32_t CMN_ENEMY_STAND_TURN = KORO_MIKO_ComBehavior::KoroAct::CMN_ENEMY_STAND_TURN;
constexpr int32_t WARP_GRAPPLE = KORO_MIKO_ComBehavior::KoroAct::WARP_GRAPPLE;
}  // namespace State

// Movement-side mode indices; the warp-grapple and event modes arrive
// negative.
constexpr int32_t kFreeMode = KORO_MIKO_ComBehavior::KoroMoveMode::FREE;
constexpr int32_t kNoticeMode = KORO_MIKO_ComBehavior::KoroMoveMode::NOTICE;

// Move-record modes: walking on the ground, and the river float's free
// drift.
constexpr int32_t kWalkMoveMode = 13;
constexpr int32_t kDriftMoveMode = 14;

// Character flags the states set and clear.
constexpr uint32_t kFlagStunned = 0x40;
constexpr uint32_t kFlagMorrowShot = 0x80;
constexpr uint32_t kFlagDying = 0x100;
constexpr uint32_t kFlagNotCounted = 0x200;
constexpr uint32_t kFlagSliding = 0x4000;
constexpr uint32_t kFlagShown = 0x10000;
constexpr uint32_t kFlagActive = 0x80000;
// Set by a defeating touch: that death leaves the character without its active flag.
constexpr uint32_t kFlagDefeatedByTouch = 0x100000;

// Post-effect requests: the plain one, a slide's, hidden for a warp, dying.
constexpr int32_t kPostEffectPlain = 0;
constexpr int32_t kPostEffectSlide = 2;
constexpr int32_t kPostEffectVanished = static_cast<int32_t>(0x80000002u);
constexpr int32_t kPostEffectDying = static_cast<int32_t>(0x80000003u);
constexpr float kPostEffectValue = 10.0f;

// Motions more than one state knows.
constexpr int32_t kStandMotion = 0;
constexpr int32_t kIdleMotion = 1;
constexpr int32_t kFloatMotion = 2;
constexpr int32_t kWalkMotion = 3;
constexpr int32_t kSlideWalkMotion = 4;
constexpr int32_t kBackMotion = 6;
constexpr int32_t kSlideBackMotion = 7;
constexpr int32_t kTurnLeftMotion = 10;
constexpr int32_t kTurnRightMotion = 11;
constexpr int32_t kStrikeMotion = 13;
constexpr int32_t kGrappleMotion = 28;
constexpr int32_t kStunMotionA = 71;
constexpr int32_t kStunMotionB = 72;
constexpr int32_t kVanishMotion = 77;
// The warp's vanish sound.
constexpr int32_t kSeVanish = 25634;
// The fade of warps and appearances (seconds).
constexpr float kWarpFade = 0.4f;
// The speed range every reset leaves.
constexpr float kResetMaximumSpeed = 500.0f;
// A slide's turn of the target-to-self vector (radians), and the back
// slide's.
constexpr float kSlideTurn = 1.2217305f;
constexpr float kBackSlideTurn = -1.9198622f;
// The slides' top speed (reached at the same rate) and the brake's.
constexpr float kSlideSpeed = 200.0f;
constexpr float kBrakeSpeed = 100.0f;
// PlaceFacing refuses facing directions shorter than this.
constexpr float kFacingMinimum = 1.0f;
// Blackboard degrees to the radians of placements.
constexpr float kDegreesToRadians = 0.017453292f;
// The awareness gauge's full mark.
constexpr int32_t kGaugeFull = 600;

// reset(m, f): the move-record mode, the facing rule, speeds from 0 to 500
// and no acceleration; ResetKeepFacing leaves the facing rule.
void Reset(const MoveFrame& f, int32_t moveMode, int32_t facing);
void ResetKeepFacing(const MoveFrame& f, int32_t moveMode);
// The speed range and acceleration (the speed unchanged).
void Ramp(const MoveFrame& f, float minimum, float maximum, float acceleration);
void SetTargetPoint(const MoveFrame& f, const Math::Vector4& point);
void SetFacing(const MoveFrame& f, int32_t facing);
// The facing rule turns off when the motion passes `t`.
void FacingOffAt(const MoveFrame& f, float t);
// Finish and the idle motion.
void FinishStand(const MoveFrame& f);
// The post-effect request.
void RequestPostEffect(const MoveFrame& f, int32_t mode);
// The Finder's active target row; the answer is not used.
void SelectTargetRow(const MoveFrame& f, int32_t row);

// Vanish fades the first fade controller out over `seconds`, Reappear back
// in; nothing else changes.
void VanishOver(const MoveFrame& f, float seconds);
void ReappearOver(const MoveFrame& f, float seconds);
// Hide: vanish for a warp with its sound and post effect, not shown; Show:
// reappear with the plain post effect, shown.
void Hide(const MoveFrame& f);
void Show(const MoveFrame& f);
// A warp's entry (only on the entry frame): the move mode kept with the
// facing, hidden, the vanish motion `motion` played.
void EnterWarp(const MoveFrame& f, int32_t motion);

// The ground point at `angleDegrees` and `distance` around the target found
// by the player-sight search with its fallbacks; false without a target.
bool FindPlacementPoint(const MoveFrame& f, float angleDegrees, float distance, Math::Vector4* out);
// Stands the character at `p` facing the target (needs a target).
void StandFacingTarget(const MoveFrame& f, const Math::Vector4& p);
// Places the character around the target at MoveAngle and MoveDistance,
// facing it; with `raised`, lifted by a non-zero MoveHeight (a missed
// search places nothing then). Nothing without a target.
void PlaceAtMoveParameters(const MoveFrame& f, bool raised);
// Turns the character to the target where it stands (needs a target).
void TurnToTarget(const MoveFrame& f);
// The gauge fills when the target plays a hit motion (kinds 6-8, 13, 14);
// with `noticeOnly`, only in the notice mode.
void ApplyHitRule(const MoveFrame& f, bool noticeOnly);
// The own position turned about the target by `theta` (radians) about the
// vertical axis: the side point lies 1000 from the target that way, the
// turned point at the own distance (both need a target).
Math::Vector4 SidePoint(const MoveFrame& f, float theta);
Math::Vector4 TurnedPoint(const MoveFrame& f, float theta);
// The animation's time lies in [low, high], compared in double precision.
bool IsTimeWithin(const MoveFrame& f, double low, double high);

// Runs one frame of a combat state; false for another.
bool RunCombatState(const MoveFrame& f);
// Runs one frame of a free-mode, event or companion state; false for
// another.
bool RunFreeEventOrCompanionState(const MoveFrame& f);

}  // namespace CharacterAct::KORO_MIKO_MoveBehavior
