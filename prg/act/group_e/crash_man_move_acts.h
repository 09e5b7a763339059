// CRASH_MAN's act handlers (crash_man_move_acts.cpp), run by the move
// controller (crash_man_move_root.cpp) once the step's common work and the
// leaving of the previous act are done.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "act/group_e/crash_man_names.h"
#include "act/group_e/group_e_move_terms.h"

namespace CharacterAct::CRASH_MAN_MoveBehavior {

namespace CrashManAct = CRASH_MAN_ComBehavior::CrashManAct;

// Character flags the handlers set and clear.
constexpr uint32_t kFlagLargeHit = 0x40;
constexpr uint32_t kFlagMorrowHit = 0x80;
constexpr uint32_t kFlagDying = 0x100;
constexpr uint32_t kFlagActive = 0x80000;
// Set by a defeating touch: that death leaves the character without kFlagActive.
constexpr uint32_t kFlagDefeatedByTouch = 0x100000;
// The grapple-hold sound.
constexpr int32_t kSeLegsGrapple = 80650;
// The stand motion.
constexpr int32_t kStandMotion = 0;

// Runs the act's handler; an act outside 0-25 does nothing.
void RunAct(const GroupE::MoveStep& step);

}  // namespace CharacterAct::CRASH_MAN_MoveBehavior
