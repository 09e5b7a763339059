// How a solver part's frame time is cut into substeps, and how many settle
// substeps a reset runs. Both are bounded: a hitch, a huge settle time or a
// time that is not a number never makes a frame run without end. Pure
// functions.
#pragma once
#include <cstdint>

namespace qmgl {

constexpr float kClothSubstepLength = 1.0f / 60.0f;  // the longest substep
constexpr uint32_t kClothMaxSubsteps = 30;           // half a second of cloth per frame at most
constexpr uint32_t kClothMaxSettleSubsteps = 3600;   // a minute of settling at 1/60 s

struct ClothSubstepPlan {
    uint32_t count;  // 0: only the root moves
    float length;
};

// count 1 and length dt up to 1/60 s; beyond, length 1/60 and count
// int(dt x 60 + 0.5), at most kClothMaxSubsteps (the time is clamped
// first); with maxSubsteps > 0 and more substeps than that, maxSubsteps of
// dt / maxSubsteps. dt <= 0, NaN or infinite: count 0.
ClothSubstepPlan ClothPlanSubsteps(float dt, int32_t maxSubsteps);

// The settle substeps of `step` seconds a reset runs for `settleTime`: as
// many as a single-precision sum of steps needs to reach the time (so 0.1 s
// runs 6 at 1/60 and 1.0 s runs 61), at most kClothMaxSettleSubsteps; 0 for
// a time or step that is not a positive finite number.
uint32_t ClothSettleSubstepCount(float settleTime, float step);

}  // namespace qmgl
