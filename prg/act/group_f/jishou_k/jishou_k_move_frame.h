// What JISHOU_K's movement acts share: the group's step frame and the
// JISHOU steps (shared/jishou_move_steps.h), the kind's act numbers and
// its knife (an equipment object at the neck or in the hand). The step
// itself, the leaving rules and the stand, start-up, event and sneaking
// acts are in jishou_k_move_root.cpp; the warps, moves, attacks, feints,
// the knife draw, the crouch and the suicide grapple in
// jishou_k_move_acts.cpp.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "act/group_f/group_f_numbers.h"
#include "act/group_f/shared/jishou_move_steps.h"

namespace CharacterAct::JISHOU_K_MoveBehavior {

namespace Acts = GroupF::JishouKAct;
namespace Mode = GroupF::JishouKMode;
using namespace HAKOME_G_MoveBehavior;  // NOLINT(google-build-using-namespace): the step frame
using namespace GroupF::JishouMove;     // NOLINT(google-build-using-namespace)

// The knife: item type 15.
constexpr int32_t kKnifeItem = 15;
// Target-set rows: no knife, the knife at the neck, (2 unused), in the hand.
constexpr int32_t kRowNoKnife = 0;
constexpr int32_t kRowNeckKnife = 1;
constexpr int32_t kRowKnife = 3;
constexpr int32_t kStandMotion = 0;
constexpr int32_t kWalkMotion = 3;
constexpr int32_t kWalkMotionB = 4;
constexpr int32_t kTurnLeftMotion = 9;
constexpr int32_t kTurnRightMotion = 10;
constexpr int32_t kVanishMotion = 51;
constexpr int32_t kDamageMotion = 46;

// The shared acts' motions: the damage ends a second into the stand, the
// death posts the dying effect, the crouch rises from 88 into 89.
inline constexpr JishouMotions kJishouKMotions{kStandMotion, kDamageMotion, 47, 1.0f, kPostEffectDying, 88, 89};

// The knife stuck in the neck, or held in the hand.
void KnifeAtNeck(const MoveFrame& f);
void KnifeInHand(const MoveFrame& f);
void SetKnifeMode(const MoveFrame& f, int32_t mode);

// The warps, moves, attacks, feints, knife draw, crouch and suicide
// grapple; false for another act.
bool RunJishouKFightAct(const MoveFrame& f);

}  // namespace CharacterAct::JISHOU_K_MoveBehavior
