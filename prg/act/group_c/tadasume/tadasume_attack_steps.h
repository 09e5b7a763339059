// The closing steps of TADASUME's strikes that its guard attacks and warp
// attacks share: the lunge (its sound at 1/3 s, stretched with the distance
// beyond `test`, divided by `reach`, then the recovery motion) and the
// recovery (resistance 50 at 2.6666667 s, over at 3.1666667 s in the guard
// stand). Each runs only while its motion plays.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "act/group_c/pair/pair_move_frame.h"

namespace CharacterAct::TADASUME_MoveBehavior {

using PairMove::PairMoveFrame;

// The lunge motions of the strike and the grapple, and the recovery's.
constexpr int32_t kStrikeLungeMotion = 17;
constexpr int32_t kGrappleLungeMotion = 25;
constexpr int32_t kRecoverMotion = 22;

void Lunge(const PairMoveFrame& f, int32_t motion, int32_t se, float test, float reach);
void Recover(const PairMoveFrame& f);

}  // namespace CharacterAct::TADASUME_MoveBehavior
