// The per-frame numbers of the Finder state: the charge step, the distance
// and centring factors of a target, the lock ratio, the roll fold and the
// refusal-sound cooldown.
//
// Thread rules: update thread only (the tuning is module-wide).
#pragma once
#include <cstdint>

namespace Game::Player {

class FinderTuning;

// One charge step of `step` seconds at `rate`, with the charge time T (after
// its factor); a held player charges in a quarter of the time. T <= 0 fills
// at once. Capped at 1.
float AdvanceCharge(float charge, float step, float rate, float chargeTime, bool held);
// t: 1.5 up to the first point, then linear between the points, 0.5 beyond.
float DistanceFactor(const FinderTuning& tuning, float distance);
// v: the same shape over the centring points.
float CentringFactor(const FinderTuning& tuning, float screenDistance);
// Locked circles over the required locks, at most 1 (0 without a requirement).
float LockRatio(int32_t lockCount, int32_t requiredLocks);
// |aim - roll| folded into 0..pi/4 (modulo pi/2, mirrored above pi/4).
float FoldRollDifference(float aimAngle, float totalRoll);

// Frames between two refusal sounds.
constexpr int32_t kBuzzerCooldownFrames = 10;
// True (and the cooldown restarted) when the refusal sound may play now.
bool TryRefusalSound(int32_t* cooldown);
// The end of each trigger step.
void TickBuzzer(int32_t* cooldown);

}  // namespace Game::Player
