// HAKAMORI's act handlers (hakamori_move_acts.cpp for the fighting acts,
// hakamori_move_group_acts.cpp for the group's calls, defeat and revival,
// hakamori_move_event_acts.cpp for the event, sneak, companion and
// safe-warp acts), run by the move controller (hakamori_move_root.cpp) once
// the step's common work and the leaving of the previous act are done, and
// the terms they share.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "act/group_e/group_e_move_terms.h"
#include "act/group_e/hakamori/hakamori_names.h"

namespace CharacterAct::HAKAMORI_MoveBehavior {

namespace HakamoriAct = HAKAMORI_ComBehavior::HakamoriAct;
namespace HakamoriMoveMode = HAKAMORI_ComBehavior::HakamoriMoveMode;

// Character flags the handlers set and clear.
constexpr uint32_t kFlagLargeHit = 0x40;
constexpr uint32_t kFlagMorrowHit = 0x80;
constexpr uint32_t kFlagDead = 0x100;
constexpr uint32_t kFlagLeftOut = 0x200;
constexpr uint32_t kFlagSliding = 0x4000;
constexpr uint32_t kFlagChance = 0x80000;
// Keeps the chance look off a dead character.
constexpr uint32_t kFlagNoChance = 0x100000;
// The staff, as an equipment item, and where it is held.
constexpr int32_t kStaffItem = 20;
constexpr int32_t kStaffJoint = 22;
constexpr int32_t kStandMotion = 0;
constexpr int32_t kWarpMotion = 30;
constexpr int32_t kSeStrike = 67850;
// The target set's rows.
constexpr int32_t kRowStaffHeld = 0;
constexpr int32_t kRowKnock = 1;
constexpr int32_t kRowStaffPlanted = 2;

// A motion time given in frames of 1/60 s, in float as the motion clock.
constexpr float Frame(int32_t f) { return static_cast<float>(f) * 0.016666668f; }

// The act was entered in this step; the step's blackboard.
inline bool Changed(const GroupE::MoveStep& step) { return step.changed; }
inline Act::Blackboard& Bb(const GroupE::MoveStep& step) { return *step.blackboard; }

// Vanish with the vanish sound (the group's).
using GroupE::VanishWithSound;
bool IsStaffShown(const GroupE::MoveStep& step);
// The staff faded in or out over `length` (0: at once).
void FadeStaff(const GroupE::MoveStep& step, bool show, float length);
void SelectRow(const GroupE::MoveStep& step, int32_t row);
// Done and rest: the act done, then the stand motion.
void DoneAndRest(const GroupE::MoveStep& step);
// Placed facing the target at its local point (angle in degrees).
void PlaceAtTargetLocal(const GroupE::MoveStep& step, float angleDegrees, float distance);
// The approach count of the walks: near the target, vanish after a while.
void CountApproach(const GroupE::MoveStep& step);
// The character's time is stopped.
bool IsTimeStopped(const GroupE::MoveStep& step);

// Runs the act's handler; an act outside 0-46 does nothing.
void RunAct(const GroupE::MoveStep& step);
// The group's acts (10, 12, 13, 21-25, 27-30); false for others.
bool RunGroupAct(const GroupE::MoveStep& step);
// The event, sneak, companion and safe-warp acts (32-46); false for others.
bool RunEventAct(const GroupE::MoveStep& step);

}  // namespace CharacterAct::HAKAMORI_MoveBehavior
