// YOMIBITO's act handlers (yomibito_move_acts.cpp and
// yomibito_move_event_acts.cpp), run by the move controller
// (yomibito_move_root.cpp) once the step's common work and the leaving of
// the previous act are done, and the terms they share.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "act/group_e/group_e_move_terms.h"
#include "act/group_e/yomibito/yomibito_names.h"

namespace CharacterAct::YOMIBITO_MoveBehavior {

namespace YomibitoAct = YOMIBITO_ComBehavior::YomibitoAct;
namespace YomibitoMoveAct = YOMIBITO_ComBehavior::YomibitoMoveAct;
namespace YomibitoMode = YOMIBITO_ComBehavior::YomibitoMode;

// Character flags the handlers set and clear.
constexpr uint32_t kFlagLargeHit = 0x40;
constexpr uint32_t kFlagMorrowHit = 0x80;
constexpr uint32_t kFlagDead = 0x100;
constexpr uint32_t kFlagLeftOut = 0x200;
constexpr uint32_t kFlagChance = 0x80000;
// Keeps the chance look off a dead character.
constexpr uint32_t kFlagNoChance = 0x100000;
// The mask and the box, as equipment items.
constexpr int32_t kMaskItem = 26;
constexpr int32_t kBoxItem = 27;
// The stand motion.
constexpr int32_t kStandMotion = 0;
// The shot-damage reduction with the mask on.
constexpr int32_t kMaskReduction = 70;
// The move mode of the act machine.
constexpr int32_t kActMoveMode = 13;

// The act was entered in this step; the step's blackboard.
inline bool Changed(const GroupE::MoveStep& step) { return step.changed; }
inline Act::Blackboard& Bb(const GroupE::MoveStep& step) { return *step.blackboard; }
// The motion this act started has ended: on the entry step the end read is
// still the motion before's, as the act's own motion starts on the next update.
inline bool StartedMotionEnded(const GroupE::MoveStep& step) { return step.ended && !step.changed; }

// Vanish with the vanish sound (the group's).
using GroupE::VanishWithSound;
// The mask at its joint and offset.
void EquipMask(const GroupE::MoveStep& step);
// Large-hit flag cleared, no reduction, the mask unequipped.
void MaskOff(const GroupE::MoveStep& step);
bool IsBoxShown(const GroupE::MoveStep& step);
// Selects the row of the Finder target set.
void SelectRow(const GroupE::MoveStep& step, int32_t row);
// Rest: the stand motion.
void Rest(const GroupE::MoveStep& step);

// Runs the act's handler; an act outside 0-42 does nothing.
void RunAct(const GroupE::MoveStep& step);
// The event, sneak, companion and safe-warp acts (29-42); false for others.
bool RunEventAct(const GroupE::MoveStep& step);

}  // namespace CharacterAct::YOMIBITO_MoveBehavior
