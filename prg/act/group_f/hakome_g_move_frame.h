// What one step of HAKOME_G's movement root works with, and the helpers
// its acts share: the move record, motion plays, fades, target-set rows,
// sounds, placements around the target and the end request. The acts live
// in three files by family: the reactions (hakome_g_move_reactions.cpp),
// the warps and posture changes (hakome_g_move_warps.cpp) and the moves,
// attacks and grapples (hakome_g_move_acts.cpp); the step itself, the
// hand-over between acts and the stand, event and grasp acts are in
// hakome_g_move_root.cpp.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "act/group_f/group_f_numbers.h"
#include "act/group_f/shared/move_helpers.h"
#include "character/act_context.h"
#include "qmgl/core/math/math_types.h"

namespace Act {
class Blackboard;
}

namespace CharacterAct::HAKOME_G_MoveBehavior {

namespace Acts = GroupF::HakomeGAct;
namespace Mode = GroupF::HakomeGMode;

// Move modes: chase with ground following and gravity, chase in free
// flight, and no movement.
constexpr int32_t kGroundChase = 13;
constexpr int32_t kFreeFlight = 14;
constexpr int32_t kNoMovement = 0;
// Facing rules.
constexpr int32_t kFaceNothing = 0;
constexpr int32_t kFaceTargetPoint = 1;
constexpr int32_t kFaceAwayFromTargetPoint = 2;
constexpr int32_t kFacePlayer = 3;

// Character flags the acts set and clear (the group's).
using GroupF::kFlagDamageHit;
using GroupF::kFlagDying;
using GroupF::kFlagFinished;
using GroupF::kFlagMorrowHit;
using GroupF::kFlagShown;
using GroupF::kFlagChance;
using GroupF::kFlagChanceBlocked;
using GroupF::kPostEffectDying;
using GroupF::kPostEffectNone;
using GroupF::kPostEffectVanishing;

// Target-set rows: on the ground, flying or crawling, lying.
constexpr int32_t kRowGround = 0;
constexpr int32_t kRowAirborne = 1;
constexpr int32_t kRowLying = 2;

// The joint facings aim from.
constexpr int32_t kBodyJoint = GroupF::kAimJoint;
// Motions several act families play: the stands (flying, crawling, on the
// ground), the vanishes and the re-emergences in the same three postures.
constexpr int32_t kFlyingStandMotion = 0;
constexpr int32_t kCrawlStandMotion = 1;
constexpr int32_t kGroundStandMotion = 2;
constexpr int32_t kFlyingVanishMotion = 125;
constexpr int32_t kCrawlVanishMotion = 126;
constexpr int32_t kGroundVanishMotion = 127;
constexpr int32_t kFlyingEmergeMotion = 128;
constexpr int32_t kCrawlEmergeMotion = 129;
constexpr int32_t kGroundEmergeMotion = 130;
// The blend every motion change asks for: the motion's own.
constexpr float kOwnBlend = -1.0f;
// Warps re-emerge this far above the found ground.
constexpr float kWarpRise = 130.0f;
// Blackboard degrees to the radians of placements.
constexpr float kDegreesToRadians = 0.017453292f;

struct MoveFrame {
    Character::ActContext context;
    Act::Blackboard* blackboard = nullptr;
    int32_t act = -1;
    bool entering = false;
    // Read once at the start of the step.
    bool ended = false;

    Character::CharacterObject& Self() const { return *context.character; }
    // The motion as read at the start of the step.
    int32_t Motion() const { return context.currentMotionId; }
    bool HasTarget() const { return context.target != nullptr; }
};

// The move record: mode, facing rule, and the speeds reset (speed, floor
// and acceleration 0, ceiling 500); Speeds sets floor, ceiling and
// acceleration.
void SetMoveMode(const MoveFrame& f, int32_t mode);
void SetFacing(const MoveFrame& f, int32_t facing);
void ResetSpeeds(const MoveFrame& f);
void SetSpeeds(const MoveFrame& f, float floor, float ceiling, float acceleration);
void SetAcceleration(const MoveFrame& f, float acceleration);
void SetTargetPoint(const MoveFrame& f, const Math::Vector4& point);
// Mode, facing and reset speeds: how most entries start.
void Enter(const MoveFrame& f, int32_t mode, int32_t facing);
// A motion change with the motion's own blend: Play restarts (force 1),
// PlaySoft leaves a motion that already plays.
void Play(const MoveFrame& f, int32_t motion);
void PlaySoft(const MoveFrame& f, int32_t motion);
// The motion's carried translation scaled (kept across the motion).
void ScaleTranslation(const MoveFrame& f, float scale);
// The last update replaced the motion that ended by its follow-up.
bool MovedOnToFollowUp(const MoveFrame& f);
// The motion time crossed t (seconds) in the last update.
bool Passes(const MoveFrame& f, float t);
float MotionTime(const MoveFrame& f);
void PlaySe(const MoveFrame& f, int32_t seId);
void SetRow(const MoveFrame& f, int32_t row);
void EndAct(const MoveFrame& f);
// Opacity exactly 0; the own fade exactly risen.
bool IsClear(const MoveFrame& f);
bool IsOpaque(const MoveFrame& f);
// Show: bit 16, a 0.4 s rise, post effect 0. Vanish: bit 16 cleared, a
// 0.4 s fall, the vanishing post effect. Rise and Fall fade and request
// the post effect without touching bit 16.
void Show(const MoveFrame& f);
void Vanish(const MoveFrame& f);
void Rise(const MoveFrame& f);
void Fall(const MoveFrame& f);
void RequestPostEffect(const MoveFrame& f, int32_t id);
// Bit 20 set: bit 19 cleared; otherwise bit 19 set.
void ToggleChance(const MoveFrame& f);
// The dead reactions' fade: fall over 1 s from one second before the
// motion's end; once clear, the act ends and the ghost is finished.
void RunDeadFade(const MoveFrame& f);

Math::Vector4 OwnPosition(const MoveFrame& f);
Math::Vector4 TargetPosition(const MoveFrame& f);
// The posture's move mode and target-set row from BehaviorMode.
void RestorePosture(const MoveFrame& f);
// A ground point around the target at `angleDegrees` from its facing and
// `distance`, seen from the player; false without a target or ground.
bool FindWarpPoint(const MoveFrame& f, float angleDegrees, float distance, Math::Vector4* out);
// Places the ghost at `p` facing the target (nothing without a target).
void PlaceFacingTarget(const MoveFrame& f, const Math::Vector4& p);
// Places the ghost where it stands, facing along `direction`.
void FaceAlong(const MoveFrame& f, const Math::Vector4& direction);
// Faces the ghost from its body joint to the target's.
void FaceTargetBody(const MoveFrame& f);
// The ghost lowered by `drop`, its world matrix otherwise kept.
void Lower(const MoveFrame& f, float drop);
// The target point 130 above the ground below the target (fourth
// component 0); nothing without a target.
void AimAboveTargetGround(const MoveFrame& f);

// One step of an act of the family; false for an act of another.
bool RunReactionAct(const MoveFrame& f);
bool RunWarpAct(const MoveFrame& f);
bool RunMoveOrAttackAct(const MoveFrame& f);

}  // namespace CharacterAct::HAKOME_G_MoveBehavior
