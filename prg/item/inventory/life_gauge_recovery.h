// The life-gauge recovery animation the revival item shows: on the raised
// Finder's heads-up display, or else on the in-game 2D event layout. The
// event layout's gauge plays it through the event layouts' holder, the
// Finder's through the player object; every request is also counted per
// target, which tests read.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Item {

enum class LifeGaugeDisplay : int32_t { kFinderHud = 0, kEventLayout = 1 };

void PlayLifeGaugeRecover(LifeGaugeDisplay display);
int32_t GetLifeGaugeRecoverCount(LifeGaugeDisplay display);
void ClearLifeGaugeRecoverCounts();

}  // namespace Item
