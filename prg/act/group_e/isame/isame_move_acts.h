// ISAME's act handlers, by family, and the terms they share: run by the
// move controller (isame_move_root.cpp) once the step's common work and the
// leaving of the previous act are done. Every handler sees the step's act
// (a list B number) and whether it is entering.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "act/group_e/group_e_move_terms.h"
#include "act/group_e/isame/isame_names.h"

namespace CharacterAct::ISAME_MoveBehavior {

namespace IsameAct = ISAME_ComBehavior::IsameAct;
namespace IsameMoveAct = ISAME_ComBehavior::IsameMoveAct;
namespace IsameMode = ISAME_ComBehavior::IsameMode;

// Character flags the handlers set and clear.
constexpr uint32_t kIsameFlagLargeHit = 0x40;
constexpr uint32_t kIsameFlagMorrowHit = 0x80;
constexpr uint32_t kIsameFlagDying = 0x100;
constexpr uint32_t kIsameFlagDeadLook = 0x80000;
// Set by a defeating touch: that death leaves the character without the dead look.
constexpr uint32_t kIsameFlagDefeatedByTouch = 0x100000;
// The motions several families play.
constexpr int32_t kIsameStandMotion = 0;
constexpr int32_t kIsameWalkMotion = 3;
constexpr int32_t kIsameWalkOnMotion = 4;
constexpr int32_t kIsameVanishMotion = 66;
constexpr int32_t kIsameLargeHitMotion = 74;
constexpr int32_t kIsameHandGrappleMotion = 43;
// Sounds.
constexpr int32_t kSeIsameFlyAttack = 72973;
constexpr int32_t kSeIsameHandGrapple = 72974;
// ISAME flies above the ground by this much wherever it is placed.
constexpr float kIsameFlyHeight = 130.0f;

// Hold(f): free flight (move mode 14) with the facing rule, standing profile.
void Hold(const GroupE::MoveStep& step, int32_t facing);
// The move record's speed limits and acceleration (the speed is kept).
void SetProfile(const GroupE::MoveStep& step, float minimum, float maximum, float acceleration);
// The movement scale by the target's flat distance, max(0, (flat - a) / b):
// a lunge covers the way to the target at its own pace. Unkept, it reaches
// the motion that starts next (the one just requested, or the follow-up).
void RangeScale(const GroupE::MoveStep& step, float a, float b);
// With a target: hover toward the target's height + h, the speed limit and
// acceleration m and k times the height still to go.
void Hover(const GroupE::MoveStep& step, float h, float m, float k);
// The warp point around the target at the angle and distance, raised by
// kWarpHeight + 130 when that is not 0; false (nothing to place) without a
// target or without ground there.
bool LiftedWarpPoint(const GroupE::MoveStep& step, float angleDegrees, float distance, Math::Vector4* point);
// Turns toward the target's joint 2 from the character's own, and makes it
// the move target point (nothing without a target).
void TurnToTargetJoint(const GroupE::MoveStep& step);
// The character's time is stopped (stop time above 0, no delay pending).
bool IsTimeStopped(const GroupE::MoveStep& step);
// Act done when the motion has ended.
void DoneOnEnd(const GroupE::MoveStep& step);
// A fade-out over `seconds` when one can start, with the warp effect.
bool FadeOutWithWarpEffect(const GroupE::MoveStep& step, float seconds);
// Act done and out of every count once the opacity is 0.
void DropOutWhenInvisible(const GroupE::MoveStep& step);

// The families' handlers; each answers true when it ran the act.
bool RunBasicAct(const GroupE::MoveStep& step);   // stands, reactions, warps, moves, the sneak acts
bool RunAttackAct(const GroupE::MoveStep& step);  // attacks, grapples, the water and the down
bool RunUnionAct(const GroupE::MoveStep& step);   // the hand union, the summon entries, the companion
bool RunEventAct(const GroupE::MoveStep& step);   // the event acts

}  // namespace CharacterAct::ISAME_MoveBehavior
