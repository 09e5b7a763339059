// What one step of a group F movement root works with, and the helpers the
// acts of every kind share on it: the move record, motion plays, fades,
// target-set rows, sounds, placements around the target and the end
// request. Each kind's root fills a MoveFrame once per Run and dispatches
// on its act; the kind's own constants (motions, sounds, modes) stay with
// the kind.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "act/group_f/shared/move_helpers.h"
#include "character/act/act_context.h"
#include "qmgl/core/math/math_types.h"

namespace Act {
class Blackboard;
}

namespace CharacterAct::GroupF {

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

// Fills the frame from the blackboard (act, entry, motion ended); false
// when the step has no character, animation or move record to work on.
bool FillMoveFrame(MoveFrame* f, Act::Blackboard& blackboard);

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
// fall over `length`, the vanishing post effect. Rise and Fall fade and
// request the post effect without touching bit 16.
void Show(const MoveFrame& f);
void Vanish(const MoveFrame& f, float length = kShowVanishTime);
void Rise(const MoveFrame& f);
void Fall(const MoveFrame& f, float length = kShowVanishTime);
void RequestPostEffect(const MoveFrame& f, int32_t id);
// Bit 20 set: bit 19 cleared; otherwise bit 19 set.
void ToggleChance(const MoveFrame& f);
// The dead reactions' fade: fall over 1 s from one second before the
// motion's end; once clear, the act ends and the ghost is finished.
void RunDeadFade(const MoveFrame& f);

Math::Vector4 OwnPosition(const MoveFrame& f);
Math::Vector4 TargetPosition(const MoveFrame& f);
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

}  // namespace CharacterAct::GroupF
