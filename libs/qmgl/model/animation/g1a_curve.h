// Cubic key curves of the G1A animation format, and the cone terms of a
// 96-byte spot-light record. A track record starts with its type word; curve
// c's {key count, data offset x16} pair sits at 4 + 8c. The curve data are n
// coefficient blocks {c0, c1, c2, c3} followed by n ascending key end-times;
// key k spans (T[k-1], T[k]] with T[-1] = 0.
//
// Callers pass records that LoadG1AAnimation has validated: every curve they
// name lies inside the file image. Pure functions; any thread.
#pragma once
#include <cstdint>

namespace qmgl {

// ((c0 u + c1) u + c2) u + c3 with k = the number of key times <= time,
// clamped into the keys (a time at or past the last key uses the last one),
// u = (time - T[k-1]) / (T[k] - T[k-1]) and u = 0 for a zero-length span.
// A curve without keys gives 0.
float EvaluateCurve(const uint8_t* trackRecord, uint32_t curve, float time);

// The key index EvaluateCurve uses: bisection over the n key times.
uint32_t FindCurveKey(const float* keyTimes, uint32_t keyCount, float time);

// The cone row of a spot record in the one layout every spot record follows
// (S_SPOT_LIGHT_CONE): floats 21, 22 := inner, outer; 23 := k =
// 1 / (cos(outer/2) - cos(inner/2)); 20 := k cos(outer/2).
void SetSpotCone(float* record96, float innerAngle, float outerAngle);

}  // namespace qmgl
