// What JISHOU_G's movement acts share: the group's step frame and the
// JISHOU steps (shared/jishou_move_steps.h), the kind's act numbers, its
// two forms (the living body and the ghost, each a model part) and its
// knife (an equipment object). The step itself, the leaving rules and the
// stand, start-up and event acts are in jishou_g_move_root.cpp; the moves,
// attacks, feints, the suicide and the crouch in jishou_g_move_acts.cpp.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "act/group_f/group_f_numbers.h"
#include "act/group_f/shared/jishou_move_steps.h"

namespace CharacterAct::JISHOU_G_MoveBehavior {

namespace Acts = GroupF::JishouGAct;
namespace Mode = GroupF::JishouGMode;
using namespace HAKOME_G_MoveBehavior;     // NOLINT(google-build-using-namespace): the step frame
using namespace GroupF::JishouMove;        // NOLINT(google-build-using-namespace)

// The knife: item type 16, held at attachment 21.
constexpr int32_t kKnifeItem = 16;
constexpr int32_t kKnifeAttachment = 21;
// Target-set rows: the living body, the suicide, the ghost, the grasp.
constexpr int32_t kRowLiving = 0;
constexpr int32_t kRowSuicide = 1;
constexpr int32_t kRowGhost = 2;
constexpr int32_t kRowGrasp = 3;
// Stand motions of the ghost and the living form.
constexpr int32_t kGhostStandMotion = 0;
constexpr int32_t kLivingStandMotion = 57;
constexpr int32_t kVanishMotion = 51;
// The shared acts' motions: the damage ends half a second into the ghost
// stand, the death posts the vanishing effect, the crouch rises from 100
// into 101.
inline constexpr JishouMotions kJishouGMotions{kGhostStandMotion, 47, 46, 0.5f, kPostEffectVanishing, 100, 101};

// Living form (mode 0, row 0) and ghost form (mode 1, row 2): the shown
// model part, the mode and the row; ShowLivingParts only shows one part
// and hides the other.
void LivingForm(const MoveFrame& f);
void GhostForm(const MoveFrame& f);
void ShowLivingParts(const MoveFrame& f, bool living);
// The knife equipped at its attachment, or taken off.
void EquipKnife(const MoveFrame& f);
void UnequipKnife(const MoveFrame& f);
bool InLivingForm(const MoveFrame& f);

// The moves, attacks, feints, suicide and crouch; false for another act.
bool RunJishouGFightAct(const MoveFrame& f);

}  // namespace CharacterAct::JISHOU_G_MoveBehavior
