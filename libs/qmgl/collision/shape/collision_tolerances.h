// The tolerances every collision shape routine shares, and the windows
// derived from them. A value lies within a tolerance t when it lies in the
// closed interval [-t, t] unless a routine names strict bounds.
#pragma once

namespace qmgl {

// Slab and box margins, widening of flat bounds, "negligible" differences
// and plane distances, parallel-direction tests of the ray code (0x3A9C4000).
constexpr float kCollisionTolerance = 0.0011920929f;
// Near-zero lengths and denominators, barycentric margins (0x37480000).
constexpr float kCollisionFineTolerance = 1.1920929e-5f;

namespace collision {

// A length or cosine in [kUnitLow, kUnitHigh] counts as 1.
constexpr float kUnitLow = 0.9988079f;
constexpr float kUnitHigh = 1.0011921f;
// The cylinder support treats |cos| in [1 - fine tolerance, kParallelHigh]
// as parallel to the axis.
constexpr float kParallelHigh = 1.0000119f;

}  // namespace collision
}  // namespace qmgl
