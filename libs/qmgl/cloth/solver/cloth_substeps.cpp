#include "qmgl/cloth/solver/cloth_substeps.h"

#include <algorithm>
#include <cmath>

namespace qmgl {

ClothSubstepPlan ClothPlanSubsteps(float dt, int32_t maxSubsteps)
{
    // NaN fails every comparison: it must not pass as a positive time.
    if (!std::isfinite(dt) || !(dt > 0.0f))
        return {0, 0.0f};
    if (dt <= kClothSubstepLength)
        return {1, dt};
    // A long hitch simulates at most the capped time instead of hundreds of substeps.
    dt = std::min(dt, kClothSubstepLength * static_cast<float>(kClothMaxSubsteps));
    uint32_t count = static_cast<uint32_t>(dt / kClothSubstepLength + 0.5f);
    count = std::clamp<uint32_t>(count, 1, kClothMaxSubsteps);
    if (maxSubsteps > 0 && count > static_cast<uint32_t>(maxSubsteps))
        return {static_cast<uint32_t>(maxSubsteps), dt / static_cast<float>(maxSubsteps)};
    return {count, kClothSubstepLength};
}

uint32_t ClothSettleSubstepCount(float settleTime, float step)
{
    if (!std::isfinite(settleTime) || !std::isfinite(step) || !(step > 0.0f))
        return 0;
    // The sum stops growing once the step falls below its last bit (2^19 s
    // at 1/60): the cap ends the loop there too.
    uint32_t count = 0;
    float sum = 0.0f;
    while (settleTime > sum && count < kClothMaxSettleSubsteps) {
        sum += step;
        ++count;
    }
    return count;
}

}  // namespace qmgl
