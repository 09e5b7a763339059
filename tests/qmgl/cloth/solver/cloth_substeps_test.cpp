// Substep plans and settle counts, ordinary and hostile times.
#include "qmgl/cloth/solver/cloth_substeps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using qmgl::ClothPlanSubsteps;

TEST(ClothSubsteps, FrameTimesCutIntoSubstepsOfAtMostASixtieth)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        float dt;
        int32_t maxSubsteps;
        uint32_t count;
        float length;
    };
    const Case cases[] = {
        {"one short step", 0.01f, 0, 1, 0.01f},
        {"exactly a sixtieth", 1.0f / 60.0f, 0, 1, 1.0f / 60.0f},
        {"0.05 s rounds 3.5 down to 3", 0.05f, 0, 3, 1.0f / 60.0f},
        {"0.04 s runs 2 (a thirtieth simulated)", 0.04f, 0, 2, 1.0f / 60.0f},
        {"maxSubsteps 2 at 0.1 s", 0.1f, 2, 2, 0.05f},
        {"maxSubsteps above the count changes nothing", 0.05f, 5, 3, 1.0f / 60.0f},
        {"a 10 s hitch is capped", 10.0f, 0, qmgl::kClothMaxSubsteps, 1.0f / 60.0f},
        {"a capped hitch with maxSubsteps", 10.0f, 4, 4, 0.125f},
        {"zero moves only the root", 0.0f, 0, 0, 0.0f},
        {"negative", -0.1f, 0, 0, 0.0f},
        {"NaN", nan, 0, 0, 0.0f},
        {"infinity", inf, 0, 0, 0.0f},
    };
    for (const Case& c : cases) {
        const qmgl::ClothSubstepPlan plan = ClothPlanSubsteps(c.dt, c.maxSubsteps);
        EXPECT_EQ(plan.count, c.count) << c.name;
        EXPECT_FLOAT_EQ(plan.length, c.length) << c.name;
    }
}

TEST(ClothSubsteps, SettleCountsFollowTheSinglePrecisionSumAndStayBounded)
{
    struct Case {
        const char* name;
        float time;
        float step;
        uint32_t count;
    };
    const Case cases[] = {
        {"0.1 s", 0.1f, 1.0f / 60.0f, 6},
        {"0.5 s", 0.5f, 1.0f / 60.0f, 30},
        {"1.0 s: the sum after 60 steps stays below 1", 1.0f, 1.0f / 60.0f, 61},
        {"no settle time", 0.0f, 1.0f / 60.0f, 0},
        {"beyond the point where the sum stops growing", 1048576.0f, 1.0f / 60.0f, qmgl::kClothMaxSettleSubsteps},
        {"NaN time", std::numeric_limits<float>::quiet_NaN(), 1.0f / 60.0f, 0},
        {"infinite time", std::numeric_limits<float>::infinity(), 1.0f / 60.0f, 0},
        {"zero step", 1.0f, 0.0f, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qmgl::ClothSettleSubstepCount(c.time, c.step), c.count) << c.name;
}

}  // namespace
