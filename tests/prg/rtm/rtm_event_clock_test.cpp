#include "rtm/rtm_event_clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// A time scale of 0, below 0 or not finite counts as 1 instead of giving an
// infinite or NaN step.
TEST(RtmEventClock, StepDividesByAValidTimeScaleOnly)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float timeScale;
        float step;
    };
    const Case cases[] = {{1.0f, 0.5f}, {2.0f, 0.25f}, {0.5f, 1.0f}, {0.0f, 0.5f},
                          {-2.0f, 0.5f}, {nan, 0.5f},  {inf, 0.5f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(Rtm::RtmEventStep(1.0f / 60.0f, c.timeScale), c.step) << c.timeScale;
}

TEST(RtmEventClock, MusicStartsAtTheFrameAndIsPulledTowardsIt)
{
    EXPECT_EQ(Rtm::RtmBgmStartMs(-0.5f), 0);
    EXPECT_EQ(Rtm::RtmBgmStartMs(0.0f), 0);
    EXPECT_EQ(Rtm::RtmBgmStartMs(45.0f), 1500);
    struct Case {
        float frame;
        float startFrame;
        float playedMs;
        float correction;
    };
    const Case cases[] = {
        {30.0f, 0.0f, 900.0f, 0.008f},    // 100 ms behind
        {30.0f, 0.0f, 500.0f, 0.02f},     // 500 ms behind: the limit
        {30.0f, 0.0f, 1100.0f, -0.008f},  // ahead
        {30.0f, 0.0f, 2000.0f, -0.02f},
        {10.0f, 30.0f, 0.0f, 0.0f},       // before the start frame: nothing expected
        {60.0f, 30.0f, 1000.0f, 0.0f},    // measured from the start frame
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Rtm::RtmBgmSpeedCorrection(c.frame, c.startFrame, c.playedMs), c.correction, 1e-6f)
            << c.frame << " " << c.playedMs;
}

Rtm::RtmStageKey StageKey(float start, int32_t id)
{
    Rtm::RtmStageKey key;
    key.start = start;
    key.ids.fill(-1);
    key.ids[0] = id;
    return key;
}

// Windows step by 0.5 frame from -0.5, so no bound sits within float error.
TEST(RtmEventClock, StageKeysAreSelectedByTheirWindowOnly)
{
    const std::vector<Rtm::RtmStageKey> keys{StageKey(0.0f, 1), StageKey(100.0f, 2), StageKey(100.0f, 3),
                                             StageKey(50.0f, 4)};
    std::vector<std::pair<float, int32_t>> hits;
    for (float frame = -0.5f; frame < 120.0f; frame += 0.5f) {
        const int32_t key = Rtm::SelectRtmStageKey(keys, frame, 0.5f);
        if (key >= 0)
            hits.emplace_back(frame, keys[static_cast<size_t>(key)].ids[0]);
    }
    const std::vector<std::pair<float, int32_t>> expected{{-0.5f, 1}, {49.5f, 4}, {99.5f, 3}};
    EXPECT_EQ(hits, expected);
    // A long window takes the latest start inside it.
    EXPECT_EQ(Rtm::SelectRtmStageKey(keys, -0.5f, 80.0f), 3);
    EXPECT_EQ(Rtm::SelectRtmStageKey({}, 0.0f, 1.0f), -1);
}

}  // namespace
