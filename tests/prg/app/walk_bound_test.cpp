#include "support/app/walk_bound.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace {

using testsupport::WalkBound;
using testsupport::WalkProgress;

// One pass of a scripted walk: whether a load was in flight, what moved
// after it, and how long it took.
struct WalkStep {
    bool loading;
    bool jobMoved;    // a loader's job started or ended
    bool sceneBuilt;  // a scene was built
    double seconds;
    int32_t times = 1;
};

struct WalkCase {
    std::string what;
    int32_t limit;
    std::vector<WalkStep> steps;
    // The pass (counting from 1) on which the bound runs out; 0: never.
    int32_t runsOutAt;
    bool stoodStill;
};

constexpr double kQuiet = WalkBound::kStandstillSeconds;

class WalkBoundTest : public ::testing::TestWithParam<WalkCase> {};

TEST_P(WalkBoundTest, RunsOutOnItsCountOrOnAStandstillOnly)
{
    const WalkCase& test = GetParam();
    WalkBound bound(test.limit);
    WalkProgress progress;
    double now = 1000.0;
    int32_t pass = 0;
    int32_t ranOut = 0;
    for (const WalkStep& step : test.steps) {
        for (int32_t i = 0; i < step.times && ranOut == 0; ++i) {
            ++pass;
            now += step.seconds;
            if (step.jobMoved)
                progress.loads[1] = progress.loads[1] == 0 ? 1 : 0;
            if (step.sceneBuilt)
                ++progress.scenes;
            if (!bound.Count(step.loading, progress, now))
                ranOut = pass;
        }
    }
    EXPECT_EQ(ranOut, test.runsOutAt);
    EXPECT_EQ(bound.StoodStill(), test.stoodStill);
}

INSTANTIATE_TEST_SUITE_P(
    Walks, WalkBoundTest,
    ::testing::Values(
        WalkCase{"passes without a load run out on the count", 5, {{false, false, false, 0.03, 10}}, 5, false},
        // A slow machine: every pass during the loads takes long, the loads
        // go on moving, and none of those passes counts.
        WalkCase{"loads that move never run out, however many passes and seconds",
             5,
             {{true, true, false, 10.0, 1000}, {false, false, false, 0.03, 2}},
             0,
             false},
        WalkCase{"only the passes without a load count",
             3,
             {{false, false, false, 0.03, 1}, {true, true, false, 0.5, 50}, {false, false, false, 0.03, 5}},
             53,
             false},
        WalkCase{"a load that stops moving runs out after the standstill",
             1000,
             {{true, true, false, 1.0, 1}, {true, false, false, 1.0, 500}},
             1 + static_cast<int32_t>(kQuiet),
             true},
        WalkCase{"just short of the standstill it holds",
             1000,
             {{true, true, false, 0.03, 1}, {true, false, false, kQuiet - 1.0, 1}, {false, false, false, 0.03, 1}},
             0,
             false},
        WalkCase{"a counted pass starts the quiet time again",
             1000,
             {{true, true, false, 0.03, 1},
              {true, false, false, kQuiet * 0.75, 1},
              {false, false, false, 0.03, 1},
              {true, false, false, kQuiet * 0.75, 1}},
             0,
             false},
        WalkCase{"a scene built is progress",
             1000,
             {{true, true, false, 0.03, 1},
              {true, false, false, kQuiet * 0.75, 1},
              {true, false, true, 0.03, 1},
              {true, false, false, kQuiet * 0.75, 1}},
             0,
             false},
        WalkCase{"the first pass of a walk sets where the quiet time starts",
             1000,
             {{true, false, false, kQuiet * 10.0, 1}},
             0,
             false}),
    [](const ::testing::TestParamInfo<WalkCase>& info) {
        std::string name;
        for (const char c : info.param.what)
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

}  // namespace
