// KILLER's act handlers, by family, and the terms they share; run by the
// move controller (killer_move_root.cpp) once the step's common work and
// the leaving of the previous act are done. Each family runs the acts it
// owns and answers false for any other act.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "act/group_e/group_e_move_terms.h"
#include "act/group_e/killer/killer_names.h"

namespace CharacterAct::KILLER_MoveBehavior {

namespace KillerAct = KILLER_ComBehavior::KillerAct;

// Character flags the handlers set and clear.
constexpr uint32_t kFlagLargeHit = 0x40;
constexpr uint32_t kFlagStunned = 0x80;
constexpr uint32_t kFlagDying = 0x100;
constexpr uint32_t kFlagFadedDead = 0x200;
constexpr uint32_t kFlagRunningAway = 0x400;
constexpr uint32_t kFlagAvoidLate = 0x4000;
constexpr uint32_t kFlagChance = 0x80000;
// Set by a defeating touch: that death clears the chance flag.
constexpr uint32_t kFlagDefeatedByTouch = 0x100000;
// Motions several families play: the stand, the look, the walk, the
// turns and the warp-out.
constexpr int32_t kStandMotion = 0;
constexpr int32_t kLookMotion = 1;
constexpr int32_t kWalkMotion = 3;
constexpr int32_t kTurnLeftMotion = 15;
constexpr int32_t kTurnRightMotion = 16;
constexpr int32_t kWarpOutMotion = 62;
// The move mode list's combat and hide modes (the controller tests only
// these).
constexpr int32_t kCombatMode = 0;
constexpr int32_t kHideMode = 1;
// Blackboard degrees to the radians of placements (the group's).
using GroupE::kDegreesToRadians;
// Finder target rows: normal, torch out, disarmed, attacking, hidden.
constexpr int32_t kRowNormal = 0;
constexpr int32_t kRowTorchOut = 1;
constexpr int32_t kRowDisarmed = 2;
constexpr int32_t kRowAttacking = 3;
constexpr int32_t kRowHidden = 4;
// The held items: the knife and the torch.
constexpr int32_t kKnifeItem = 19;
constexpr int32_t kTorchItem = 18;

// The motion passed frame n (n x 1/60 s in single precision) in the last
// animation update.
bool PassesFrame(const GroupE::MoveStep& step, int32_t n);
// The motion time, widened to double, is at least n x double(1/60 in
// single precision).
bool TimeAtLeastFrames(const GroupE::MoveStep& step, int32_t n);
// Plays the stand motion (unforced).
void Stand(const GroupE::MoveStep& step);
void SelectRow(const GroupE::MoveStep& step, int32_t row);
// Unless the current motion is a or b and has not ended, force a.
void KeepOrForce(const GroupE::MoveStep& step, int32_t a, int32_t b);
// Both items equipped at their joints, and the two model parts that stand
// in for them hidden.
void EquipBoth(const GroupE::MoveStep& step);
// Vanish with the vanish sound (the group's).
using GroupE::VanishWithSound;
// Transparency 1 and the first fade controller at rest: visible at once.
void ResetFade(const GroupE::MoveStep& step);
// The character's hit points := `value`, or its maximum when that is
// lower.
void SetHitPointsAtMost(const GroupE::MoveStep& step, int32_t value);
// Puts the character at the offset point facing the target; false when
// there is no target.
bool FaceTargetFromOffsetPoint(const GroupE::MoveStep& step);

bool RunStandsAndMoves(const GroupE::MoveStep& step);
bool RunAttacksAndCharges(const GroupE::MoveStep& step);
bool RunTorchAndDamage(const GroupE::MoveStep& step);
bool RunDeathsWarpsAndGrapples(const GroupE::MoveStep& step);
bool RunSneakAndEventActs(const GroupE::MoveStep& step);

}  // namespace CharacterAct::KILLER_MoveBehavior
